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

// One entry of a landmark's list: a key that orders the entries as their
// values would be ordered but for rounding, and the entry it came from.
struct Entry {
    double key;
    std::uint32_t entry;
};

// The median of the values of the n entries at e (reordered), exactly the
// median of all their values; value(entry) computes one. Only the entries
// whose keys lie within tol of the middle keys have their values computed:
// rounding can order values against their keys only between entries whose
// keys are that close, and entries further below or above the middle stay
// there. A list with a key that is not finite, or one that exact(key) says
// its value may not follow, has every value computed, as has a list too short to gain.
template <class Value, class Exact>
double median_by_key(Entry* e, std::size_t n, double tol, std::vector<double>& buffer, Value value, Exact exact) {
    buffer.clear();
    const bool keyed = n > 8 && std::all_of(e, e + n, [&](const Entry& x) { return std::isfinite(x.key) && exact(x.key); });
    if (!keyed) {
        for (std::size_t i = 0; i < n; ++i) buffer.push_back(value(e[i].entry));
        return median_of(buffer.data(), buffer.size());
    }
    Entry* mid = e + n / 2;
    std::nth_element(e, mid, e + n, [](const Entry& a, const Entry& b) { return a.key < b.key; });
    double lo = mid->key;
    const double hi = mid->key;
    if (n % 2 == 0)
        lo = std::max_element(e, mid, [](const Entry& a, const Entry& b) { return a.key < b.key; })->key;
    const double band = tol * std::max({1.0, std::abs(lo), std::abs(hi)});
    std::size_t below = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (e[i].key < lo - band)
            ++below;
        else if (e[i].key <= hi + band)
            buffer.push_back(value(e[i].entry));
    }
    std::sort(buffer.begin(), buffer.end(), LessNanLast{});
    const std::size_t at = n / 2 - below;  // the middle entries lie in the band
    if (n % 2 == 1) return buffer[at];
    return (buffer[at - 1] + buffer[at]) / 2;
}

// A key for the angle atan2(c, d), for c and d not both 0: from -2 to 2,
// growing with the angle.
double angle_key(double c, double d) {
    const double k = 1 - d / (std::abs(c) + std::abs(d));
    return c >= 0 ? k : -k;
}

// Keys this close to the relative rounding of the values are taken as equal.
constexpr double key_tolerance = 1e-9;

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

    // Each pair of landmarks once: its distance ratio, and the cross and dot
    // products of its data and target vectors, which give the key of its
    // angle difference (the same either way round).
    const std::size_t pairs = static_cast<std::size_t>(k) * static_cast<std::size_t>(k > 0 ? k - 1 : 0) / 2;
    std::vector<double> ratio(pairs), cross(pairs), dot(pairs);
    std::vector<std::uint32_t> first(pairs), second(pairs);
    for (rt::Index i = 0, p = 0; i < k; ++i) {
        for (rt::Index j = i + 1; j < k; ++j, ++p) {
            const double ddx = dx[i] - dx[j], ddy = dy[i] - dy[j];
            const double tdx = tx[i] - tx[j], tdy = ty[i] - ty[j];
            ratio[p] = (ddx * ddx + ddy * ddy) / (tdx * tdx + tdy * tdy);
            cross[p] = tdx * ddy - tdy * ddx;
            dot[p] = tdx * ddx + tdy * ddy;
            first[p] = static_cast<std::uint32_t>(i);
            second[p] = static_cast<std::uint32_t>(j);
        }
    }
    // Entry p of a list is pair p from its first landmark to its second,
    // entry pairs + p the same pair from the second to the first. The scale
    // of a pair is its ratio to the power -0.5 (the same either way round),
    // which falls as the ratio grows; its angle is the direction of the data
    // segment less that of the target segment, brought into (-pi, pi].
    const auto pair_of = [&](std::uint32_t e) { return e < pairs ? e : e - static_cast<std::uint32_t>(pairs); };
    const auto scale_of = [&](std::uint32_t e) { return std::pow(ratio[pair_of(e)], -0.5); };
    const auto angle_of = [&](std::uint32_t e) {
        const std::uint32_t p = pair_of(e);
        const std::uint32_t i = e < pairs ? first[p] : second[p], j = e < pairs ? second[p] : first[p];
        return wrap_angle(std::atan2(dy[i] - dy[j], dx[i] - dx[j]) - std::atan2(ty[i] - ty[j], tx[i] - tx[j]));
    };
    // A key stands for the angle only where both segments have a length and
    // the products are finite; near a half turn the wrap may put the value at
    // either end, so such a list computes every value.
    const auto angle_key_of = [&](std::size_t p) {
        const bool proper = std::isfinite(cross[p]) && std::isfinite(dot[p]) && (cross[p] != 0 || dot[p] != 0);
        return proper ? angle_key(cross[p], dot[p]) : std::numeric_limits<double>::quiet_NaN();
    };
    const auto away_from_half_turn = [](double key) { return std::abs(key) < 2 - 1e-6; };
    const auto any_key = [](double) { return true; };

    // Row i holds the k-1 entries of landmark i's pairs.
    const std::size_t width = k > 1 ? static_cast<std::size_t>(k - 1) : 0;
    std::vector<Entry> scales(static_cast<std::size_t>(k) * width), angles(scales.size());
    std::vector<std::size_t> filled(static_cast<std::size_t>(k), 0);
    for (std::size_t p = 0; p < pairs; ++p) {
        const double key = angle_key_of(p);
        for (const auto& [landmark, e] : {std::pair{first[p], p}, std::pair{second[p], pairs + p}}) {
            const std::size_t at = landmark * width + filled[landmark]++;
            scales[at] = {-ratio[p], static_cast<std::uint32_t>(e)};
            angles[at] = {key, static_cast<std::uint32_t>(e)};
        }
    }

    RftraFit f;
    std::vector<double> landmark_values(k), buffer;
    buffer.reserve(width);
    for (rt::Index i = 0; i < k; ++i)
        landmark_values[i] =
            median_by_key(&scales[static_cast<std::size_t>(i) * width], width, key_tolerance, buffer, scale_of, any_key);
    f.scale = median_of(landmark_values.data(), landmark_values.size());
    for (rt::Index i = 0; i < k; ++i)
        landmark_values[i] = median_by_key(&angles[static_cast<std::size_t>(i) * width], width, key_tolerance, buffer,
                                           angle_of, away_from_half_turn);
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
