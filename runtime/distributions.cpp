#include "runtime/distributions.hpp"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <limits>

namespace rt {

namespace {

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

bool valid_dof(double d) { return std::isfinite(d) && d > 0; }

}  // namespace

double fcdf(double x, double d1, double d2) {
    if (!valid_dof(d1) || !valid_dof(d2) || std::isnan(x)) return nan_value;
    if (x <= 0) return 0.0;
    if (std::isinf(x)) return 1.0;
    try {
        return boost::math::cdf(boost::math::fisher_f_distribution<double>(d1, d2), x);
    } catch (const std::exception&) {
        return nan_value;
    }
}

double chi2cdf(double x, double v) {
    if (!valid_dof(v) || std::isnan(x)) return nan_value;
    if (x <= 0) return 0.0;
    if (std::isinf(x)) return 1.0;
    try {
        return boost::math::cdf(boost::math::chi_squared_distribution<double>(v), x);
    } catch (const std::exception&) {
        return nan_value;
    }
}

double gamcdf(double x, double a, double b) {
    if (!valid_dof(a) || !valid_dof(b) || std::isnan(x)) return nan_value;
    if (x <= 0) return 0.0;
    if (std::isinf(x)) return 1.0;
    try {
        return boost::math::gamma_p(a, x / b);
    } catch (const std::exception&) {
        return nan_value;
    }
}

}  // namespace rt
