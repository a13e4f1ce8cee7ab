#pragma once
#include "runtime/matrix.hpp"

namespace rt {

struct EigSym {
    Matrix vectors;  // unit eigenvectors as columns
    Matrix values;   // eigenvalues as a column, ascending
};
// Eigen decomposition of a symmetric matrix (upper triangle read): cyclic
// Jacobi rotations, started beyond a few rows from Eigen's tridiagonal QR.
// Deterministic; eigenvalues ascending, with exact ties in the order of the
// row where each vector is largest; each eigenvector's entry of largest
// magnitude is positive (the first among entries equal to 1e-12 relative);
// a row and column that are exactly zero give an eigenvalue exactly 0 and
// that unit vector; no entry is -0. NaN or Inf gives NaN throughout.
EigSym eig_sym(const Matrix& a);

// Inverse by LU with partial pivoting; a singular matrix gives Inf/NaN
// entries and never throws. A non-square matrix throws the runtime's error.
Matrix inv(const Matrix& a);

// Moore-Penrose generalised inverse (SVD, the runtime's default tolerance).
Matrix pinv(const Matrix& a);

// Matrix product with the runtime's inner-size check.
Matrix mtimes(const Matrix& a, const Matrix& b);

double trace(const Matrix& a);

}  // namespace rt
