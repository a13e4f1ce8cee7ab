/*
 * Measures each row's distance from a reference form. fullpdist and pdisthds first fit the rows
 * onto xref, while pdistbc uses them as passed. distances then takes the Euclidean distance over
 * the first m - 1 columns and copies the last column from the unfitted rows.
 */
#include "stats/pdist.hpp"

#include <cmath>

#include "core/procrustes.hpp"
#include "runtime/error.hpp"
#include "stats/getfullpsup.hpp"

namespace stats {

namespace {

// y: the fitted rows; x: the rows as passed, for their last values.
rt::Matrix distances(const rt::Matrix& xref, const rt::Matrix& y, const rt::Matrix& x) {
    const rt::Index n = y.rows(), m = y.cols();
    rt::Matrix p(n, 2);
    // With no rows, an empty n x 2 result is returned before xref is checked.
    if (n == 0) return p;
    // xref's first m - 1 values are read through its data pointer, so a smaller xref is refused; a
    // zero-width input has no last column to copy.
    if (m == 0 || xref.size() < m - 1) rt::errors::index_out_of_range();
    const double* r = xref.data();
    for (rt::Index i = 0; i < n; ++i) {
        double s = 0;
        for (rt::Index j = 0; j < m - 1; ++j) {
            const double d = y(i, j) - r[j];
            s += d * d;
        }
        p(i, 0) = std::sqrt(s);
        p(i, 1) = x(i, m - 1);
    }
    return p;
}

}  // namespace

rt::Matrix fullpdist(const rt::Matrix& xref, const rt::Matrix& x) {
    return distances(xref, getfullpsup(x, xref), x);
}

rt::Matrix pdisthds(const rt::Matrix& xref, const rt::Matrix& x) {
    return distances(xref, core::getpsup(x, xref), x);
}

rt::Matrix pdisthds2(const rt::Matrix& xref, const rt::Matrix& x) {
    return pdisthds(xref, x);
}

rt::Matrix pdistbc(const rt::Matrix& xref, const rt::Matrix& x) {
    return distances(xref, x, x);
}

}  // namespace stats
