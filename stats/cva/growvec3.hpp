#pragma once
// Regression of variables on one regressor: slope, intercept and Fisher's z
// of the correlation times sqrt(n - 3), one row per variable.
#include "runtime/matrix.hpp"

namespace stats {

// growvec3(x): x is n x m with a positive last column; row j of the
// (m-1) x 3 result regresses column j on the natural logarithm of the last
// column: [slope intercept 0.5 sqrt(n-3) ln((1+r)/(1-r))], r their
// correlation. A constant column has slope 0 and z NaN.
rt::Matrix growvec3(const rt::Matrix& x);

// The same rows for the columns of y regressed on t (n x 1) itself: growvec3
// of [y exp(t)] without the round trip through exp, which overflows for t
// beyond about 709.
rt::Matrix regress_on_score(const rt::Matrix& y, const rt::Matrix& t);

}  // namespace stats
