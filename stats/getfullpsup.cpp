/*
 * Fits every row of a copy of input onto xref by a full Procrustes fit, after each row is
 * normalised.
 */
#include "stats/getfullpsup.hpp"

#include "runtime/error.hpp"
#include "stats/procrustes_steps.hpp"

namespace stats {

rt::Matrix getfullpsup(const rt::Matrix& input, const rt::Matrix& xref) {
    rt::Matrix x = input;
    if (x.rows() == 0) return x;  // nothing to fit, whatever the width
    const rt::Index k = detail::landmark_count(x);
    // xref must hold at least cols - 1 values.
    if (xref.size() < x.cols() - 1) rt::errors::index_out_of_range();
    detail::normalise_rows(x);
    for (rt::Index i = 0; i < x.rows(); ++i) detail::full_fit_row_onto(x, i, xref, k);
    return x;
}

}  // namespace stats
