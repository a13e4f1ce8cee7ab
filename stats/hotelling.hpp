#pragma once
// Hotelling's T-square test of two BC-registered samples, the generalised
// inverse it inverts the pooled covariance by, and the sums of outer
// products both are made of.
#include <vector>

#include "runtime/matrix.hpp"

namespace stats {

// Two-sample Hotelling T-square test of BC-registered samples (rows of k
// landmarks and cs; both baseline landmarks exactly at (0, 0) and (1, 0)),
// as an F row [F, p, n1 + n2 - p - 1] with p = 2k - 4 shape variables.
//
// The variables are the coordinate columns; cs (the last column) is not a shape
// variable. The pooled covariance ((n1-1) S1 + (n2-1) S2) / (n1 + n2 - 2) is
// inverted by mpgi: the four baseline coordinates are exactly constant, so
// their rows and columns are exactly zero and drop out. Then
// T^2 = n1 n2 / (n1 + n2) D^2 and F = (n1 + n2 - p - 1) T^2 / ((n1 + n2 - 2) p).
// Samples of different widths are the runtime's size error.
// Reference: Mardia, Kent & Bibby 1979 (two-sample Hotelling T-square and its F).
rt::Matrix hoT2b(const rt::Matrix& x1, const rt::Matrix& x2);

// What hoT2b of n specimens in all, of v columns (cs included), needs, for the
// checks made before it starts: the bytes of its working matrices (the two
// scatters, the pooled covariance, its eigen decomposition and generalised
// inverse: some eight of (v - 1)^2 values, and the centred specimens), and the
// arithmetic operations, which grow with (v - 1)^3 (the decomposition and the
// inverse's sum of outer products) and with n (v - 1)^2 / 2 (the scatters).
double hoT2b_bytes(double n, double v);
double hoT2b_operations(double n, double v);

// Generalised inverse of a symmetric matrix from its eigen decomposition: the
// sum of v v' / lambda over the eigenpairs whose eigenvalue is not exactly 0.
// No tolerance: a tiny eigenvalue contributes its full 1 / lambda. A matrix that
// is not square is the runtime's error; one holding NaN or Inf gives NaN.
// Reference: Penrose 1955 (the generalised inverse).
rt::Matrix mpgi(const rt::Matrix& x);

// The symmetric sums of outer products that Hotelling's pooled covariance and
// the generalised inverse are made of, term by term in column order.

// y(r, c) = sum over the listed columns i, in list order, of
// (a(r, i) * a(c, i)) / divisors[i], or of a(r, i) * a(c, i) when divisors is
// empty. Every entry is summed in that order whatever the size, so the result
// does not depend on how the work is laid out; y is exactly symmetric.
rt::Matrix sum_of_outer_products(const rt::Matrix& a, const std::vector<rt::Index>& columns,
                                 const std::vector<double>& divisors = {});

}  // namespace stats
