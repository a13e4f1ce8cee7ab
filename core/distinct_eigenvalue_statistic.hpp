#pragma once
// The distinct-eigenvalue statistic: the likelihood-ratio statistic for the
// equality of two eigenvalues.

namespace core {

// n * ln((L1 + L2)^2 / (4 L1 L2)); 0 for equal eigenvalues, Inf when one is 0,
// NaN when the product L1*L2 is negative.
// Reference: Anderson 1963 (the likelihood-ratio test of equal eigenvalues).
double checkpcaRoot(double L1, double L2, double n);

}  // namespace core
