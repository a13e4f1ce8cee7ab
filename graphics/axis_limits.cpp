/*
 * Works out the limits and ticks an axes shows. find_step searches 1-2-5 steps upward until the
 * range, rounded outward to multiples of the step, spans at most ten intervals. tick_step,
 * round_outward and ticks all use that one search, and steppable guards each of them, so widths
 * that overflow or underflow are returned unchanged or give no ticks. current_limits keeps manual
 * limits as stored and fills automatic ones from the rounded data bounds, then equalize widens
 * them for equal axes; picture_limits equalizes again for a given picture size.
 */
#include "graphics/axis_limits.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "graphics/objects.hpp"

namespace rt {

namespace {

constexpr int max_intervals = 10;
constexpr double slack = 1e-9;  // ratios within this of a whole number count as whole

// A 1-2-5 step as mantissa x 10^exponent, so multiples come out as exactly as
// decimal numbers allow (k * 1 / 10 rather than k * 0.1).
struct Step {
    int mantissa = 1;
    int exponent = 0;
    double value() const { return scaled(1); }
    // The integer mantissa is multiplied first, then divided by a power of ten for negative
    // exponents: mantissa 1, exponent -1, k 3 gives 3 / 10 = 0.3 rather than 3 * 0.1.
    double scaled(double k) const {
        double m = k * mantissa;
        return exponent >= 0 ? m * std::pow(10.0, exponent) : m / std::pow(10.0, -exponent);
    }
};

Step find_step(double lo, double hi) {
    double range = hi - lo;
    Step s;
    // The search starts a decade below range/10 and only moves upward. For lo 0, hi 7 it tries
    // 0.01, 0.02, 0.05, 0.1, 0.2 and 0.5, which give too many intervals, and returns 1, which
    // gives 7 intervals.
    s.exponent = static_cast<int>(std::floor(std::log10(range / max_intervals))) - 1;
    static const int mantissas[] = {1, 2, 5};
    // This caps the search at 40 decades; past that the step last reached is returned.
    for (int guard = 0; guard < 40; ++guard) {
        for (int m : mantissas) {
            s.mantissa = m;
            double v = s.value();
            // slack stops a ratio such as 2.9999999999 from being rounded outward to an extra
            // interval.
            double k_lo = std::floor(lo / v + slack);
            double k_hi = std::ceil(hi / v - slack);
            if (k_hi - k_lo <= max_intervals) return s;
        }
        ++s.exponent;
    }
    return s;
}

void extend(double v, double& lo, double& hi) {
    // NaN and Inf never widen the bounds.
    if (!std::isfinite(v)) return;
    if (v < lo) lo = v;
    if (v > hi) hi = v;
}

}  // namespace

// Ranges whose steps cannot be expressed in doubles (an overflowing width, a
// width below the smallest normal numbers) are left as they are.
bool steppable(double lo, double hi) {
    double range = hi - lo;
    // The width per tick, divided by a further 100, must stay far above the smallest normal
    // double.
    return range > 0 && std::isfinite(range) && range / max_intervals / 100 > std::numeric_limits<double>::min() * 1e20;
}

double tick_step(double lo, double hi) {
    // Without a usable step, the width itself serves as the step when it is positive and finite;
    // otherwise the step is 1.
    if (!steppable(lo, hi)) return hi > lo && std::isfinite(hi - lo) ? hi - lo : 1;
    return find_step(lo, hi).value();
}

std::pair<double, double> round_outward(double lo, double hi) {
    // This also catches NaN ends. For example, 5..5 gives [4 6], and 1e8..1e8 gives d = 100.
    if (!(hi > lo)) {
        // v - 1 .. v + 1, widened for values so large that v + 1 is v.
        double d = std::max(1.0, std::abs(lo) * 1e-6);
        return {lo - d, hi + d};
    }
    if (!steppable(lo, hi)) return {lo, hi};
    Step s = find_step(lo, hi);
    double v = s.value();
    // For lo 0.3, hi 6.8: step 0.5 needs 14 intervals, step 1 needs 7, so the result is [0 7].
    return {s.scaled(std::floor(lo / v + slack)), s.scaled(std::ceil(hi / v - slack))};
}

std::vector<double> ticks(double lo, double hi) {
    std::vector<double> out;
    if (!steppable(lo, hi)) return out;
    Step s = find_step(lo, hi);
    double v = s.value();
    // The first tick is the first multiple at or above lo. A last tick just past hi by rounding is
    // still kept.
    for (double k = std::ceil(lo / v - slack); s.scaled(k) <= hi + slack * v; k += 1) out.push_back(s.scaled(k));
    return out;
}

std::optional<Limits> data_bounds(Handle axes) {
    const GraphicsStore& g = graphics();
    const double inf = std::numeric_limits<double>::infinity();
    double xlo = inf, xhi = -inf, ylo = inf, yhi = -inf;
    for (Handle c : g.axes(axes).children) {
        if (const auto l = g.line_view(c)) {
            for (double v : l->x) extend(v, xlo, xhi);
            for (double v : l->y) extend(v, ylo, yhi);
        } else if (g.type(c) == ObjectType::Patch) {
            for (const auto& f : g.patch(c).faces) {
                for (double v : f.x) extend(v, xlo, xhi);
                for (double v : f.y) extend(v, ylo, yhi);
            }
        }
    }
    // A bound stays inverted only when that axis saw no finite value.
    if (xlo > xhi || ylo > yhi) return std::nullopt;
    return Limits{xlo, xhi, ylo, yhi};
}

Limits equalize(const Limits& l, double width_px, double height_px) {
    double dx = l.xmax - l.xmin, dy = l.ymax - l.ymin;
    if (!(width_px > 0) || !(height_px > 0) || !(dx > 0) || !(dy > 0)) return l;
    Limits out = l;
    // The axis with more data units per pixel keeps its range. For dx = dy = 10 in a 560 x 420
    // box, y wins, and x becomes its centre ± 10/420*560/2 ≈ ±6.67.
    if (dx / width_px >= dy / height_px) {
        double half = dx / width_px * height_px / 2;
        double c = (l.ymin + l.ymax) / 2;
        out.ymin = c - half;
        out.ymax = c + half;
    } else {
        double half = dy / height_px * width_px / 2;
        double c = (l.xmin + l.xmax) / 2;
        out.xmin = c - half;
        out.xmax = c + half;
    }
    // Ranges too wide to widen in doubles stay as they are.
    if (!std::isfinite(out.xmin) || !std::isfinite(out.xmax) || !std::isfinite(out.ymin) || !std::isfinite(out.ymax))
        return l;
    return out;
}

std::pair<double, double> axes_box_pixels(Handle axes) {
    const GraphicsStore& g = graphics();
    const AxesObject& ax = g.axes(axes);
    // A fixed box, or a size that is zero, negative or NaN, uses 560 x 420.
    if (g.fixed_axes_box() || !(ax.position.width > 0) || !(ax.position.height > 0)) return {560, 420};
    return {ax.position.width, ax.position.height};
}

Limits current_limits(Handle axes) {
    const AxesObject& ax = graphics().axes(axes);
    bool xauto = ax.xlim_mode == LimitMode::Auto, yauto = ax.ylim_mode == LimitMode::Auto;
    Limits l{ax.xlim[0], ax.xlim[1], ax.ylim[0], ax.ylim[1]};
    if (xauto || yauto) {
        Limits data{0, 1, 0, 1};
        if (auto b = data_bounds(axes)) {
            auto [x0, x1] = round_outward(b->xmin, b->xmax);
            auto [y0, y1] = round_outward(b->ymin, b->ymax);
            data = {x0, x1, y0, y1};
        }
        if (xauto) l.xmin = data.xmin, l.xmax = data.xmax;
        if (yauto) l.ymin = data.ymin, l.ymax = data.ymax;
        // Only the automatic axes take the equalized values; manual limits are left as set.
        if (ax.equal) {
            auto [w, h] = axes_box_pixels(axes);
            Limits e = equalize(l, w, h);
            if (xauto) l.xmin = e.xmin, l.xmax = e.xmax;
            if (yauto) l.ymin = e.ymin, l.ymax = e.ymax;
        }
    }
    return l;
}

Limits picture_limits(Handle axes, double width_px, double height_px) {
    const Limits shown = current_limits(axes);
    // Equal axes are equalized again for the picture's own box, even when their limits are manual.
    return graphics().axes(axes).equal ? equalize(shown, width_px, height_px) : shown;
}

}  // namespace rt
