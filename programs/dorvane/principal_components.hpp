#pragma once
// The principal components of the shape variables of a set of warp scores,
// and the eigenvalue test that counts the distinct leading eigenvalues.
#include "runtime/matrix.hpp"

namespace dorvane {

struct Components {
    rt::Matrix Vmatrix;     // unit eigenvectors as columns, smallest eigenvalue first
    rt::Matrix Dmatrix;     // diagonal matrix of the eigenvalues, ascending
    rt::Matrix PCAScores;   // shape variables times Vmatrix (not centred first)
    rt::Matrix percentexp;  // row: each eigenvalue over their sum
    double NumPCA = 0;      // 2k-3: number of shape variables plus one
};

// The shape variables are the first 2k-4 columns of the m x (2k-3) warp score
// rows; the cs column takes no part. Needs at least two rows.
Components principal_components(const rt::Matrix& pwscores);

// The least memory the analysis of m specimens of k landmarks holds at once,
// in bytes: the sample as loaded and superimposed, and the larger of the warp
// scores' need and the principal components' (the (2k-4) x (2k-4) covariance,
// eigenvector and eigenvalue matrices, and the m x (2k-4) scores).
double analysis_bytes(double m, double k);

// Every value rounded to the nearest multiple of 1/factor, halves away from zero:
// round(factor * x) / factor.
rt::Matrix round_to(const rt::Matrix& x, double factor);

// Number of distinct leading eigenvalues. Successive pairs of components (1 and
// 2, 2 and 3, ...) are tested with checkpcaRoot weighted by m - 1 while the
// statistic stays above 5.99; the count is the number of pairs above 5.99
// before the first pair at or below it, and every pair counts when all are
// above it. Each statistic computed is echoed.
int distinct_eigenvalues(const rt::Matrix& Dmatrix, double NumPCA, double m);

// The component number typed into a box: a whole number from 1 to NumPCA - 1,
// else 0.
int component_number(const rt::Matrix& typed, double NumPCA);

}  // namespace dorvane
