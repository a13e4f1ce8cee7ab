#include "stats/procrustes_steps.hpp"

#include <cmath>
#include <limits>
#include <numbers>

#include "core/geometry.hpp"
#include "runtime/error.hpp"

namespace stats::detail {

rt::Index landmark_count(const rt::Matrix& x) {
    const rt::Index m = x.cols();
    if (m % 2 == 0) rt::errors::size_mismatch();
    return (m - 1) / 2;
}

bool landmarks_coincide(const double* v, rt::Index k, rt::Index stride) {
    for (rt::Index j = 1; j < k; ++j)
        if (v[2 * j * stride] != v[0] || v[(2 * j + 1) * stride] != v[stride]) return false;
    return true;
}

void normalise_rows(rt::Matrix& x) {
    const rt::Index k = landmark_count(x);
    for (rt::Index i = 0; i < x.rows(); ++i) {
        if (landmarks_coincide(&x(i, 0), k, x.rows())) {
            for (rt::Index j = 0; j < 2 * k; ++j) x(i, j) = std::numeric_limits<double>::quiet_NaN();
            continue;
        }
        const rt::Matrix c = core::centpos(x.row(i));
        const double xc = c(0, 0), yc = c(0, 1);
        for (rt::Index j = 0; j < k; ++j) {
            x(i, 2 * j) -= xc;
            x(i, 2 * j + 1) -= yc;
        }
        const double s = core::centsize(x.row(i))(0, 0);
        for (rt::Index j = 0; j < 2 * k; ++j) x(i, j) /= s;
    }
}

namespace {
// Landmark by landmark, the sums of x . ref and x cross ref for row i of x:
// the cosine and sine of the best turn onto ref, each times both sizes.
struct TurnSums {
    double dot = 0, cross = 0;
};

TurnSums turn_sums(const rt::Matrix& x, rt::Index i, const rt::Matrix& ref, rt::Index k) {
    if (ref.size() < 2 * k) rt::errors::index_out_of_range();
    const double* r = ref.data();
    TurnSums s;
    for (rt::Index j = 0; j < k; ++j) {
        const double xj = x(i, 2 * j), yj = x(i, 2 * j + 1);
        const double X = r[2 * j], Y = r[2 * j + 1];
        s.dot += X * xj + Y * yj;
        s.cross += xj * Y - yj * X;
    }
    return s;
}
}  // namespace

void rotate_row_onto(rt::Matrix& x, rt::Index i, const rt::Matrix& ref, rt::Index k) {
    const TurnSums s = turn_sums(x, i, ref, k);
    const double theta = std::atan2(s.cross, s.dot);
    turn_row(x, i, k, std::cos(theta), std::sin(theta));
}

void full_fit_row_onto(rt::Matrix& x, rt::Index i, const rt::Matrix& ref, rt::Index k) {
    const TurnSums s = turn_sums(x, i, ref, k);
    const double b1 = s.dot, b2 = s.cross;
    const double size = core::centsize(x.row(i))(0, 0);
    const double c = size * size;
    for (rt::Index j = 0; j < k; ++j) {
        const double xj = x(i, 2 * j), yj = x(i, 2 * j + 1);
        x(i, 2 * j) = (xj * b1 - yj * b2) / c;
        x(i, 2 * j + 1) = (yj * b1 + xj * b2) / c;
    }
}

rt::Matrix column_mean(const rt::Matrix& x) {
    const rt::Index n = x.rows(), m = x.cols();
    rt::Matrix mean = rt::Matrix::Zero(1, m);
    for (rt::Index j = 0; j < m; ++j) {
        double s = 0;
        for (rt::Index i = 0; i < n; ++i) s += x(i, j);
        mean(0, j) = s / static_cast<double>(n);
    }
    return mean;
}

double principal_axis_angle(const rt::Matrix& ref, rt::Index k) {
    const double* r = ref.data();
    double sxx = 0, syy = 0, sxy = 0;
    for (rt::Index j = 0; j < k; ++j) {
        const double X = r[2 * j], Y = r[2 * j + 1];
        sxx += X * X;
        syy += Y * Y;
        sxy += X * Y;
    }
    const double denominator = sxx - syy;
    if (denominator == 0) {
        // The quotient is infinite (an axis at 45 degrees) or, for isotropic
        // moments, undefined: any turn keeps those moments, so take none.
        if (sxy > 0) return -std::numbers::pi / 4;
        if (sxy < 0) return std::numbers::pi / 4;
        return 0.0;
    }
    return 0.5 * std::atan(-2 * sxy / denominator);
}

void turn_row(rt::Matrix& x, rt::Index i, rt::Index k, double c, double s) {
    for (rt::Index j = 0; j < k; ++j) {
        const double xj = x(i, 2 * j), yj = x(i, 2 * j + 1);
        x(i, 2 * j) = xj * c - yj * s;
        x(i, 2 * j + 1) = xj * s + yj * c;
    }
}

}  // namespace stats::detail
