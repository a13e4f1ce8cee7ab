/*
 * Fits each variable by least squares on one regressor and turns the correlation into a scaled
 * Fisher z. growvec3 only takes the log of its last column and hands the rest to regress_on_score.
 */
#include "stats/cva/growvec3.hpp"

#include <cmath>

#include "runtime/error.hpp"

namespace stats {

using rt::Index;
using rt::Matrix;

Matrix regress_on_score(const Matrix& y, const Matrix& t) {
    if (t.size() != y.rows()) rt::errors::size_mismatch();
    const Index n = y.rows();
    Matrix out(y.cols(), 3);
    Matrix pair(n, 2);
    for (Index i = 0; i < n; ++i) pair(i, 0) = t(i);
    for (Index j = 0; j < y.cols(); ++j) {
        pair.col(1) = y.col(j);
        const Matrix p = rt::polyfit1(pair.col(0), pair.col(1));
        // One row is no sample: the runtime would take it as one variable.
        const double r = n > 1 ? rt::corrcoef(pair)(0, 1) : std::nan("");
        out(j, 0) = p(0, 0);
        out(j, 1) = p(0, 1);
        // For n = 12 and r = 0.6 this is 0.5 * 3 * ln 4 ≈ 2.08. For n < 3 the root is NaN.
        out(j, 2) = 0.5 * std::sqrt(static_cast<double>(n) - 3) * std::log((1 + r) / (1 - r));
    }
    return out;
}

Matrix growvec3(const Matrix& x) {
    if (x.cols() < 1) rt::errors::index_out_of_range();
    Matrix t = x.col(x.cols() - 1);
    for (Index i = 0; i < t.size(); ++i) t(i) = std::log(t(i));
    return regress_on_score(x.leftCols(x.cols() - 1), t);
}

}  // namespace stats
