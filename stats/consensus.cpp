#include "stats/consensus.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "core/geometry.hpp"
#include "core/procrustes.hpp"
#include "runtime/error.hpp"
#include "stats/procrustes_steps.hpp"

namespace stats {

namespace {

enum class Fit { rotation, full };

// The iteration on the sample t (a specimen per row), which it normalises
// (unless `normalised`) and fits in place. Returns the consensus form, turned onto its principal
// axes (999 in the cs slot); the specimens are turned with it when
// turn_specimens.
rt::Matrix consensus_of_rows(rt::Matrix& t, Fit fit, bool normalised, bool turn_specimens) {
    const rt::Index n = t.rows(), m = t.cols();
    const rt::Index k = detail::landmark_count(t);
    if (n == 0) rt::errors::index_out_of_range();  // no first specimen to start from
    if (!normalised) detail::normalise_rows(t);

    const double threshold =
        fit == Fit::rotation ? 7.450580596923829e-10 : 1.4901161193847656e-08 * static_cast<double>(m - 1) / 2;
    rt::Matrix xref = t.row(0);
    rt::Matrix xrefold(1, m);
    double xd = 1, before = 1;
    for (int sweep = 0; xd > threshold; ++sweep) {
        // Only the turns of rotation-only fits can go on by themselves.
        if (fit == Fit::rotation && core::detail::angles_pay(n, sweep, before, xd, threshold)) {
            core::detail::finish_by_angles(t, xref.data(), {threshold, true, true});
            break;
        }
        before = xd;
        if (fit == Fit::rotation)
            core::detail::turn_rows_onto(t, xref.data());
        else
            for (rt::Index i = 0; i < n; ++i) detail::full_fit_row_onto(t, i, xref, k);
        xrefold = xref;
        core::detail::column_means(t, xref.data());
        double scale;
        if (fit == Fit::rotation) {
            double ss = 0;
            for (rt::Index j = 0; j < m - 1; ++j) ss += xref(0, j) * xref(0, j);
            scale = std::sqrt(ss);
        } else {
            scale = core::centsize(xref)(0, 0);
        }
        for (rt::Index j = 0; j < m; ++j) xref(0, j) /= scale;
        double change = 0;
        for (rt::Index j = 0; j < m - 1; ++j) {
            const double d = xref(0, j) - xrefold(0, j);
            change += d * d;
        }
        xd = fit == Fit::rotation ? std::sqrt(change) : change;
    }

    double theta = detail::principal_axis_angle(xref, k);
    if (fit == Fit::rotation) theta = theta - 1.5707963267948966;
    const double c = std::cos(theta), s = std::sin(theta);
    detail::turn_row(xref, 0, k, c, s);
    if (turn_specimens)
        for (rt::Index i = 0; i < n; ++i) detail::turn_row(t, i, k, c, s);
    xref(0, m - 1) = 999;
    return xref;
}

ConsensusPca consensus(const rt::Matrix& input, Fit fit) {
    rt::Matrix t = input;
    rt::Matrix y = consensus_of_rows(t, fit, false, true);
    return {std::move(y), std::move(t)};
}

}  // namespace

ConsensusPca getconsensuspca(const rt::Matrix& x) { return consensus(x, Fit::rotation); }

ConsensusPca getconsensuspcafull(const rt::Matrix& x) { return consensus(x, Fit::full); }

namespace detail {
rt::Matrix consensus_pca_form_of_normalised(rt::Matrix& t) { return consensus_of_rows(t, Fit::rotation, true, false); }
rt::Matrix consensus_pcafull_form_of_normalised(rt::Matrix& t) { return consensus_of_rows(t, Fit::full, true, false); }
}  // namespace detail

rt::Matrix getfullpsup(const rt::Matrix& input, const rt::Matrix& xref) {
    rt::Matrix x = input;
    if (x.rows() == 0) return x;  // nothing to fit, whatever the width
    const rt::Index k = detail::landmark_count(x);
    if (xref.size() < x.cols() - 1) rt::errors::index_out_of_range();
    detail::normalise_rows(x);
    for (rt::Index i = 0; i < x.rows(); ++i) detail::full_fit_row_onto(x, i, xref, k);
    return x;
}

}  // namespace stats
