#pragma once
// Canonical variates: the one-way multivariate analysis of variance that
// gives the canonical axes and their tests; the warp scores, with uniform
// components built on the reference as it lies, of the specimens scored on
// the axes; and the regression of variables on one regressor (a canonical
// axis's scores, or the logarithm of size).
#include <string>
#include <vector>

#include "runtime/matrix.hpp"
#include "runtime/value.hpp"

namespace stats {

// ---- one-way MANOVA with canonical variates -----------------------------------

// The results record; the fields keep the names they have by name.
struct ManovaStats {
    rt::Matrix W, B, T;                // within-group, between-group and total SSCP matrices
    double dfW = 0, dfB = 0, dfT = 0;  // n - g, g - 1, n - 1
    rt::Matrix lambda;                 // Wilks' lambda of each test s = 0, 1, ... (a column)
    rt::Matrix chisq;                  // Bartlett's chi-square of each test
    rt::Matrix chisqdf;                // its degrees of freedom
    rt::Matrix eigenval;               // the m eigenvalues of inv(W) B, largest first (a column)
    rt::Matrix eigenvec;               // m x m canonical vectors in that order, v'Wv/(n - g) = 1, entries summing >= 0
    rt::Matrix canon;                  // n x m: the centred rows of X times eigenvec
    rt::Matrix mdist;                  // n x 1: squared Mahalanobis distance of each row from its group mean
    rt::Matrix gmdist;                 // g x g: squared Mahalanobis distances between the group means
    std::vector<std::string> gnames;   // the group values in group order

    rt::Record record() const;
};

struct Manova {
    rt::Matrix d;  // 1 x 1: the first s whose test is not significant (else min(g-1, m)); empty without tests
    rt::Matrix p;  // p-value of each test, a column (empty with a single group)
    ManovaStats stats;
};

// manova1(X, GROUP, alpha): rows with NaN in X or GROUP are left out; the
// groups are the distinct values of GROUP. The eigenproblem B v = e W v is
// solved through the Cholesky factor W = R'R. Test s (s = 0 ... min(g-1, m)-1)
// asks whether the group means lie in s dimensions: Wilks' lambda over all
// but the s largest eigenvalues, chi-square -(n - 1 - (g + m)/2) ln(lambda) on
// (m - s)(g - 1 - s) degrees of freedom, p = 1 - chi2cdf.
// Throws "Dimensions of X and GROUP must match." when GROUP is not a vector
// with one value per row of X, "The within-group sum of squares and cross
// products matrix is singular." when W is not positive definite: n - g < m,
// or a Cholesky pivot no larger than rounding error.
// Reference: Mardia, Kent & Bibby 1979 (tests, canonical variates); Golub & Van Loan 1996 (Cholesky reduction).
Manova manova1(const rt::Matrix& x, const rt::Matrix& group, double alpha = 0.05);

// ---- warp scores with the uniform components on the reference as it lies ------
//
// The partial warps as the core computes them, the two uniform vectors from
// the reference's own sums of squares, projected on the specimen's
// coordinates themselves (not their difference from the reference).

// scpcoeffpca(Lex, x, xref): (k-2) x 2 scores of one configuration row x
// (cs last) against the reference xref, Lex the k x 2k bending-energy eigen
// matrix of xref: rows 1..k-3 the projections of x's x and y coordinates on
// the first k-3 eigenvectors, row k-2 [U1 U2], U1 with yi sqrt(alpha/gamma)
// and xi sqrt(gamma/alpha), U2 with -xi sqrt(gamma/alpha) and yi
// sqrt(alpha/gamma) at landmark i of xref (alpha, gamma: its sums of squared
// x and y). A row of another width than xref throws the runtime's size error.
// Reference: Bookstein 1989 (partial warps); the uniform vectors of Bookstein 1996's formula.
rt::Matrix scpcoeffpca(const rt::Matrix& Lex, const rt::Matrix& x, const rt::Matrix& xref);

// getpwpca(xref, x): the m x (2k-3) warp score rows of the rows of x (k-3
// partial-warp pairs, U1, U2, then the row's cs) from scpcoeffpca.
// Reference: Bookstein 1989 (partial warps); the uniform vectors of Bookstein 1996's formula.
rt::Matrix getpwpca(const rt::Matrix& xref, const rt::Matrix& x);

// ---- regression on one regressor -----------------------------------------------
//
// Slope, intercept and Fisher's z of the correlation times sqrt(n - 3), one
// row per variable.

// growvec3(x): x is n x m with a positive last column; row j of the
// (m-1) x 3 result regresses column j on the natural logarithm of the last
// column: [slope intercept 0.5 sqrt(n-3) ln((1+r)/(1-r))], r their
// correlation. A constant column has slope 0 and z NaN.
// Reference: least squares and Fisher 1921 (the z transformation of a correlation).
rt::Matrix growvec3(const rt::Matrix& x);

// The same rows for the columns of y regressed on t (n x 1) itself: growvec3
// of [y exp(t)] without the round trip through exp, which overflows for t
// beyond about 709.
// Reference: least squares and Fisher 1921 (the z transformation of a correlation).
rt::Matrix regress_on_score(const rt::Matrix& y, const rt::Matrix& t);

}  // namespace stats
