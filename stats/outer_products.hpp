#pragma once
// The symmetric sums of outer products that Hotelling's pooled covariance and
// the generalised inverse are made of, term by term in column order.
#include <vector>
#include "runtime/matrix.hpp"

namespace stats {

// y(r, c) = sum over the listed columns i, in list order, of
// (a(r, i) * a(c, i)) / divisors[i], or of a(r, i) * a(c, i) when divisors is
// empty. Every entry is summed in that order whatever the size, so the result
// does not depend on how the work is laid out; y is exactly symmetric.
rt::Matrix sum_of_outer_products(const rt::Matrix& a, const std::vector<rt::Index>& columns,
                                 const std::vector<double>& divisors = {});

}  // namespace stats
