#pragma once
// Partial-warp and uniform-component scores of specimens against a reference
// form, and the form of a score vector.
#include "runtime/matrix.hpp"

namespace core {

// [alpha gamma] (1 x 2): sums of squares of the x and of the y coordinates of
// one row; the last column is the cs slot and is left out.
// Reference: Bookstein 1996 (the sums of squares of the uniform formula).
rt::Matrix uniparmproc(const rt::Matrix& yref);

// The 2 x 2k uniform axes of a reference form rounded to four decimals.
// Reference: Bookstein 1996 (the uniform component formula, on the reference's principal axes).
rt::Matrix UniArbitrary(const rt::Matrix& xref);

// (k-2) x 2 scores of one specimen row x against xref: rows 1..k-3 the
// partial-warp score pairs (projections on the first k-3 columns of Lex, the
// bending-energy eigen matrix of xref), row k-2 the uniform scores [U1 U2].
// (The by-name form accepts an unused fourth input, testref.)
// Reference: Bookstein 1989 (partial warps); Bookstein 1996 (uniform components).
rt::Matrix scpcoeff_arbrot(const rt::Matrix& Lex, const rt::Matrix& x, const rt::Matrix& xref);

// The m x (2k-3) warp score rows of a sample against xref: k-3 partial-warp
// pairs, U1, U2, then the specimen's cs. (By name it gives this matrix as both
// of its outputs and ignores an optional third input, testref.) A sample of
// another width throws the runtime's size error.
// Reference: Bookstein 1989 (partial warps); Bookstein 1996 (uniform components).
rt::Matrix getpw_arbit(const rt::Matrix& xref, const rt::Matrix& x);

// The least memory getpw_arbit holds at once for m specimens of k landmarks,
// in bytes: the (k+3) x (k+3) spline matrix and its inverse, the k x k
// bending-energy matrix and its eigenvectors, and the m x (2k-3) scores.
// Counted in doubles so that no size of input overflows it.
double warp_scores_bytes(double m, double k);

// The reference plus the sum of the first 2k-4 scores of pw times their basis
// vectors (partial warps, then the uniform axes); the last value of pw is
// ignored, the cs slot is the reference's. A pw of another length than 2k-3
// throws the runtime's dimension error. Echoes its two uniform axes.
// Reference: Bookstein 1989 (partial warps); Bookstein 1996 (uniform components).
rt::Matrix reversepwarb(const rt::Matrix& reference, const rt::Matrix& pw);

}  // namespace core
