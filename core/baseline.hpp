#pragma once
// Baseline registrations: Bookstein coordinates (BC) and SBR.
#include "runtime/matrix.hpp"

namespace core {

// BC registration of every row on the landmarks numbered b1 and b2 (1-based,
// checked: a number outside 1..floor(n/2) or not whole throws the runtime's
// index error). Landmark b1 ends exactly at (0, 0), b2 exactly at (1, 0); for an
// odd number of columns the cs column is restored. b1 == b2 gives a row of NaN.
// Reference: Bookstein 1991 (shape coordinates).
rt::Matrix basereg(const rt::Matrix& x, double b1, double b2);

// The SBR step on BC rows (2k+1 columns): each row shifted in x only so that
// its centroid lies on the y axis, then scaled to unit centroid size; cs kept.
rt::Matrix meth3sup(const rt::Matrix& x);

}  // namespace core
