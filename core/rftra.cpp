#include "core/rftra.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>
#include "runtime/echo.hpp"
#include "runtime/error.hpp"

namespace core {

namespace {

// Ascending with NaN after every number (a function object, so that the
// selections below compare inline).
struct LessNanLast {
    bool operator()(double a, double b) const { return !std::isnan(a) && (std::isnan(b) || a < b); }
};

// The runtime's median of the n values at v, which it reorders: the middle
// value, or the mean of the two middle values; NaN counts as the largest.
// No values give NaN.
double median_of(double* v, std::size_t n) {
    if (n == 0) return std::numeric_limits<double>::quiet_NaN();
    double* mid = v + n / 2;
    std::nth_element(v, mid, v + n, LessNanLast{});
    if (n % 2 == 1) return *mid;
    const double below = *std::max_element(v, mid, LessNanLast{});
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

// One entry of a landmark's list: a key that orders the entries as their
// values would be ordered, and the pair it came from. The medians are found
// on the keys; only the one or two middle entries need their value.
struct Entry {
    double key;
    std::uint32_t pair;
};

struct KeyLess {
    bool operator()(const Entry& a, const Entry& b) const { return LessNanLast{}(a.key, b.key); }
};

// The median of the values of the n entries at e (reordered), value(pair)
// giving an entry's value, which must not decrease as its key grows. With no
// NaN key (the common case) the keys compare as plain numbers.
template <class Value>
double median_by_key(Entry* e, std::size_t n, bool nan_keys, Value value) {
    if (n == 0) return std::numeric_limits<double>::quiet_NaN();
    Entry* mid = e + n / 2;
    const auto plain = [](const Entry& a, const Entry& b) { return a.key < b.key; };
    if (nan_keys)
        std::nth_element(e, mid, e + n, KeyLess{});
    else
        std::nth_element(e, mid, e + n, plain);
    if (n % 2 == 1) return value(mid->pair);
    const Entry* below = std::max_element(e, mid, KeyLess{});
    return (value(below->pair) + value(mid->pair)) / 2;
}

// A key for the angle atan2(c, d) brought into (-pi, pi], for c and d not
// both 0: from -2 to 2, growing with the angle (the angle -pi, which the
// wrap turns into pi, gets 2 as pi does).
double angle_key(double c, double d) {
    const double k = 1 - d / (std::abs(c) + std::abs(d));
    return c >= 0 ? k : -k;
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

    // Each pair of landmarks once: its distance ratio and the cross and dot
    // products of its data and target vectors, whose arctangent is the
    // pair's angle difference (the same value taken either way round).
    const std::size_t pairs = static_cast<std::size_t>(k) * static_cast<std::size_t>(k > 0 ? k - 1 : 0) / 2;
    std::vector<double> ratio(pairs), cross(pairs), dot(pairs);
    std::vector<std::uint32_t> first(pairs), second(pairs);
    bool proper = true;  // every vector nonzero and every product finite
    for (rt::Index i = 0, p = 0; i < k; ++i) {
        for (rt::Index j = i + 1; j < k; ++j, ++p) {
            const double ddx = dx[i] - dx[j], ddy = dy[i] - dy[j];
            const double tdx = tx[i] - tx[j], tdy = ty[i] - ty[j];
            ratio[p] = (ddx * ddx + ddy * ddy) / (tdx * tdx + tdy * tdy);
            cross[p] = tdx * ddy - tdy * ddx;
            dot[p] = tdx * ddx + tdy * ddy;
            first[p] = static_cast<std::uint32_t>(i);
            second[p] = static_cast<std::uint32_t>(j);
            proper = proper && (ddx != 0 || ddy != 0) && (tdx != 0 || tdy != 0) && std::isfinite(cross[p]) &&
                     std::isfinite(dot[p]) && (cross[p] != 0 || dot[p] != 0);
        }
    }
    // The pair's scale: the ratio of squared distances to the power -0.5,
    // which falls as the ratio grows (its key is the ratio negated). With
    // every vector proper, the key of an angle orders the pairs as their
    // arctangents do, and only the middle ones are computed.
    const auto scale_of = [&](std::uint32_t p) { return 1 / std::sqrt(ratio[p]); };
    // Otherwise every angle is formed, the pair taken either way round:
    // entry p from landmark i to j, entry pairs + p from j to i.
    std::vector<double> angle;
    if (!proper) {
        angle.resize(2 * pairs);
        for (std::size_t p = 0; p < pairs; ++p) {
            const double ddx = dx[first[p]] - dx[second[p]], ddy = dy[first[p]] - dy[second[p]];
            const double tdx = tx[first[p]] - tx[second[p]], tdy = ty[first[p]] - ty[second[p]];
            angle[p] = angle_between(ddx, ddy, tdx, tdy);
            angle[pairs + p] = angle_between(-ddx, -ddy, -tdx, -tdy);
        }
    }
    const auto angle_of = [&](std::uint32_t e) { return proper ? wrap_angle(std::atan2(cross[e], dot[e])) : angle[e]; };

    // Row i holds the k-1 entries of landmark i's pairs.
    const std::size_t width = k > 1 ? static_cast<std::size_t>(k - 1) : 0;
    std::vector<Entry> scales(static_cast<std::size_t>(k) * width), angles(scales.size());
    std::vector<std::size_t> filled(static_cast<std::size_t>(k), 0);
    for (std::size_t p = 0; p < pairs; ++p) {
        const auto pair = static_cast<std::uint32_t>(p);
        const auto reversed = static_cast<std::uint32_t>(proper ? p : pairs + p);
        for (const auto& [landmark, e] : {std::pair{first[p], pair}, std::pair{second[p], reversed}}) {
            const std::size_t at = landmark * width + filled[landmark]++;
            scales[at] = {-ratio[p], pair};
            angles[at] = {proper ? angle_key(cross[p], dot[p]) : angle[e], e};
        }
    }

    const auto any_nan = [](const std::vector<Entry>& v) {
        return std::any_of(v.begin(), v.end(), [](const Entry& e) { return std::isnan(e.key); });
    };
    const bool nan_scales = any_nan(scales), nan_angles = any_nan(angles);
    RftraFit f;
    std::vector<double> landmark_values(k);
    for (rt::Index i = 0; i < k; ++i)
        landmark_values[i] = median_by_key(&scales[static_cast<std::size_t>(i) * width], width, nan_scales, scale_of);
    f.scale = median_of(landmark_values.data(), landmark_values.size());
    for (rt::Index i = 0; i < k; ++i)
        landmark_values[i] = median_by_key(&angles[static_cast<std::size_t>(i) * width], width, nan_angles, angle_of);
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
