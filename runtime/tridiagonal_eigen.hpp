#pragma once
// Eigen decomposition of a symmetric matrix by Householder tridiagonalisation
// and implicit QR steps, with the rotations of the steps applied on every core.
#include "runtime/matrix.hpp"

namespace rt {

// Eigenvalues (ascending) and unit eigenvectors (columns) of the symmetric
// matrix whose lower triangle is a: the steps, the rotations and the order
// of Eigen's SelfAdjointEigenSolver, entry for entry the same results. The
// rotations of the QR steps are recorded and applied to blocks of rows of
// the vectors, a run of them at a time; each row sees the same rotations in
// the same order, so the result does not depend on the number of threads.
// Returns false when the QR steps do not converge, and at once for an entry
// that is NaN or Inf.
// Reference: Golub & Van Loan 1996 (Householder tridiagonalisation, implicit QR steps, Wilkinson shift).
bool tridiagonal_eigen(const Matrix& a, Matrix& vectors, Eigen::VectorXd& values);

}  // namespace rt
