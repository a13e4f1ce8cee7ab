/*
 * Scores configuration rows against one reference. getpwpca builds the reference's bending-energy
 * eigen matrix once and passes it, with each row, to scpcoeffpca, then lays each (k-2) x 2 result
 * out flat and appends the row's cs.
 */
#include "stats/cva/getpwpca.hpp"

#include <cmath>

#include "core/geometry.hpp"
#include "core/spline.hpp"
#include "core/warp_scores.hpp"
#include "runtime/error.hpp"

namespace stats {

using rt::Index;
using rt::Matrix;

Matrix scpcoeffpca(const Matrix& Lex, const Matrix& x, const Matrix& xref) {
    if (x.rows() != 1 || xref.rows() != 1 || x.cols() != xref.cols()) rt::errors::size_mismatch();
    const Index n = x.cols();
    // The last column is cs, so a row of 11 columns has k = 5 landmarks.
    const Index k = (n - 1) / 2;
    if (k < 3) rt::errors::index_out_of_range();
    if (Lex.rows() != k || Lex.cols() < k) rt::errors::inner_size_mismatch();

    // Partial warps, summed landmark by landmark as the core's warp scores are.
    const Matrix v = core::vertxy(x.leftCols(n - 1));
    Matrix yf(k - 2, 2);
    // Only the first k-3 eigenvector columns are projected; row k-3 of yf is kept for the uniform
    // pair.
    for (Index j = 0; j < k - 3; ++j) {
        double sx = 0, sy = 0;
        for (Index i = 0; i < k; ++i) {
            sx = sx + Lex(i, j) * v(0, i);
            sy = sy + Lex(i, j) * v(1, i);
        }
        yf(j, 0) = sx;
        yf(j, 1) = sy;
    }

    const Matrix ag = core::uniparmproc(xref);
    // With alpha = 4 and gamma = 1, ag_root is 2 and ga_root is 0.5.
    const double ag_root = std::sqrt(ag(0, 0) / ag(0, 1));
    const double ga_root = std::sqrt(ag(0, 1) / ag(0, 0));
    double u1 = 0, u2 = 0;
    for (Index i = 0; i < k; ++i) {
        const double xr = xref(0, 2 * i), yr = xref(0, 2 * i + 1);
        const double xs = x(0, 2 * i), ys = x(0, 2 * i + 1);
        u1 = u1 + yr * ag_root * xs;
        u1 = u1 + xr * ga_root * ys;
        u2 = u2 + (-xr) * ga_root * xs;
        u2 = u2 + yr * ag_root * ys;
    }
    yf(k - 3, 0) = u1;
    yf(k - 3, 1) = u2;
    return yf;
}

Matrix getpwpca(const Matrix& xref, const Matrix& x) {
    if (xref.rows() != 1 || x.cols() != xref.cols()) rt::errors::size_mismatch();
    const Index n = x.cols();
    const Index k = (n - 1) / 2;
    if (k < 3) rt::errors::index_out_of_range();
    const Matrix Le = core::gettpse(core::gettspl(core::vertxy(xref)));
    // There are n - 4 = 2k - 3 columns. For k = 5, columns 0-3 hold the two partial-warp pairs,
    // 4-5 hold U1 and U2, and column 6 holds the cs.
    Matrix y(x.rows(), n - 4);
    for (Index r = 0; r < x.rows(); ++r) {
        const Matrix t = scpcoeffpca(Le, x.row(r), xref);
        for (Index j = 0; j < k - 2; ++j) {
            y(r, 2 * j) = t(j, 0);
            y(r, 2 * j + 1) = t(j, 1);
        }
        y(r, n - 5) = x(r, n - 1);
    }
    return y;
}

}  // namespace stats
