#pragma once
// One-way multivariate analysis of variance with canonical variates.
#include <string>
#include <vector>
#include "runtime/matrix.hpp"
#include "runtime/value.hpp"

namespace stats {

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
Manova manova1(const rt::Matrix& x, const rt::Matrix& group, double alpha = 0.05);

}  // namespace stats
