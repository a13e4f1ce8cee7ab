#pragma once
// The checks a landmark data file passes before a program takes it as its
// sample; a refusal says why in a message box.
#include <string>
#include "runtime/matrix.hpp"

namespace kit {

inline const std::string sample_dimensions_text =
    "The file loaded does not have the correct dimensions to be a Landmark Data File (an odd number of columns, "
    "at least 3 landmarks and 2 specimens), Please try another file";
inline const std::string sample_values_text =
    "The file loaded holds values that are not numbers, Please try another file";

// What a window shows for a loaded sample: "File: NAME", then its numbers of
// specimens and of landmarks, each on a line of its own (`label` in place of
// "File" for another kind of sample).
std::string sample_text(const std::string& fn, const rt::Matrix& y, const std::string& label = "File");

// Configuration rows of 2k+1 columns with at least 3 landmarks, at least 2
// specimens, every value a number.
bool acceptable_sample(const rt::Matrix& y);

}  // namespace kit
