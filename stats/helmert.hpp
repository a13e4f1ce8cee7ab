#pragma once
#include "runtime/matrix.hpp"

namespace stats {

// The floor(n) x floor(n) Helmert matrix: row 1 constant n^-1/2; row i >= 2
// holds -(i(i-1))^-1/2 in columns 1..i-1 and (i-1)(i(i-1))^-1/2 in column i.
// The rows are orthonormal. n below 1 gives an empty matrix; a number that is
// not finite is refused with the runtime's index error, one too large to
// allocate with std::bad_alloc.
// Reference: Dryden & Mardia 1998 (the Helmert matrix).
rt::Matrix helmert(double n);

namespace detail {
// The two non-zero values of Helmert row i >= 2: {before the diagonal, diagonal}.
struct HelmertRow {
    double before;
    double diagonal;
};
HelmertRow helmert_row(rt::Index i);
}  // namespace detail

}  // namespace stats
