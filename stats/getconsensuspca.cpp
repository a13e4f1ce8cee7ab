#include "stats/getconsensuspca.hpp"

#include <cmath>
#include <numbers>

#include "core/geometry.hpp"
#include "runtime/error.hpp"
#include "stats/procrustes_steps.hpp"

namespace stats {

namespace {

enum class Fit { rotation, full };

ConsensusPca consensus(const rt::Matrix& input, Fit fit) {
    rt::Matrix x = input;
    const rt::Index n = x.rows(), m = x.cols();
    const rt::Index k = detail::landmark_count(x);
    if (n == 0) rt::errors::index_out_of_range();  // no first row to start from
    detail::normalise_rows(x);

    const double threshold = fit == Fit::rotation ? 7.450580596923829e-10
                                                  : 1.4901161193847656e-08 * static_cast<double>(m - 1) / 2;
    rt::Matrix xref = x.row(0);
    double xd = 1;
    while (xd > threshold) {
        for (rt::Index i = 0; i < n; ++i) {
            if (fit == Fit::rotation)
                detail::rotate_row_onto(x, i, xref, k);
            else
                detail::full_fit_row_onto(x, i, xref, k);
        }
        const rt::Matrix xrefold = xref;
        xref = detail::column_mean(x);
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
    for (rt::Index i = 0; i < n; ++i) detail::turn_row(x, i, k, c, s);
    xref(0, m - 1) = 999;
    return {xref, x};
}

}  // namespace

ConsensusPca getconsensuspca(const rt::Matrix& x) {
    return consensus(x, Fit::rotation);
}

ConsensusPca getconsensuspcafull(const rt::Matrix& x) {
    return consensus(x, Fit::full);
}

}  // namespace stats
