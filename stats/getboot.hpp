#pragma once
#include "runtime/matrix.hpp"

namespace stats {

// A 1 x l row of elements of x drawn with replacement, l = length(x) (the
// number of elements of a vector; the longer side of a matrix, whose elements
// are then numbered in column order): element i is x(ceil(l u_i)) for the
// i-th uniform draw u_i of the program's random stream. Consumes l draws.
rt::Matrix getboot(const rt::Matrix& x);

namespace detail {
// Row number ceil(l u) for a uniform draw u, checked to lie in 1..l (draws come
// from the stream, which tests may script).
rt::Index draw_row_number(rt::Index l, double u);
}  // namespace detail

}  // namespace stats
