/*
 * Computes Goodall's F row for two samples. Each sample's mean form is found first: the consensus
 * form for goodftst, the column mean for goodftstNP. f_row then weighs the squared full Procrustes
 * distance between the two means against each group's squared distances from its own mean.
 */
#include "stats/goodftst.hpp"

#include "runtime/error.hpp"
#include "stats/fpdist.hpp"
#include "stats/getconsensuspca.hpp"
#include "stats/procrustes_steps.hpp"

namespace stats {

namespace {

// Sum of the signed squared distances of the rows of x from ref, row by row.
// A square that rounding made slightly negative enters as it is.
double squared_distances(const rt::Matrix& x, const rt::Matrix& ref) {
    // The reference is prepared once and reused for every row.
    const FpDistTo to_ref(ref);
    double s = 0;
    for (rt::Index i = 0; i < x.rows(); ++i) s += to_ref(x.row(i)).square;
    return s;
}

rt::Matrix f_row(const rt::Matrix& x1, const rt::Matrix& x2, const rt::Matrix& x1ref,
                 const rt::Matrix& x2ref) {
    const double n1 = static_cast<double>(x1.rows());
    const double n2 = static_cast<double>(x2.rows());
    // A row of k landmarks plus cs has 2k + 1 columns, so this gives k.
    const double lm = (static_cast<double>(x1.cols()) - 1) / 2;
    const double dfm = fpdist(x1ref, x2ref).square;
    const double s1 = squared_distances(x1, x1ref);
    const double s2 = squared_distances(x2, x2ref);
    const double f = detail::goodall_f(n1, n2, dfm, s1, s2);
    // With 5 landmarks (11 columns), lm is 5 and df1 is 6, i.e. 2k - 4.
    const double df1 = ((2 * lm - 2) - 1) - 1;
    rt::Matrix y(1, 3);
    y << f, df1, (n1 + n2 - 2) * df1;
    return y;
}

}  // namespace

namespace detail {
double goodall_f(double n1, double n2, double dfm, double s1, double s2) {
    // For n1 = n2 = 10, dfm = 0.01 and s1 + s2 = 0.18, F = 18 * 0.01 / (0.2 * 0.18) = 5.
    return ((n1 + n2 - 2) * dfm) / ((1 / n1 + 1 / n2) * (s1 + s2));
}
}  // namespace detail

rt::Matrix goodftst(const rt::Matrix& x1, const rt::Matrix& x2) {
    const rt::Matrix x1ref = getconsensuspca(x1).y;
    const rt::Matrix x2ref = getconsensuspca(x2).y;
    return f_row(x1, x2, x1ref, x2ref);
}

rt::Matrix goodftstNP(const rt::Matrix& x1, const rt::Matrix& x2) {
    // An empty sample is refused before its column mean is taken.
    if (x1.rows() == 0 || x2.rows() == 0) rt::errors::index_out_of_range();
    return f_row(x1, x2, detail::column_mean(x1), detail::column_mean(x2));
}

}  // namespace stats
