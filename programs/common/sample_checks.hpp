#pragma once
// The checks a landmark data file passes before a program takes it as its
// sample; a refusal says why in a message box.
#include <string>
#include "runtime/matrix.hpp"

namespace kit {

// With the rule the file breaks (landmark_data_fault).
inline const char* const landmark_data_text =
    "The file loaded is not a Landmark Data File: %s, Please try another file";

// What a window shows for a loaded sample: "File: NAME", then its numbers of
// specimens and of landmarks, each on a line of its own (`label` in place of
// "File" for another kind of sample).
std::string sample_text(const std::string& fn, const rt::Matrix& y, const std::string& label = "File");

// Configuration rows of 2k+1 columns with at least 3 landmarks, at least
// `least_specimens` rows, every value a number; a refusal names the rule the
// file breaks.
bool acceptable_sample(const rt::Matrix& y, rt::Index least_specimens = 2);

}  // namespace kit
