#pragma once
// Thin-plate spline: kernel, spline matrix, bending-energy eigen matrix.
#include <vector>

#include "runtime/matrix.hpp"

namespace core {

// The kernel U(r2) = r2 * ln(r2), 0 for r2 == 0.
// Reference: Bookstein 1989 (the thin-plate spline).
double tps_kernel(double r2);

// U of the squared distance of two points given as rows [x y] (any two vectors
// of equal length; another length throws the size error).
double uspline(const rt::Matrix& x1, const rt::Matrix& x2);

// The (k+3) x (k+3) spline matrix [K Q; Q' 0] of a 2 x k point matrix.
// Reference: Bookstein 1989 (the thin-plate spline).
rt::Matrix gettspl(const rt::Matrix& x);

// Sum over the k landmarks of x (2 x k) of w(i) * U(landmark i, yt), in
// landmark order; yt is one point [x; y], w is read by position.
double wsspline(const rt::Matrix& x, const rt::Matrix& yt, const rt::Matrix& w);

// The top-left k x k block of inv(L), the bending-energy matrix (k = rows - 3).
// Reference: Bookstein 1989 (bending energy, principal warps).
rt::Matrix bending_energy(const rt::Matrix& L);

// The eigenpairs of the bending-energy matrix of a spline matrix: negative
// eigenvalues negated with their vectors, then an exchange sort to descending.
// Reference: Bookstein 1989 (bending energy, principal warps).
struct BendingEigen {
    rt::Matrix vectors;          // k x k, as columns
    std::vector<double> values;  // descending
};
BendingEigen bending_eigen(const rt::Matrix& L);

// The k x 2k bending-energy eigen matrix [V D] of a spline matrix, the pairs
// bending_eigen gives.
rt::Matrix gettpse(const rt::Matrix& L);

// Eigenvectors (columns) and the diagonal eigenvalue matrix, reordered.
struct EigenPairs {
    rt::Matrix vectors;  // VR
    rt::Matrix values;   // DR, diagonal
};
// Reorders V and D by descending eigenvalue (keys bigD - D(i,i), stable
// ascending sort); no sign is changed.
EigenPairs eigsort(const rt::Matrix& V, const rt::Matrix& D);

// Every landmark of reference (2k+1 values) moved by the spline whose
// (k+3) x 2 coefficient matrix is weight; 1 in the last slot. Echoes pwarps.
// Reference: Bookstein 1989 (the thin-plate spline).
rt::Matrix reversepw6u(const rt::Matrix& reference, const rt::Matrix& weight);

}  // namespace core
