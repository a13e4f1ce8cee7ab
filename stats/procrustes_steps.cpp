#include "stats/procrustes_steps.hpp"

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "core/procrustes.hpp"
#include "runtime/error.hpp"

namespace stats::detail {

rt::Index landmark_count(const rt::Matrix& x) {
    const rt::Index m = x.cols();
    if (m % 2 == 0) rt::errors::size_mismatch();
    return (m - 1) / 2;
}

namespace {

// The mean x and mean y of the k landmarks, each summed in landmark order.
std::pair<double, double> centroid(const double* v, rt::Index stride, rt::Index k) {
    double sx = 0, sy = 0;
    for (rt::Index j = 0; j < k; ++j) {
        sx = sx + v[2 * j * stride];
        sy = sy + v[(2 * j + 1) * stride];
    }
    const double kd = static_cast<double>(k);
    return {sx / kd, sy / kd};
}

}  // namespace

bool landmarks_coincide(const double* v, rt::Index k, rt::Index stride) {
    for (rt::Index j = 1; j < k; ++j)
        if (v[2 * j * stride] != v[0] || v[(2 * j + 1) * stride] != v[stride]) return false;
    return true;
}

double centroid_size(const double* v, rt::Index stride, rt::Index k) {
    const auto [cx, cy] = centroid(v, stride, k);
    double s = 0;
    for (rt::Index j = 0; j < k; ++j) {
        const double dx = v[2 * j * stride] - cx, dy = v[(2 * j + 1) * stride] - cy;
        s = (s + dx * dx) + dy * dy;
    }
    return std::sqrt(s);
}

void normalise_rows(rt::Matrix& x) {
    const rt::Index k = landmark_count(x);
    // The core's steps, a block of rows at a time (each row centred on its
    // centroid, then divided by its centroid size about the centred form's own
    // centroid, landmark by landmark); then the rows without size made NaN.
    std::vector<rt::Index> coinciding;
    for (rt::Index i = 0; i < x.rows(); ++i)
        if (landmarks_coincide(&x(i, 0), k, x.rows())) coinciding.push_back(i);
    core::centre_and_scale_rows(x);
    for (const rt::Index i : coinciding)
        for (rt::Index j = 0; j < 2 * k; ++j) x(i, j) = std::numeric_limits<double>::quiet_NaN();
}

namespace {
// Landmark by landmark, the sums of v . ref and v cross ref: the cosine and
// sine of the best turn onto ref, each times both sizes.
struct TurnSums {
    double dot = 0, cross = 0;
};

TurnSums turn_sums(const double* v, rt::Index stride, const double* r, rt::Index k) {
    TurnSums s;
    for (rt::Index j = 0; j < k; ++j) {
        const double xj = v[2 * j * stride], yj = v[(2 * j + 1) * stride];
        const double X = r[2 * j], Y = r[2 * j + 1];
        s.dot += X * xj + Y * yj;
        s.cross += xj * Y - yj * X;
    }
    return s;
}

void check_reference(const rt::Matrix& ref, rt::Index k) {
    if (ref.size() < 2 * k) rt::errors::index_out_of_range();
}
}  // namespace

void full_fit_onto(double* v, rt::Index stride, const double* ref, rt::Index k) {
    const TurnSums s = turn_sums(v, stride, ref, k);
    const double b1 = s.dot, b2 = s.cross;
    const double size = centroid_size(v, stride, k);
    const double c = size * size;
    for (rt::Index j = 0; j < k; ++j) {
        double& x = v[2 * j * stride];
        double& y = v[(2 * j + 1) * stride];
        const double xj = x, yj = y;
        x = (xj * b1 - yj * b2) / c;
        y = (yj * b1 + xj * b2) / c;
    }
}

void turn(double* v, rt::Index stride, rt::Index k, double c, double s) {
    for (rt::Index j = 0; j < k; ++j) {
        double& x = v[2 * j * stride];
        double& y = v[(2 * j + 1) * stride];
        const double xj = x, yj = y;
        x = xj * c - yj * s;
        y = xj * s + yj * c;
    }
}

void full_fit_row_onto(rt::Matrix& x, rt::Index i, const rt::Matrix& ref, rt::Index k) {
    check_reference(ref, k);
    full_fit_onto(&x(i, 0), x.rows(), ref.data(), k);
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

void turn_row(rt::Matrix& x, rt::Index i, rt::Index k, double c, double s) { turn(&x(i, 0), x.rows(), k, c, s); }

}  // namespace stats::detail
