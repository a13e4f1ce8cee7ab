/*
 * Scalar distribution functions and helpers that apply a function across matrices of matching
 * size. Each distribution function first maps invalid parameters or NaN input to NaN and settles
 * the boundary cases itself. Only interior points reach Boost, and guarded turns any exception
 * Boost throws into NaN. common_size computes the shared size. expand_to_common_size and
 * elementwise both refuse mismatched sizes with the runtime's Error before doing any work.
 */
#include "runtime/distributions.hpp"

#include <cmath>
#include <limits>

#include <boost/math/distributions/beta.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/special_functions/gamma.hpp>

#include "runtime/error.hpp"

namespace rt {

namespace {

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_value = std::numeric_limits<double>::infinity();

// isfinite also rejects NaN, so NaN, infinite, zero or negative parameters all fail.
bool valid_dof(double d) { return std::isfinite(d) && d > 0; }
bool valid_shape(double a) { return std::isfinite(a) && a > 0; }

// Boost signals results it cannot represent by exceptions; the runtime's
// distribution functions give NaN instead.
template <class F>
double guarded(F f) {
    try {
        return f();
    } catch (const std::exception&) {
        return nan_value;
    }
}

}  // namespace

double fcdf(double x, double d1, double d2) {
    // Invalid degrees of freedom or a NaN x give NaN. Non-positive x gives 0 and infinite x gives
    // 1 without calling Boost.
    if (!valid_dof(d1) || !valid_dof(d2) || std::isnan(x)) return nan_value;
    if (x <= 0) return 0.0;
    if (std::isinf(x)) return 1.0;
    return guarded([&] { return boost::math::cdf(boost::math::fisher_f_distribution<double>(d1, d2), x); });
}

double chi2cdf(double x, double v) {
    if (!valid_dof(v) || std::isnan(x)) return nan_value;
    if (x <= 0) return 0.0;
    if (std::isinf(x)) return 1.0;
    return guarded([&] { return boost::math::cdf(boost::math::chi_squared_distribution<double>(v), x); });
}

double gamcdf(double x, double a, double b) {
    if (!valid_shape(a) || !valid_shape(b) || std::isnan(x)) return nan_value;
    if (x <= 0) return 0.0;
    if (std::isinf(x)) return 1.0;
    // b is the scale: the regularized lower incomplete gamma at x / b. For example, gamcdf(2, 1,
    // 2) evaluates gamma_p(1, 1).
    return guarded([&] { return boost::math::gamma_p(a, x / b); });
}

double betacdf(double x, double a, double b) {
    if (!valid_shape(a) || !valid_shape(b) || std::isnan(x)) return nan_value;
    if (x <= 0) return 0.0;
    if (x >= 1) return 1.0;
    return guarded([&] { return boost::math::cdf(boost::math::beta_distribution<double>(a, b), x); });
}

double betapdf(double x, double a, double b) {
    if (!valid_shape(a) || !valid_shape(b) || std::isnan(x)) return nan_value;
    if (x < 0 || x > 1) return 0.0;
    // At the ends the density is 0, the other parameter, or unbounded.
    if (x == 0) return a < 1 ? inf_value : a == 1 ? b : 0.0;
    // For example, betapdf(0, 1, 3) is 3 and betapdf(1, 2, 0.5) is infinite.
    if (x == 1) return b < 1 ? inf_value : b == 1 ? a : 0.0;
    return guarded([&] { return boost::math::pdf(boost::math::beta_distribution<double>(a, b), x); });
}

double betainv(double p, double a, double b) {
    // The negated range test also sends a NaN p to NaN.
    if (!valid_shape(a) || !valid_shape(b) || !(p >= 0 && p <= 1)) return nan_value;
    if (p == 0) return 0.0;
    if (p == 1) return 1.0;
    return guarded([&] { return boost::math::quantile(boost::math::beta_distribution<double>(a, b), p); });
}

double tinv(double p, double v) {
    // !(v > 0) catches NaN v as well as non-positive v. p at 0 or 1 gives the infinite tails
    // directly.
    if (!(v > 0) || !(p >= 0 && p <= 1)) return nan_value;
    if (p == 0) return -inf_value;
    if (p == 1) return inf_value;
    // With infinite degrees of freedom the t distribution is the normal one, so the quantile comes
    // from norminv with only p given.
    if (std::isinf(v)) return norminv(p);
    return guarded([&] { return boost::math::quantile(boost::math::students_t_distribution<double>(v), p); });
}

double norminv(double p, double mu, double sigma) {
    if (!(sigma > 0) || !std::isfinite(sigma) || !std::isfinite(mu) || !(p >= 0 && p <= 1)) return nan_value;
    if (p == 0) return -inf_value;
    if (p == 1) return inf_value;
    return guarded([&] { return boost::math::quantile(boost::math::normal_distribution<double>(mu, sigma), p); });
}

// rows and cols are always written: 1x1 when every argument is 1x1, otherwise the first
// non-scalar's size. Returns false at the first non-scalar of a different size, leaving rows and
// cols at the earlier size.
bool common_size(const std::vector<Matrix>& args, Index& rows, Index& cols) {
    rows = 1;
    cols = 1;
    bool found = false;
    for (const Matrix& a : args) {
        if (a.rows() == 1 && a.cols() == 1) continue;
        if (!found) {
            rows = a.rows();
            cols = a.cols();
            found = true;
        } else if (a.rows() != rows || a.cols() != cols) {
            return false;
        }
    }
    return true;
}

std::vector<Matrix> expand_to_common_size(const std::vector<Matrix>& args) {
    Index rows = 1, cols = 1;
    if (!common_size(args, rows, cols)) throw Error("Requires non-scalar arguments to match in size.");
    std::vector<Matrix> out;
    out.reserve(args.size());
    for (const Matrix& a : args)
        out.push_back(a.rows() == 1 && a.cols() == 1 ? Matrix(Matrix::Constant(rows, cols, a(0, 0))) : a);
    return out;
}

// The result takes the common size. Single numbers are read at (0, 0) and every other argument at
// linear index i, which lines up because all non-scalars share rows and cols. With no arguments
// the result is 1x1, with f called on an empty vector.
Matrix elementwise(const std::vector<Matrix>& args, const std::function<double(const std::vector<double>&)>& f) {
    Index rows = 1, cols = 1;
    if (!common_size(args, rows, cols)) throw Error("Requires non-scalar arguments to match in size.");
    Matrix out(rows, cols);
    std::vector<double> v(args.size());
    for (Index i = 0; i < out.size(); ++i) {
        for (std::size_t a = 0; a < args.size(); ++a) v[a] = args[a].size() == 1 ? args[a](0, 0) : args[a].data()[i];
        out.data()[i] = f(v);
    }
    return out;
}

}  // namespace rt
