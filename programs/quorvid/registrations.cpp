/*
 * Rewrites configuration matrices whose rows are specimens, with an x,y pair per landmark and
 * often a trailing size value. baseregcs and prcbase turn landmark numbers into columns through
 * x_column, so a bad number throws before any row is touched. baseregcs registers on a baseline,
 * brccs and pcaalign rescale or rotate each row, and sortsize reorders whole rows by their last
 * value. Every function reads its input and returns a new matrix, sharing only the angle
 * constants. The echo calls only receive values computed for them.
 */
#include "programs/quorvid/registrations.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "core/geometry.hpp"
#include "runtime/echo.hpp"

namespace quorvid {

namespace {

// kPi and kHalfPi are also used as turn amounts; kDegrees only converts the echoed angles to
// degrees.
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kDegrees = 180 / kPi;

// 0-based column of the x coordinate of landmark number b (checked).
rt::Index x_column(double b, rt::Index k) { return 2 * (rt::checked_index(b, k) - 1); }

}  // namespace

// The baseline columns are computed before the empty check, so an out-of-range b1 or b2 throws
// even for a matrix with no rows.
rt::Matrix baseregcs(const rt::Matrix& x, double b1, double b2) {
    const rt::Index n = x.cols();
    const rt::Index k = n / 2;
    const rt::Index c1 = x_column(b1, k);
    const rt::Index c2 = x_column(b2, k);
    rt::Matrix y(x.rows(), n + 1);
    if (x.rows() == 0) return y;
    // Sizes come from the raw x before any row changes, so they keep the units read.
    y.col(n) = core::centsize(x).col(0);
    for (rt::Index i = 0; i < x.rows(); ++i) {
        auto r = y.row(i);
        r.head(n) = x.row(i);
        // b1's coordinates are copied first, because the translation loop overwrites them with 0.
        const double tx = r(c1), ty = r(c1 + 1);
        for (rt::Index j = 0; j < k; ++j) {
            r(2 * j) -= tx;
            r(2 * j + 1) -= ty;
        }
        const double length = std::sqrt(r(c2) * r(c2) + r(c2 + 1) * r(c2 + 1));
        // Only the n coordinate columns are divided; column n keeps its size. Example: b1 (2,3)
        // and b2 (2,5) give b2 at (0,2), then (0,1) after dividing by the length 2. theta =
        // -atan2(1,0) = -pi/2, and the turn sends b2 to (1,0).
        for (rt::Index j = 0; j < n; ++j) r(j) /= length;
        const double theta = -std::atan2(r(c2 + 1), r(c2));
        const double ct = std::cos(theta), st = std::sin(theta);
        for (rt::Index j = 0; j < k; ++j) {
            const double px = r(2 * j), py = r(2 * j + 1);
            r(2 * j) = px * ct - st * py;
            r(2 * j + 1) = py * ct + st * px;
        }
    }
    return y;
}

rt::Matrix brccs(const rt::Matrix& x) {
    rt::Matrix y = x;
    if (x.rows() == 0 || x.cols() == 0) return y;
    const rt::Matrix cs = core::centsize(x);
    for (rt::Index i = 0; i < x.rows(); ++i)
        for (rt::Index j = 0; j + 1 < x.cols(); ++j) y(i, j) = x(i, j) / cs(i, 0);
    return y;
}

rt::Matrix pcaalign(const rt::Matrix& reference) {
    rt::Matrix y = core::centerref(reference);
    const rt::Index k = y.cols() / 2;
    for (rt::Index i = 0; i < y.rows(); ++i) {
        double sxx = 0, syy = 0, sxy = 0;
        for (rt::Index j = 0; j < k; ++j) {
            const double px = y(i, 2 * j), py = y(i, 2 * j + 1);
            sxx += px * px;
            syy += py * py;
            sxy += px * py;
        }
        // Example: landmarks (2,1) and (-2,-1) give sxx 8, syy 2 and sxy 4, so theta =
        // 0.5*atan(-8/6), about -0.464. The turn lays both landmarks on the x axis, at (±2.236,
        // 0).
        const double theta = sxx - syy != 0 ? 0.5 * std::atan(-2 * sxy / (sxx - syy)) : 0.0;
        const double c = std::cos(theta), s = std::sin(theta);
        for (rt::Index j = 0; j < k; ++j) {
            const double px = y(i, 2 * j), py = y(i, 2 * j + 1);
            y(i, 2 * j) = px * c - py * s;
            y(i, 2 * j + 1) = px * s + py * c;
        }
    }
    return y;
}

rt::Matrix prcbase(const rt::Matrix& x, double b1, double b2, bool vertreq) {
    const rt::Index n = x.cols();
    const rt::Index k = n / 2;
    const rt::Index c1 = x_column(b1, k);
    const rt::Index c2 = x_column(b2, k);
    rt::Matrix y = x;
    for (rt::Index i = 0; i < x.rows(); ++i) {
        // Minus the angle of b2→b1; example b1 (0,0), b2 (0,1) gives theta = pi/2.
        double theta = -std::atan2(x(i, c1 + 1) - x(i, c2 + 1), x(i, c1) - x(i, c2));
        rt::echo_value([&] { return rt::scalar(theta * kDegrees); });
        if (theta < 0) theta += 6.283185307179586;
        rt::echo_named("ia", [&] { return rt::scalar(theta * kDegrees); });
        // The nearest quarter turn; strict tests take the smaller one at 45 degrees.
        double rtheta = 0;
        // The thresholds are 315, 225, 135 and 45 degrees; 90 degrees falls to kHalfPi.
        if (theta > 5.497787143782138)
            rtheta = 0;
        else if (theta > 3.9269908169872414)
            rtheta = 4.71238898038469;
        else if (theta > 2.356194490192345)
            rtheta = kPi;
        else if (theta > 0.7853981633974483)
            rtheta = kHalfPi;
        if (rtheta != 0) rt::echo_named("rtheta", [&] { return rt::scalar(rtheta); });
        rt::echo_value([&] { return rt::scalar(rtheta * kDegrees); });
        if (vertreq) {
            rtheta += kHalfPi;
            rt::echo_named("rtheta", [&] { return rt::scalar(rtheta); });
        }
        // The extra half turn points b1→b2 the right way. In the example, 3pi/2 sends b2 (0,1) to
        // (1,0).
        rtheta += kPi;
        rt::echo_named("fa", [&] { return rt::scalar(rtheta * kDegrees); });
        const double c = std::cos(rtheta), s = std::sin(rtheta);
        for (rt::Index j = 0; j < k; ++j) {
            const double px = x(i, 2 * j), py = x(i, 2 * j + 1);
            // Reading from x and writing to y keeps each pair's source values unchanged.
            y(i, 2 * j) = c * px + -s * py;
            y(i, 2 * j + 1) = s * px + c * py;
        }
    }
    return y;
}

rt::Matrix sortsize(const rt::Matrix& x) {
    const rt::Index m = x.rows();
    if (m < 2 || x.cols() == 0) return x;
    const rt::Index last = x.cols() - 1;
    std::vector<rt::Index> order(static_cast<std::size_t>(m));
    std::iota(order.begin(), order.end(), rt::Index{0});
    // An exchange of neighbours only when the later one is strictly smaller:
    // no comparison with NaN holds, so rows never pass a NaN size.
    auto segment_start = order.begin();
    for (auto it = order.begin(); it != order.end(); ++it) {
        // Each NaN row closes the segment before it, which is sorted alone, and the next segment
        // starts after it. Example: last values 3, NaN, 2, 1 end as 3, NaN, 1, 2.
        if (std::isnan(x(*it, last))) {
            std::stable_sort(segment_start, it, [&](rt::Index a, rt::Index b) { return x(a, last) < x(b, last); });
            segment_start = it + 1;
        }
    }
    std::stable_sort(segment_start, order.end(), [&](rt::Index a, rt::Index b) { return x(a, last) < x(b, last); });
    // Column by column: the matrices are stored by columns.
    rt::Matrix y(m, x.cols());
    for (rt::Index j = 0; j < x.cols(); ++j)
        for (rt::Index i = 0; i < m; ++i) y(i, j) = x(order[static_cast<std::size_t>(i)], j);
    return y;
}

}  // namespace quorvid
