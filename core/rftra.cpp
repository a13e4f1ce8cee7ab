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

// Copies the n keys at from to `to`, those for which first(key) holds from
// the front and the others from the back, without a branch on first(key);
// returns how many hold.
template <class First>
std::size_t split_keys(const double* from, std::size_t n, double* to, First first) {
    std::size_t low = 0, high = n;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = from[i];
        const std::size_t goes_first = first(t);
        to[low] = t;
        to[high - 1] = t;
        low += goes_first;
        high -= 1 - goes_first;
    }
    return low;
}

// The keys of ranks nth - 1 (when lower is asked for) and nth, from 0, among
// the n finite keys at keys, which stay as they are; room holds 2n keys. The keys are split
// about a pivot into a second place, those below it first, without a
// branch on a comparison: the comparisons of a median's selection are as
// good as random, and mispredicted branches would cost more than the
// comparisons themselves.
struct MiddleKeys {
    double lower, upper;
};

MiddleKeys middle_keys(const double* keys, std::size_t n, std::size_t nth, bool lower, double* room) {
    const double* from = keys;
    double* places[2] = {room, room + n};
    int next = 0;
    // The largest key known to rank below every key still in play.
    double below = -std::numeric_limits<double>::infinity();
    while (n > 2) {
        const double a = from[0], b = from[n / 2], c = from[n - 1];
        const double pivot = std::max(std::min(a, b), std::min(std::max(a, b), c));
        double* to = places[next];
        next ^= 1;
        std::size_t low = split_keys(from, n, to, [pivot](double t) { return t < pivot; });
        if (nth < low) {
            from = to;
            n = low;
            continue;
        }
        if (low == 0) {
            // The pivot is the least key: the keys equal to it go first.
            const double* split = to;
            to = places[next];
            next ^= 1;
            low = split_keys(split, n, to, [pivot](double t) { return !(pivot < t); });
            if (nth < low) return {nth > 0 ? pivot : below, pivot};
            below = pivot;
        } else if (lower) {
            below = std::max(below, *std::max_element(to, to + low));
        }
        from = to + low;
        n -= low;
        nth -= low;
    }
    const double least = n == 1 ? from[0] : std::min(from[0], from[1]);
    const double most = n == 1 ? from[0] : std::max(from[0], from[1]);
    return nth == 0 ? MiddleKeys{below, least} : MiddleKeys{least, most};
}

// Room for the medians of one fit's lists.
struct MedianRoom {
    std::vector<double> keys;         // two lists' worth
    std::vector<std::size_t> picked;  // positions in a list
    std::vector<double> values;
};

// The median of the k - 1 values of landmark r's list, exactly the median of
// all their values, whose keys (ordering the values as the values would be
// ordered but for rounding) are keys[0, k - 1), entry c for the other
// landmark c (c < r) or c + 1; value(r, other) computes one. Only the entries
// whose keys lie within tol of the middle keys have their values computed:
// rounding can order values against their keys only between entries whose
// keys are that close, and entries further below or above the middle stay
// there. A list with a key that is not finite, or one that exact(key) says its
// value may not follow, has every value computed, as has a list too short to
// gain.
template <class Value, class Exact>
double median_by_key(const double* keys, std::size_t r, std::size_t n, double tol, MedianRoom& room, Value value,
                     Exact exact) {
    const auto other = [r](std::size_t c) { return c < r ? c : c + 1; };
    std::vector<double>& values = room.values;
    values.clear();
    const bool keyed =
        n > 8 && std::all_of(keys, keys + n, [&](double key) { return std::isfinite(key) && exact(key); });
    if (!keyed) {
        for (std::size_t c = 0; c < n; ++c) values.push_back(value(r, other(c)));
        return median_of(values.data(), values.size());
    }
    room.keys.resize(2 * n);
    room.picked.resize(n);
    const std::size_t mid = n / 2;
    const MiddleKeys m = middle_keys(keys, n, mid, n % 2 == 0, room.keys.data());
    const double lo = n % 2 == 0 ? m.lower : m.upper, hi = m.upper;
    const double band = tol * std::max({1.0, std::abs(lo), std::abs(hi)});
    const double low = lo - band, high = hi + band;
    // The entries in the band, gathered without a branch on their keys.
    std::size_t below = 0, inside = 0;
    for (std::size_t c = 0; c < n; ++c) {
        const double key = keys[c];
        const std::size_t under = key < low;
        below += under;
        room.picked[inside] = c;
        inside += static_cast<std::size_t>(key <= high) - under;
    }
    for (std::size_t i = 0; i < inside; ++i) values.push_back(value(r, other(room.picked[i])));
    std::sort(values.begin(), values.end(), LessNanLast{});
    const std::size_t at = mid - below;  // the middle entries lie in the band
    if (n % 2 == 1) return values[at];
    return (values[at - 1] + values[at]) / 2;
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

    // Each pair of landmarks once: its distance ratio, and the key of its
    // angle difference from the cross and dot products of its data and
    // target vectors (the same either way round). Row i of the key tables
    // holds landmark i's list: the pairs with landmarks 0 .. i-1, then those
    // with i+1 .. k-1.
    const std::size_t kk = static_cast<std::size_t>(k);
    const std::size_t width = kk > 1 ? kk - 1 : 0;
    std::vector<double> ratio(kk * kk), scale_keys(kk * width), angle_keys(kk * width);
    for (std::size_t i = 0; i < kk; ++i) {
        for (std::size_t j = i + 1; j < kk; ++j) {
            const double ddx = dx[i] - dx[j], ddy = dy[i] - dy[j];
            const double tdx = tx[i] - tx[j], tdy = ty[i] - ty[j];
            const double r = (ddx * ddx + ddy * ddy) / (tdx * tdx + tdy * tdy);
            const double cross = tdx * ddy - tdy * ddx, dot = tdx * ddx + tdy * ddy;
            // A key stands for the angle only where both segments have a
            // length and the products are finite.
            const bool proper = std::isfinite(cross) && std::isfinite(dot) && (cross != 0 || dot != 0);
            const double key = proper ? angle_key(cross, dot) : std::numeric_limits<double>::quiet_NaN();
            ratio[i * kk + j] = r;
            ratio[j * kk + i] = r;
            scale_keys[i * width + j - 1] = -r;
            scale_keys[j * width + i] = -r;
            angle_keys[i * width + j - 1] = key;
            angle_keys[j * width + i] = key;
        }
    }
    // The scale of a pair is its ratio to the power -0.5 (the same either way
    // round), which falls as the ratio grows; its angle, in landmark i's list,
    // is the direction of the data segment from landmark j to i less that of
    // the target segment, brought into (-pi, pi].
    const auto scale_of = [&](std::size_t i, std::size_t j) { return std::pow(ratio[i * kk + j], -0.5); };
    const auto angle_of = [&](std::size_t i, std::size_t j) {
        return wrap_angle(std::atan2(dy[i] - dy[j], dx[i] - dx[j]) - std::atan2(ty[i] - ty[j], tx[i] - tx[j]));
    };
    // Near a half turn the wrap may put the value at either end, so such a
    // list computes every value.
    const auto away_from_half_turn = [](double key) { return std::abs(key) < 2 - 1e-6; };
    const auto any_key = [](double) { return true; };

    RftraFit f;
    std::vector<double> landmark_values(kk);
    MedianRoom room;
    room.values.reserve(width);
    for (std::size_t i = 0; i < kk; ++i)
        landmark_values[i] = median_by_key(&scale_keys[i * width], i, width, key_tolerance, room, scale_of, any_key);
    f.scale = median_of(landmark_values.data(), landmark_values.size());
    for (std::size_t i = 0; i < kk; ++i)
        landmark_values[i] =
            median_by_key(&angle_keys[i * width], i, width, key_tolerance, room, angle_of, away_from_half_turn);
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
