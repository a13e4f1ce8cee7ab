#pragma once
// Why loaded configuration rows cannot be analysed, in words a refusal can
// show: the first specimen with a value that is not a finite number or
// without a centroid size (core::first_row_without_size), and for a reference
// form also two landmarks at one point. Every program's sample and reference
// loads ask these before they take a file.
#include <optional>
#include <string>
#include "runtime/matrix.hpp"

namespace kit {

// A sample: "specimen 3 has all its landmarks at one point, so its centroid
// size is 0". nullopt when every specimen can be superimposed.
std::optional<std::string> sample_fault(const rt::Matrix& y);

// A reference form of one row: "the reference form has ...", or "landmarks 2
// and 4 of the reference form lie at one point, where the thin-plate spline
// needs distinct landmarks". nullopt when the warp scores can be computed
// against it.
std::optional<std::string> reference_fault(const rt::Matrix& row);

}  // namespace kit
