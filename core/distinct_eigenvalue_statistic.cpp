#include "core/distinct_eigenvalue_statistic.hpp"

#include <cmath>
#include <limits>

namespace core {

double checkpcaRoot(double L1, double L2, double n) {
    const double s = L1 + L2;
    const double q = s * s;
    const double r = (4 * L1) * L2;
    // A negative product (a rounding-negative eigenvalue of a rank-deficient
    // covariance) has no real logarithm.
    if (r < 0) return std::numeric_limits<double>::quiet_NaN();
    return n * std::log(q / r);
}

}  // namespace core
