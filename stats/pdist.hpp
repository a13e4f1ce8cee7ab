#pragma once
// Distances of every row of a sample from one reference form. Each returns an
// n x 2 matrix: column 1 the distance of row i (after the routine's fit) from
// xref over columns 1..m-1, column 2 the row's own last value x(i, m) as
// passed. xref comes first, is used as passed (neither centred nor scaled) and
// only its first m - 1 values are read, in element order.
#include "runtime/matrix.hpp"

namespace stats {

// After a full Procrustes fit of the rows onto xref (getfullpsup).
rt::Matrix fullpdist(const rt::Matrix& xref, const rt::Matrix& x);

// After a partial Procrustes fit (centred, unit size, turned onto xref).
rt::Matrix pdisthds(const rt::Matrix& xref, const rt::Matrix& x);
// The same computation under its second name.
rt::Matrix pdisthds2(const rt::Matrix& xref, const rt::Matrix& x);

// Without a fit, for rows already registered (BC or SBR).
rt::Matrix pdistbc(const rt::Matrix& xref, const rt::Matrix& x);

}  // namespace stats
