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

// The rotation-only fit is the core's consensus iteration with the standard
// threshold compared with the root of the squared change.
constexpr core::ConsensusPolicy rotation_rule{core::consensus_standard.tolerance, false, true, true};

// The iteration on the sample t (a specimen per row), fitted in place.
// Returns the consensus form, turned onto its principal axes (999 in the cs
// slot). A sample as given (`as_given`) is normalised first and its
// specimens are turned with the form; a resample that a bootstrap normalised
// once wants the form alone.
rt::Matrix consensus_of_rows(rt::Matrix& t, Fit fit, bool as_given) {
    const rt::Index n = t.rows(), m = t.cols();
    const rt::Index k = detail::landmark_count(t);
    if (n == 0) rt::errors::index_out_of_range();  // no first specimen to start from
    if (as_given) detail::normalise_rows(t);

    rt::Matrix xref;
    if (fit == Fit::rotation) {
        xref = core::consensus_form_of_prepared(t, rotation_rule);
    } else {
        const double threshold = 1.4901161193847656e-08 * static_cast<double>(m - 1) / 2;
        xref = t.row(0);
        rt::Matrix xrefold(1, m);
        double xd = 1;
        while (xd > threshold) {
            for (rt::Index i = 0; i < n; ++i) detail::full_fit_row_onto(t, i, xref, k);
            xrefold = xref;
            core::column_means(t, xref.data());
            const double scale = core::centsize(xref)(0, 0);
            for (rt::Index j = 0; j < m; ++j) xref(0, j) /= scale;
            double change = 0;
            for (rt::Index j = 0; j < m - 1; ++j) {
                const double d = xref(0, j) - xrefold(0, j);
                change += d * d;
            }
            xd = change;
        }
    }

    double theta = detail::principal_axis_angle(xref, k);
    if (fit == Fit::rotation) theta = theta - 1.5707963267948966;
    const double c = std::cos(theta), s = std::sin(theta);
    detail::turn_row(xref, 0, k, c, s);
    if (as_given)
        for (rt::Index i = 0; i < n; ++i) detail::turn_row(t, i, k, c, s);
    xref(0, m - 1) = 999;
    return xref;
}

ConsensusPca consensus(const rt::Matrix& input, Fit fit) {
    rt::Matrix t = input;
    rt::Matrix y = consensus_of_rows(t, fit, true);
    return {std::move(y), std::move(t)};
}

}  // namespace

ConsensusPca getconsensuspca(const rt::Matrix& x) { return consensus(x, Fit::rotation); }

ConsensusPca getconsensuspcafull(const rt::Matrix& x) { return consensus(x, Fit::full); }

namespace detail {
rt::Matrix consensus_pca_form_of_normalised(rt::Matrix& t) { return consensus_of_rows(t, Fit::rotation, false); }
rt::Matrix consensus_pcafull_form_of_normalised(rt::Matrix& t) { return consensus_of_rows(t, Fit::full, false); }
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
