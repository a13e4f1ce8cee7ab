/*
 * Builds a consensus configuration from rows of landmark configurations and returns it with the
 * fitted rows. Each row is normalised and then, pass after pass, fitted onto the current
 * reference, by rotation only or by a full fit. After each pass the reference is replaced by the
 * scaled column mean, until its change falls below a threshold. Both the reference and the
 * specimens are then turned by one principal-axis angle. The transposed matrix t holds the
 * specimens throughout and is changed in place, so each pass fits the result of the previous one.
 */
#include "stats/getconsensuspca.hpp"

#include <algorithm>
#include <cmath>
#include <vector>
#include <numbers>

#include "core/geometry.hpp"
#include "runtime/error.hpp"
#include "stats/procrustes_steps.hpp"

namespace stats {

namespace {

enum class Fit { rotation, full };

ConsensusPca consensus(const rt::Matrix& input, Fit fit) {
    const rt::Index n = input.rows(), m = input.cols();
    const rt::Index k = detail::landmark_count(input);
    // An empty input throws, because the first row seeds the reference.
    if (n == 0) rt::errors::index_out_of_range();  // no first row to start from
    // The specimens as columns, each one's values together.
    rt::Matrix t = input.transpose();
    for (rt::Index i = 0; i < n; ++i) detail::normalise(t.col(i).data(), 1, k);

    // Rotation compares the root of the change against a fixed bound. The full fit compares the
    // squared change against a bound that grows with m - 1; for example, m = 21 gives ten times
    // the base value.
    const double threshold = fit == Fit::rotation ? 7.450580596923829e-10
                                                  : 1.4901161193847656e-08 * static_cast<double>(m - 1) / 2;
    rt::Matrix xref = t.col(0).transpose();
    rt::Matrix xrefold(1, m);
    std::vector<double> sums(static_cast<std::size_t>(m));
    // Starting xd at 1 forces at least one pass.
    double xd = 1;
    while (xd > threshold) {
        for (rt::Index i = 0; i < n; ++i) {
            if (fit == Fit::rotation)
                detail::rotate_onto(t.col(i).data(), 1, xref.data(), k);
            else
                detail::full_fit_onto(t.col(i).data(), 1, xref.data(), k);
        }
        xrefold = xref;
        // The column mean, each column summed in row order.
        std::fill(sums.begin(), sums.end(), 0.0);
        for (rt::Index i = 0; i < n; ++i) {
            const double* v = t.col(i).data();
            for (rt::Index j = 0; j < m; ++j) sums[static_cast<std::size_t>(j)] += v[j];
        }
        for (rt::Index j = 0; j < m; ++j) xref(0, j) = sums[static_cast<std::size_t>(j)] / static_cast<double>(n);
        double scale;
        // Rotation scales by the root sum of squares of the first m - 1 values, while the full fit
        // uses centsize. All m values are divided, the last one included.
        if (fit == Fit::rotation) {
            double ss = 0;
            for (rt::Index j = 0; j < m - 1; ++j) ss += xref(0, j) * xref(0, j);
            scale = std::sqrt(ss);
        } else {
            scale = core::centsize(xref)(0, 0);
        }
        for (rt::Index j = 0; j < m; ++j) xref(0, j) /= scale;
        double change = 0;
        // The last column is left out of the change measure.
        for (rt::Index j = 0; j < m - 1; ++j) {
            const double d = xref(0, j) - xrefold(0, j);
            change += d * d;
        }
        xd = fit == Fit::rotation ? std::sqrt(change) : change;
    }

    double theta = detail::principal_axis_angle(xref, k);
    if (fit == Fit::rotation) theta = theta - 1.5707963267948966;
    const double c = std::cos(theta), s = std::sin(theta);
    // The reference and every specimen are turned by the same cosine and sine.
    detail::turn_row(xref, 0, k, c, s);
    for (rt::Index i = 0; i < n; ++i) detail::turn(t.col(i).data(), 1, k, c, s);
    // The reference's last value is overwritten only after the loop has converged.
    xref(0, m - 1) = 999;
    return {xref, t.transpose()};
}

}  // namespace

ConsensusPca getconsensuspca(const rt::Matrix& x) {
    return consensus(x, Fit::rotation);
}

ConsensusPca getconsensuspcafull(const rt::Matrix& x) {
    return consensus(x, Fit::full);
}

}  // namespace stats
