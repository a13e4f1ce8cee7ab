#pragma once
// Warp scores with the uniform components built on the reference as it lies:
// the partial warps as the core computes them, the two uniform vectors from
// the reference's own sums of squares, projected on the specimen's
// coordinates themselves (not their difference from the reference).
#include "runtime/matrix.hpp"

namespace stats {

// scpcoeffpca(Lex, x, xref): (k-2) x 2 scores of one configuration row x
// (cs last) against the reference xref, Lex the k x 2k bending-energy eigen
// matrix of xref: rows 1..k-3 the projections of x's x and y coordinates on
// the first k-3 eigenvectors, row k-2 [U1 U2], U1 with yi sqrt(alpha/gamma)
// and xi sqrt(gamma/alpha), U2 with -xi sqrt(gamma/alpha) and yi
// sqrt(alpha/gamma) at landmark i of xref (alpha, gamma: its sums of squared
// x and y). A row of another width than xref throws the runtime's size error.
rt::Matrix scpcoeffpca(const rt::Matrix& Lex, const rt::Matrix& x, const rt::Matrix& xref);

// getpwpca(xref, x): the m x (2k-3) warp score rows of the rows of x (k-3
// partial-warp pairs, U1, U2, then the row's cs) from scpcoeffpca.
rt::Matrix getpwpca(const rt::Matrix& xref, const rt::Matrix& x);

}  // namespace stats
