/*
 * Thin-plate spline computations built on one kernel, U(r2) = r2 ln r2 with U(0) = 0. uspline
 * applies it to two points, wsspline sums weighted kernel values from every landmark to one point,
 * and gettspl assembles the (k+3)-square spline matrix from landmark distances and the [1 x y]
 * border. bending_energy inverts that matrix and symmetrises its top-left block, bending_eigen
 * decomposes the block and orders its eigenpairs, and gettpse packs them as [V D]; a gettspl
 * matrix is the expected input of these three. reversepw6u moves each landmark by a kernel sum
 * plus an affine map read from a coefficient matrix.
 */
#include "core/spline.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "core/geometry.hpp"
#include "runtime/echo.hpp"
#include "runtime/error.hpp"
#include "runtime/linalg.hpp"
#include "runtime/memory.hpp"

namespace core {

double tps_kernel(double r2) {
    // The zero case is needed because log(0) is -inf and 0 times -inf is NaN, while r2 ln r2 tends
    // to 0 there anyway. Example: r2 = 25 gives 25 ln 25, about 80.47.
    if (r2 != 0) return r2 * std::log(r2);
    return 0;
}

double uspline(const rt::Matrix& x1, const rt::Matrix& x2) {
    // This compares element counts, not shapes, so a 1x2 and a 2x1 pass and are read by linear
    // index.
    if (x1.size() != x2.size()) rt::errors::size_mismatch();
    double r2 = 0;
    for (rt::Index i = 0; i < x1.size(); ++i) {
        const double d = x2(i) - x1(i);
        r2 = r2 + d * d;
    }
    return tps_kernel(r2);
}

rt::Matrix gettspl(const rt::Matrix& x) {
    if (x.rows() != 2) rt::errors::size_mismatch();
    const rt::Index k = x.cols();
    rt::Matrix y = rt::large_matrix(k + 3, k + 3);
    // The loops never write the diagonal (U of distance 0) or the lower-right 3x3 block, so those
    // get their zeros here.
    y.setZero();
    for (rt::Index i = 0; i < k; ++i) {
        for (rt::Index j = i + 1; j < k; ++j) {
            const double dx = x(0, j) - x(0, i);
            const double dy = x(1, j) - x(1, i);
            const double u = tps_kernel(dx * dx + dy * dy);
            y(i, j) = u;
            y(j, i) = u;
        }
        y(i, k) = 1;
        y(i, k + 1) = x(0, i);
        y(i, k + 2) = x(1, i);
        y(k, i) = 1;
        y(k + 1, i) = x(0, i);
        y(k + 2, i) = x(1, i);
    }
    return y;
}

double wsspline(const rt::Matrix& x, const rt::Matrix& yt, const rt::Matrix& w) {
    if (yt.size() != x.rows()) rt::errors::size_mismatch();
    const rt::Index k = x.cols();
    double y = 0;
    for (rt::Index i = 0; i < k; ++i) {
        double r2 = 0;
        for (rt::Index d = 0; d < x.rows(); ++d) {
            const double diff = yt(d) - x(d, i);
            r2 = r2 + diff * diff;
        }
        y = y + rt::at(w, i + 1) * tps_kernel(r2);
    }
    return y;
}

rt::Matrix bending_energy(const rt::Matrix& L) {
    const rt::Index k = L.rows() - 3;
    if (k < 0) rt::errors::index_out_of_range();
    rt::Matrix b = rt::large_matrix(k, k);
    b = rt::inv(L).topLeftCorner(k, k);
    // The inverse of a symmetric matrix is symmetric only up to rounding; the
    // symmetric eigen solver is given the mean of the block and its transpose,
    // formed in tiles so that the transposed reads stay in the cache.
    constexpr rt::Index tile = 64;
    // Only tiles on or below the diagonal are visited, and i starts past j, so each off-diagonal
    // pair is averaged once and the diagonal is left alone. Example: k = 100 gives tiles at (row
    // 0, col 0), (row 64, col 0) and (row 64, col 64).
    for (rt::Index j0 = 0; j0 < k; j0 += tile) {
        const rt::Index j1 = std::min(k, j0 + tile);
        for (rt::Index i0 = j0; i0 < k; i0 += tile) {
            const rt::Index i1 = std::min(k, i0 + tile);
            for (rt::Index j = j0; j < j1; ++j)
                for (rt::Index i = std::max(i0, j + 1); i < i1; ++i) {
                    const double v = (b(i, j) + b(j, i)) / 2;
                    b(i, j) = v;
                    b(j, i) = v;
                }
        }
    }
    return b;
}

BendingEigen bending_eigen(const rt::Matrix& L) {
    rt::EigSym e = rt::eig_sym(bending_energy(L));
    const rt::Index k = e.values.rows();
    rt::Matrix& v = e.vectors;
    std::vector<double> d(static_cast<std::size_t>(k));
    for (rt::Index i = 0; i < k; ++i) d[i] = e.values(i);
    for (rt::Index i = 0; i < k; ++i) {
        if (d[i] < 0) {
            d[i] = -d[i];
            v.col(i) = -v.col(i);
        }
    }
    // Exchange sort to descending order; equal values are never swapped with
    // each other directly, but may pass each other through a third. The sort
    // runs on the values and the column numbers; the columns move once.
    std::vector<rt::Index> column(static_cast<std::size_t>(k));
    std::iota(column.begin(), column.end(), rt::Index{0});
    // Each later value larger than d[i] is swapped into place i; the test is strictly greater, so
    // ties never swap directly. Example: d = [1, 3, 2] becomes [3, 1, 2] and then [3, 2, 1], while
    // column goes from [0, 1, 2] to [1, 2, 0].
    for (rt::Index i = 0; i + 1 < k; ++i) {
        for (rt::Index j = i + 1; j < k; ++j) {
            if (d[j] > d[i]) {
                std::swap(d[i], d[j]);
                std::swap(column[i], column[j]);
            }
        }
    }
    BendingEigen out{rt::large_matrix(k, k), std::move(d)};
    for (rt::Index i = 0; i < k; ++i) out.vectors.col(i) = v.col(column[i]);
    return out;
}

rt::Matrix gettpse(const rt::Matrix& L) {
    const BendingEigen e = bending_eigen(L);
    const rt::Index k = e.vectors.rows();
    rt::Matrix y = rt::large_matrix(k, 2 * k);
    y.leftCols(k) = e.vectors;
    y.rightCols(k).setZero();
    for (rt::Index i = 0; i < k; ++i) y(i, k + i) = e.values[static_cast<std::size_t>(i)];
    return y;
}

EigenPairs eigsort(const rt::Matrix& V, const rt::Matrix& D) {
    const rt::Index m = D.rows();
    const rt::Index n = D.cols();
    // bigD is the largest non-NaN entry of the whole of D, off-diagonal entries included, and it
    // stays NaN if every entry is NaN.
    double bigD = std::nan("");
    for (rt::Index i = 0; i < D.size(); ++i) {
        const double v = D(i);
        if (!std::isnan(v) && (std::isnan(bigD) || v > bigD)) bigD = v;
    }
    std::vector<double> dp(n), dp2(n);
    for (rt::Index i = 1; i <= n; ++i) {
        dp[i - 1] = rt::at(D, i, i);
        // Keys bigD - d ascend as d descends. Example: diagonal [2, 5, 3] with bigD 5 gives keys
        // [3, 0, 2] and order [1, 2, 0].
        dp2[i - 1] = bigD - dp[i - 1];
    }
    std::vector<rt::Index> order(n);
    std::iota(order.begin(), order.end(), rt::Index{0});
    // Ascending, stable, NaN keys last.
    std::stable_sort(order.begin(), order.end(), [&](rt::Index a, rt::Index b) {
        const double ka = dp2[a], kb = dp2[b];
        if (std::isnan(ka)) return false;
        if (std::isnan(kb)) return true;
        return ka < kb;
    });
    EigenPairs r;
    r.vectors.resize(V.rows(), n);
    for (rt::Index i = 0; i < n; ++i) {
        if (order[i] >= V.cols()) rt::errors::index_out_of_range();
        r.vectors.col(i) = V.col(order[i]);
    }
    r.values = rt::Matrix::Zero(m, n);
    for (rt::Index i = 0; i < n; ++i) r.values(i, i) = dp[order[i]];
    return r;
}

rt::Matrix reversepw6u(const rt::Matrix& reference, const rt::Matrix& weight) {
    const rt::Matrix refxy = vertxy(reference);
    const rt::Index rn = reference.cols();
    const rt::Index k = (rn - 1) / 2;
    rt::echo_named("pwarps", [&] { return static_cast<double>(rn - 1) / 2; });
    // The three affine coefficients sit after the k kernel weights, in 1-based rows k+1 to k+3;
    // column 1 holds those for x and column 2 those for y.
    const double a0x = rt::at(weight, k + 1, 1), a1x = rt::at(weight, k + 2, 1), a2x = rt::at(weight, k + 3, 1);
    const double a0y = rt::at(weight, k + 1, 2), a1y = rt::at(weight, k + 2, 2), a2y = rt::at(weight, k + 3, 2);
    const rt::Matrix wx = weight.block(0, 0, k, 1);
    const rt::Matrix wy = weight.block(0, 1, k, 1);
    // The row gets at least one column, so the trailing slot exists even when reference is empty.
    rt::Matrix target = rt::Matrix::Zero(1, std::max<rt::Index>(rn, 1));
    rt::Matrix pt(2, 1);
    for (rt::Index i = 0; i < k; ++i) {
        const double xn = refxy(0, i), yn = refxy(1, i);
        const double xmap = (a0x + a1x * xn) + a2x * yn;
        const double ymap = (a0y + a1y * xn) + a2y * yn;
        pt(0, 0) = xn;
        pt(1, 0) = yn;
        target(0, 2 * i) = (xn + wsspline(refxy, pt, wx)) + xmap;
        target(0, 2 * i + 1) = (yn + wsspline(refxy, pt, wy)) + ymap;
    }
    target(0, target.cols() - 1) = 1;
    return target;
}

}  // namespace core
