#pragma once
// The checks a landmark data file passes before a program takes it as its
// sample; a refusal says why in a message box.
#include <string>

#include "runtime/matrix.hpp"

namespace kit {

// With the rule the file breaks (landmark_data_fault).
inline const char* const landmark_data_text =
    "The file loaded is not a Landmark Data File: %s, Please try another file";

inline const std::string no_sample_text =
    "No landmark data have been loaded at this point.  Please load a data file before proceeding";

// A sample is loaded; otherwise the message box no_sample_text.
bool sample_loaded(const rt::Matrix& data);

// What an action says when a result it needs is missing: with no sample
// loaded, no_sample_text, since the steps that calculate the result are off
// until a sample is; otherwise `not_calculated`, which names those steps.
const std::string& missing_result_text(const rt::Matrix& data, const std::string& not_calculated);

// What a window shows for a loaded sample: "File: NAME", then its numbers of
// specimens and of landmarks, each on a line of its own (`label` in place of
// "File" for another kind of sample).
std::string sample_text(const std::string& fn, const rt::Matrix& y, const std::string& label = "File");

// Configuration rows of 2k+1 columns with at least 3 landmarks, at least
// `least_specimens` rows, every value a number; a refusal shows `refusal`, a
// format whose %s names the rule the file breaks.
bool acceptable_sample(const rt::Matrix& y, rt::Index least_specimens = 2, const char* refusal = landmark_data_text);

}  // namespace kit
