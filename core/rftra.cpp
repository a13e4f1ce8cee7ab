#include "core/rftra.hpp"

#include <cmath>
#include <numbers>
#include <vector>
#include "core/console_echo.hpp"
#include "runtime/error.hpp"

namespace core {

namespace {

double median_of(const std::vector<double>& v) {
    rt::Matrix row(1, static_cast<rt::Index>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) row(0, static_cast<rt::Index>(i)) = v[i];
    return rt::median(row)(0, 0);
}

// An angle difference of two directions, anywhere in (-2pi, 2pi], brought into
// (-pi, pi]. Without this, a difference that straddles the cut of atan2 lands
// near +-2pi, drags the median, and the fit comes back turned by half a turn.
double wrap_angle(double d) {
    constexpr double pi = std::numbers::pi;
    if (d > pi) return d - 2 * pi;
    if (d <= -pi) return d + 2 * pi;
    return d;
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
    std::vector<double> pair_values;
    std::vector<double> landmark_values(k);

    for (rt::Index i = 0; i < k; ++i) {
        pair_values.clear();
        for (rt::Index j = 0; j < k; ++j) {
            if (j == i) continue;
            const double ddx = dx[i] - dx[j], ddy = dy[i] - dy[j];
            const double tdx = tx[i] - tx[j], tdy = ty[i] - ty[j];
            const double ratio = (ddx * ddx + ddy * ddy) / (tdx * tdx + tdy * tdy);
            pair_values.push_back(std::pow(ratio, -0.5));
        }
        landmark_values[i] = median_of(pair_values);
    }
    f.scale = median_of(landmark_values);

    for (rt::Index i = 0; i < k; ++i) {
        pair_values.clear();
        for (rt::Index j = 0; j < k; ++j) {
            if (j == i) continue;
            const double d = std::atan2(dy[i] - dy[j], dx[i] - dx[j]) -
                             std::atan2(ty[i] - ty[j], tx[i] - tx[j]);
            pair_values.push_back(wrap_angle(d));
        }
        landmark_values[i] = median_of(pair_values);
    }
    f.rotangle = median_of(landmark_values);

    f.t3 = f.scale * std::cos(f.rotangle);
    f.t4 = -f.scale * std::sin(f.rotangle);

    std::vector<double> rx(k), ry(k);
    for (rt::Index i = 0; i < k; ++i) {
        rx[i] = (tx[i] - f.t3 * dx[i]) + f.t4 * dy[i];
        ry[i] = (ty[i] - f.t4 * dx[i]) - f.t3 * dy[i];
    }
    f.t1 = median_of(rx);
    f.t2 = median_of(ry);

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
    detail::echo_named("scale", rt::scalar(f.scale));
    rt::Matrix t(1, 4);
    t << f.t1, f.t2, f.t3, f.t4;
    detail::echo_unnamed(t);
    return std::move(f.y);
}

}  // namespace core
