#pragma once
#include "runtime/matrix.hpp"

namespace stats {

// Generalised inverse of a symmetric matrix from its eigen decomposition: the
// sum of v v' / lambda over the eigenpairs whose eigenvalue is not exactly 0.
// No tolerance: a tiny eigenvalue contributes its full 1 / lambda. A matrix that
// is not square is the runtime's error; one holding NaN or Inf gives NaN.
rt::Matrix mpgi(const rt::Matrix& x);

}  // namespace stats
