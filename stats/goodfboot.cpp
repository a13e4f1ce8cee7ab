/*
 * Builds the bootstrap distribution of an F test by pooling both samples, drawing n1 + n2 row
 * numbers per replicate through getboot, and splitting the drawn rows into the two groups in draw
 * order. goodfboot and goodfbootNP differ only in the test function passed.
 */
#include "stats/goodfboot.hpp"

#include <cmath>
#include <new>

#include "runtime/error.hpp"
#include "stats/getboot.hpp"
#include "stats/goodftst.hpp"

namespace stats {

namespace detail {
rt::Index replicate_count(double nboots) {
    // NaN and infinity fail isfinite; NaN would otherwise pass, since NaN < 1 is false.
    if (!std::isfinite(nboots) || nboots < 1) rt::errors::bad_index();
    // Far past any memory, and past what an index can hold: refused as the
    // allocation of the list would be, before the conversion.
    if (nboots > 0x1p40) throw std::bad_alloc();
    // For example, nboots 2.7 gives 2 replicates.
    return static_cast<rt::Index>(std::floor(nboots));
}
}  // namespace detail

namespace {

using Test = rt::Matrix (*)(const rt::Matrix&, const rt::Matrix&);

rt::Matrix bootstrap(const rt::Matrix& x1, const rt::Matrix& x2, double nboots, Test test) {
    const rt::Index n1 = x1.rows(), n2 = x2.rows();
    const rt::Matrix xcom = rt::vcat(x1, x2);
    const rt::Index count = detail::replicate_count(nboots);
    // The row numbers run from 1, as getboot draws them; the - 1 below turns each back into a row
    // index.
    rt::Matrix vlist(1, n1 + n2);
    for (rt::Index j = 0; j < n1 + n2; ++j) vlist(0, j) = static_cast<double>(j + 1);

    rt::Matrix y = rt::Matrix::Zero(1, count);
    rt::Matrix group1(n1, xcom.cols()), group2(n2, xcom.cols());
    for (rt::Index i = 0; i < count; ++i) {
        const rt::Matrix blist = getboot(vlist);
        for (rt::Index j = 0; j < n1; ++j)
            group1.row(j) = xcom.row(static_cast<rt::Index>(blist(0, j)) - 1);
        for (rt::Index j = 0; j < n2; ++j)
            group2.row(j) = xcom.row(static_cast<rt::Index>(blist(0, n1 + j)) - 1);
        // Only F is kept, because the degrees of freedom are the same in every replicate.
        y(0, i) = test(group1, group2)(0, 0);
    }
    return rt::sort(y).values;
}

}  // namespace

rt::Matrix goodfboot(const rt::Matrix& x1, const rt::Matrix& x2, double nboots) {
    return bootstrap(x1, x2, nboots, &goodftst);
}

rt::Matrix goodfbootNP(const rt::Matrix& x1, const rt::Matrix& x2, double nboots) {
    return bootstrap(x1, x2, nboots, &goodftstNP);
}

}  // namespace stats
