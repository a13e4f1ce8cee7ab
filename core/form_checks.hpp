#pragma once
// Whether configuration rows can be analysed at all. Every superimposition
// divides a specimen by its centroid size, so a size of 0 or one that is not
// finite fills the results with NaN; and the thin-plate spline matrix of a
// reference form with two landmarks at one point is singular. These checks
// let a load or an analysis refuse such forms and say why.
#include <optional>
#include <string>
#include <utility>

#include "runtime/matrix.hpp"

namespace core {

enum class SizeFault {
    not_finite,  // a coordinate is NaN or Inf
    coincident,  // every landmark at one point: the size is exactly 0
    too_close,   // the landmarks differ, but their squared distances underflow to a size of 0
    too_large,   // the sums of the size overflow
};

struct RowSizeFault {
    rt::Index row = 0;  // 1-based
    SizeFault fault = SizeFault::not_finite;
};

// The first row whose centroid size, computed as centsize computes it (over
// floor(columns/2) landmarks; a cs column takes no part), is 0 or not finite.
// nullopt when every row has a size.
std::optional<RowSizeFault> first_row_without_size(const rt::Matrix& x);

// What is wrong, said of `subject` ("specimen 3", "the reference form"), as a
// clause that starts in lower case: "specimen 3 has all its landmarks at one
// point, so its centroid size is 0".
std::string size_fault_text(SizeFault fault, const std::string& subject);

// Two landmarks of one configuration row (1-based, the first below the
// second) at exactly the same point: the lowest-numbered landmark that shares
// its point, and the next one at that point. nullopt when every landmark has a
// point of its own, or when a coordinate is not finite.
std::optional<std::pair<rt::Index, rt::Index>> coincident_landmarks(const rt::Matrix& row);

// Superimposed configuration rows (cs column last, ignored) that all have one
// shape: every coordinate within `tolerance` of its mean over the rows. The
// superimposition of identical shapes leaves differences of rounding only, so
// the tolerance is absolute, for rows scaled to a centroid size of about 1.
bool one_shape(const rt::Matrix& superimposed, double tolerance = 1e-9);

}  // namespace core
