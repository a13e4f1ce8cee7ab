#pragma once
// The traditional measurements of a sample.
#include "runtime/matrix.hpp"

namespace selvast {

// Every row of x (configuration rows, cs last) with its coordinates scaled so
// that its centroid size is its cs: multiplied by the cs, then divided by the
// centroid size of its landmarks; the cs column as it is.
rt::Matrix scaled_to_cs(const rt::Matrix& x);

// For every row of x (configuration rows x1 y1 ... xk yk cs) the distance
// between the two landmarks of every pair (row p of trad: landmark numbers in
// columns 1 and 2), measured on the row scaled so that its centroid size is
// its cs; then the cs. m x (L + 1) for m rows and L pairs. A landmark number
// that is not a whole number from 1 to k is the runtime's index error.
rt::Matrix formtrad2(const rt::Matrix& x, const rt::Matrix& trad);

}  // namespace selvast
