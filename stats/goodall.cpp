#include "stats/goodall.hpp"

#include <cmath>
#include <vector>

#include "runtime/error.hpp"
#include "stats/consensus.hpp"
#include "stats/distances.hpp"
#include "stats/procrustes_steps.hpp"
#include "stats/resampling.hpp"

namespace stats {

namespace {

// Sum of the signed squared distances of the rows of x from a mean form, row
// by row. A square that rounding made slightly negative enters as it is.
double squared_distances(const rt::Matrix& x, const FpDistTo& to_ref) {
    double s = 0;
    for (rt::Index i = 0; i < x.rows(); ++i) s += to_ref(x.row(i)).square;
    return s;
}

}  // namespace

rt::Matrix goodftst_of_means(const rt::Matrix& x1, const rt::Matrix& x2, const rt::Matrix& x1ref,
                             const rt::Matrix& x2ref) {
    const double n1 = static_cast<double>(x1.rows());
    const double n2 = static_cast<double>(x2.rows());
    const double lm = (static_cast<double>(x1.cols()) - 1) / 2;
    const FpDistTo to1(x1ref), to2(x2ref);
    const double dfm = to2(x1ref).square;
    const double s1 = squared_distances(x1, to1);
    const double s2 = squared_distances(x2, to2);
    const double f = detail::goodall_f(n1, n2, dfm, s1, s2);
    const double df1 = ((2 * lm - 2) - 1) - 1;
    rt::Matrix y(1, 3);
    y << f, df1, (n1 + n2 - 2) * df1;
    return y;
}

namespace detail {
double goodall_f(double n1, double n2, double dfm, double s1, double s2) {
    return ((n1 + n2 - 2) * dfm) / ((1 / n1 + 1 / n2) * (s1 + s2));
}
}  // namespace detail

rt::Matrix goodftst(const rt::Matrix& x1, const rt::Matrix& x2) {
    return goodftst_of_means(x1, x2, getconsensuspca(x1).y, getconsensuspca(x2).y);
}

rt::Matrix goodftstNP(const rt::Matrix& x1, const rt::Matrix& x2) {
    if (x1.rows() == 0 || x2.rows() == 0) rt::errors::index_out_of_range();
    return goodftst_of_means(x1, x2, detail::column_mean(x1), detail::column_mean(x2));
}

namespace {

enum class MeanForm { consensus, column_mean };

// What every replicate reads: the pooled specimens (group 1's, then group
// 2's), each one's values together and normalised for the consensus forms,
// and each one's unit-size form for the distances. Each specimen's steps are
// its own, so they are taken once for every replicate.
struct Pool {
    rt::Index n1, n2;
    rt::Matrix columns;  // m x (n1 + n2)
    FpDistForms forms;
};

// A block's room for one replicate at a time.
struct Workspace {
    std::vector<rt::Index> rows;  // the drawn specimens, from 0
    rt::Matrix group1, group2;    // each group's drawn rows
};

// The mean form of the drawn specimens rows[first, first + n).
// The consensus forms work in `room`.
rt::Matrix mean_form(const Pool& pool, const Workspace& w, rt::Index first, rt::Index n, MeanForm kind,
                     rt::Matrix& room) {
    const rt::Index m = pool.columns.rows();
    const rt::Index* drawn = w.rows.data() + first;
    if (kind == MeanForm::consensus) {
        room.resize(n, m);
        for (rt::Index i = 0; i < n; ++i) {
            // Rows drawn all over the pool: each asked for some rows ahead.
            if (i + 8 < n) {
                const double* next = pool.columns.col(drawn[i + 8]).data();
                for (rt::Index j = 0; j < m; j += 8) __builtin_prefetch(next + j);
            }
            room.row(i) = pool.columns.col(drawn[i]).transpose();
        }
        return detail::consensus_pca_form_of_normalised(room);
    }
    // The column mean, each column summed in row order (goodftstNP's).
    std::vector<double> sums(static_cast<std::size_t>(m), 0.0);
    for (rt::Index i = 0; i < n; ++i) {
        const double* from = pool.columns.col(drawn[i]).data();
        for (rt::Index j = 0; j < m; ++j) sums[static_cast<std::size_t>(j)] += from[j];
    }
    rt::Matrix mean(1, m);
    for (rt::Index j = 0; j < m; ++j) mean(0, j) = sums[static_cast<std::size_t>(j)] / static_cast<double>(n);
    return mean;
}

// goodftst's (or goodftstNP's) F of the replicate whose drawn specimens are in
// w.rows: the first n1 form group 1, the rest group 2.
double replicate_f(const Pool& pool, Workspace& w, MeanForm kind) {
    const rt::Index n1 = pool.n1, n2 = pool.n2;
    const rt::Matrix x1ref = mean_form(pool, w, 0, n1, kind, w.group1);
    const rt::Matrix x2ref = mean_form(pool, w, n1, n2, kind, w.group2);
    // Each mean's unit-size form made once, for the distance between the means
    // and for its group's sum (fpdist(x1ref, x2ref) is to2(x1ref)); the sums
    // run over the drawn specimens in draw order.
    const FpDistTo to1(x1ref), to2(x2ref);
    return detail::goodall_f(static_cast<double>(n1), static_cast<double>(n2), to2(x1ref).square,
                             to1.sum_of_squares(pool.forms, w.rows.data(), n1),
                             to2.sum_of_squares(pool.forms, w.rows.data() + n1, n2));
}

rt::Matrix bootstrap(const rt::Matrix& x1, const rt::Matrix& x2, double nboots, MeanForm kind) {
    const rt::Index n1 = x1.rows(), n2 = x2.rows();
    rt::Matrix xcom = rt::vcat(x1, x2);
    const rt::Index count = detail::replicate_count(nboots);
    // What every replicate's test would refuse, refused before the first.
    if (kind == MeanForm::consensus) detail::landmark_count(xcom);
    if (n1 == 0 || n2 == 0) rt::errors::index_out_of_range();

    const rt::Index l = n1 + n2, values = xcom.size();
    FpDistForms forms(xcom.transpose());
    if (kind == MeanForm::consensus) detail::normalise_rows(xcom);
    const Pool pool{n1, n2, xcom.transpose(), std::move(forms)};
    xcom.resize(0, 0);
    rt::Matrix y = rt::Matrix::Zero(1, count);
    // Each replicate draws its l row numbers in order (getboot of 1..l).
    run_replicates("Bootstrap F", count, l, replicate_grain(values),
                   [&](rt::Index begin, rt::Index end, rt::RandomStream& draws) {
                       Workspace w;
                       w.rows.resize(static_cast<std::size_t>(l));
                       for (rt::Index i = begin; i < end; ++i) {
                           for (rt::Index& r : w.rows) r = detail::draw_row_number(l, draws.rand()) - 1;
                           y(0, i) = replicate_f(pool, w, kind);
                       }
                   });
    return rt::sort(y).values;
}

}  // namespace

rt::Matrix goodfboot(const rt::Matrix& x1, const rt::Matrix& x2, double nboots) {
    return bootstrap(x1, x2, nboots, MeanForm::consensus);
}

rt::Matrix goodfbootNP(const rt::Matrix& x1, const rt::Matrix& x2, double nboots) {
    return bootstrap(x1, x2, nboots, MeanForm::column_mean);
}

}  // namespace stats
