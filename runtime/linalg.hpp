#pragma once
#include <array>

#include "runtime/matrix.hpp"

namespace rt {

struct EigSym {
    Matrix vectors;  // unit eigenvectors as columns
    Matrix values;   // eigenvalues as a column, ascending
};
// Eigen decomposition of a symmetric matrix (upper triangle read): cyclic
// Jacobi rotations, started beyond a few rows from Eigen's tridiagonal QR
// (beyond a few hundred rows only groups of close eigenvalues are rotated).
// Deterministic; eigenvalues ascending, with exact ties in the order of the
// row where each vector is largest; each eigenvector's entry of largest
// magnitude is positive (the first among entries equal to 1e-12 relative);
// a row and column that are exactly zero give an eigenvalue exactly 0 and
// that unit vector; no entry is -0. NaN or Inf gives NaN throughout.
// Reference: Golub & Van Loan 1996 (cyclic Jacobi, tridiagonal QR); Demmel & Veselic 1992 (the threshold).
EigSym eig_sym(const Matrix& a);

// The eigenvalues eig_sym gives for [a b; b c], ascending, to the bit,
// without its allocations: for the many small problems of a distance per
// specimen (the full Procrustes distance).
// Reference: Golub & Van Loan 1996 (the 2 x 2 symmetric Schur decomposition).
std::array<double, 2> eig_sym_values(double a, double b, double c);

// Eigen decomposition of the covariance matrix of the columns of x (rows are
// observations, divisor n - 1), ordered and signed as eig_sym's. With fewer
// observations than variables the nonzero eigenpairs come from the n x n
// matrix of products of the centred rows, and the null space is completed
// with an orthonormal basis (from a Householder QR factorisation of the other
// vectors) whose eigenvalues are exactly 0.
// Reference: Golub & Van Loan 1996 (Householder QR).
EigSym eig_cov(const Eigen::Ref<const Matrix>& x);

// Inverse by LU with partial pivoting; a singular matrix gives Inf/NaN
// entries and never throws. A non-square matrix throws the runtime's error.
// Reference: Golub & Van Loan 1996 (LU with partial pivoting).
Matrix inv(const Matrix& a);

// Matrix product with the runtime's inner-size check.
Matrix mtimes(const Matrix& a, const Matrix& b);

double trace(const Matrix& a);

}  // namespace rt
