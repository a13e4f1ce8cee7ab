#include "core/rftra.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>
#include "runtime/echo.hpp"
#include "runtime/error.hpp"

namespace core {

namespace {

bool less_nan_last(double a, double b) { return !std::isnan(a) && (std::isnan(b) || a < b); }

// The runtime's median of the n values at v, which it reorders: the middle
// value, or the mean of the two middle values; NaN counts as the largest.
// No values give NaN.
double median_of(double* v, std::size_t n) {
    if (n == 0) return std::numeric_limits<double>::quiet_NaN();
    double* mid = v + n / 2;
    std::nth_element(v, mid, v + n, less_nan_last);
    if (n % 2 == 1) return *mid;
    const double below = *std::max_element(v, mid, less_nan_last);
    return (below + *mid) / 2;
}

// An angle difference brought into (-pi, pi]. Without this, a difference that
// straddles the cut of atan2 lands near +-2pi, drags the median, and the fit
// comes back turned by half a turn.
double wrap_angle(double d) {
    constexpr double pi = std::numbers::pi;
    if (d > pi) return d - 2 * pi;
    if (d <= -pi) return d + 2 * pi;
    return d;
}

// The angle of the data vector (dx, dy) less that of the target vector
// (tx, ty), in (-pi, pi]. For two proper vectors it is the angle between
// them, one arctangent of their cross and dot products, the same for the
// pair taken either way round; a zero vector has the angle atan2(0, 0) = 0.
double angle_between(double dx, double dy, double tx, double ty) {
    if ((dx != 0 || dy != 0) && (tx != 0 || ty != 0))
        return wrap_angle(std::atan2(tx * dy - ty * dx, tx * dx + ty * dy));
    return wrap_angle(std::atan2(dy, dx) - std::atan2(ty, tx));
}

}  // namespace

RftraFit rftra_fit(const rt::Matrix& data, const rt::Matrix& target) {
    const rt::Index n = data.cols();
    const rt::Index k = (n - 1) / 2;
    std::vector<double> dx(k), dy(k), tx(k), ty(k);
    for (rt::Index i = 0; i < k; ++i) {
        dx[i] = rt::at(data, 2 * i + 1);
        dy[i] = rt::at(data, 2 * i + 2);
        tx[i] = rt::at(target, 2 * i + 1);
        ty[i] = rt::at(target, 2 * i + 2);
    }

    RftraFit f;
    // Row i holds the k-1 values of landmark i's pairs; each pair's value is
    // formed once and entered for both of its landmarks.
    const std::size_t width = k > 1 ? static_cast<std::size_t>(k - 1) : 0;
    std::vector<double> scales(static_cast<std::size_t>(k) * width), angles(scales.size());
    std::vector<std::size_t> filled(static_cast<std::size_t>(k), 0);
    for (rt::Index i = 0; i < k; ++i) {
        for (rt::Index j = i + 1; j < k; ++j) {
            const double ddx = dx[i] - dx[j], ddy = dy[i] - dy[j];
            const double tdx = tx[i] - tx[j], tdy = ty[i] - ty[j];
            // The ratio of squared distances to the power -0.5.
            const double scale = 1 / std::sqrt((ddx * ddx + ddy * ddy) / (tdx * tdx + tdy * tdy));
            const std::size_t a = static_cast<std::size_t>(i) * width + filled[i]++;
            const std::size_t b = static_cast<std::size_t>(j) * width + filled[j]++;
            scales[a] = scales[b] = scale;
            if ((ddx != 0 || ddy != 0) && (tdx != 0 || tdy != 0)) {
                angles[a] = angles[b] = angle_between(ddx, ddy, tdx, tdy);
            } else {
                angles[a] = angle_between(ddx, ddy, tdx, tdy);
                angles[b] = angle_between(-ddx, -ddy, -tdx, -tdy);
            }
        }
    }
    std::vector<double> landmark_values(k);
    for (rt::Index i = 0; i < k; ++i) landmark_values[i] = median_of(&scales[static_cast<std::size_t>(i) * width], width);
    f.scale = median_of(landmark_values.data(), landmark_values.size());
    for (rt::Index i = 0; i < k; ++i) landmark_values[i] = median_of(&angles[static_cast<std::size_t>(i) * width], width);
    f.rotangle = median_of(landmark_values.data(), landmark_values.size());

    f.t3 = f.scale * std::cos(f.rotangle);
    f.t4 = -f.scale * std::sin(f.rotangle);

    std::vector<double> rx(k), ry(k);
    for (rt::Index i = 0; i < k; ++i) {
        rx[i] = (tx[i] - f.t3 * dx[i]) + f.t4 * dy[i];
        ry[i] = (ty[i] - f.t4 * dx[i]) - f.t3 * dy[i];
    }

    f.t1 = median_of(rx.data(), rx.size());
    f.t2 = median_of(ry.data(), ry.size());

    f.y = rt::Matrix::Zero(1, n);
    for (rt::Index i = 0; i < k; ++i) {
        f.y(0, 2 * i) = (dx[i] * f.t3 - f.t4 * dy[i]) + f.t1;
        f.y(0, 2 * i + 1) = (dx[i] * f.t4 + f.t3 * dy[i]) + f.t2;
    }
    if (n > 0) f.y(0, n - 1) = rt::at(data, n);
    return f;
}

rt::Matrix rftra(const rt::Matrix& data, const rt::Matrix& target) {
    RftraFit f = rftra_fit(data, target);
    rt::echo_named("scale", [&] { return f.scale; });
    rt::echo_value([&] { return rt::Matrix{{f.t1, f.t2, f.t3, f.t4}}; });
    return std::move(f.y);
}

}  // namespace core
