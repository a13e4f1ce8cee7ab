#pragma once
// Geometry of configuration rows: x1 y1 ... xk yk, usually followed by cs.
// Landmark j sits at positions 2j-1 (x) and 2j (y). Every routine works on a
// copy and returns a new matrix; a zero size used as a divisor gives Inf/NaN.
#include "runtime/matrix.hpp"

namespace core {

// Centroid [xc yc] (1 x 2) of one row over floor(length/2) landmarks; the cs
// slot never enters. Fewer than two values give NaN NaN.
rt::Matrix centpos(const rt::Matrix& x);

// Centroid size of every row, as an m x 1 column (1 x 1 for one row), over
// floor(columns/2) landmarks about the row's own centroid.
// Reference: Bookstein 1991 (centroid size).
rt::Matrix centsize(const rt::Matrix& x);

// The 2 x k point matrix of one row (x in row 1, y in row 2), k = floor(n/2).
rt::Matrix vertxy(const rt::Matrix& x);

// A configuration row x1 y1 ... xk yk cs from a k x 2 matrix of landmarks
// (the transposed point matrix). A one-column matrix throws the index error.
rt::Matrix xyfromvert(const rt::Matrix& data, double cs);

// One row turned counter-clockwise by theta (radians) about the origin; the
// last element of x is carried over unturned into slot 2*floor(n/2)+1.
rt::Matrix formrotate(const rt::Matrix& x, double theta);

// Every row (2k+1 columns) centred on its centroid and scaled to unit centroid
// size; the cs column is kept exactly.
// Reference: Bookstein 1991 (centroid size).
rt::Matrix centerref(const rt::Matrix& x);

// centerref of one reference row, then the whole row (cs slot included)
// divided by its centroid size (1 up to rounding). Several rows throw the
// runtime's size error.
rt::Matrix refstandardize(const rt::Matrix& reference);

}  // namespace core
