/*
 * Computes centroids, centroid sizes, point-matrix conversions, turns and unit-size
 * standardisation of configuration rows. Two local helpers do the per-row sums in a fixed order of
 * additions. centsize, centerref and refstandardize are built on them, while centpos, vertxy,
 * xyfromvert and formrotate read their input by position.
 */
#include "core/geometry.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/error.hpp"

namespace core {

namespace {

// Centroid and centroid size of one row of a matrix, read along the row.
struct RowCentroid {
    double xc, yc;
};

RowCentroid row_centroid(const rt::Matrix& x, rt::Index row, rt::Index k) {
    double sx = 0, sy = 0;
    for (rt::Index j = 0; j < k; ++j) {
        sx = sx + x(row, 2 * j);
        sy = sy + x(row, 2 * j + 1);
    }
    // With k = 0 both sums are 0, and 0/0 gives a NaN centroid.
    const double kd = static_cast<double>(k);
    return {sx / kd, sy / kd};
}

double row_centroid_size(const rt::Matrix& x, rt::Index row, rt::Index k) {
    const RowCentroid c = row_centroid(x, row, k);
    double s = 0;
    for (rt::Index j = 0; j < k; ++j) {
        const double dx = x(row, 2 * j) - c.xc;
        const double dy = x(row, 2 * j + 1) - c.yc;
        // Parenthesised so that dx² is added before dy², keeping one fixed order of additions.
        s = (s + dx * dx) + dy * dy;
    }
    return std::sqrt(s);
}

}  // namespace

rt::Matrix centpos(const rt::Matrix& x) {
    // Read by position in column order, as the runtime reads a vector.
    const rt::Index n = x.size() == 0 ? 0 : std::max(x.rows(), x.cols());
    const rt::Index k = n / 2;
    double sx = 0, sy = 0;
    for (rt::Index j = 1; j <= k; ++j) {
        sx = sx + rt::at(x, 2 * j - 1);
        sy = sy + rt::at(x, 2 * j);
    }
    rt::Matrix y(1, 2);
    const double kd = static_cast<double>(k);
    y(0, 0) = sx / kd;
    y(0, 1) = sy / kd;
    return y;
}

rt::Matrix centsize(const rt::Matrix& x) {
    const rt::Index m = x.rows();
    const rt::Index k = x.cols() / 2;
    rt::Matrix y(m, 1);
    for (rt::Index i = 0; i < m; ++i) y(i, 0) = row_centroid_size(x, i, k);
    return y;
}

rt::Matrix vertxy(const rt::Matrix& x) {
    const rt::Index k = x.cols() / 2;
    rt::Matrix y(2, k);
    for (rt::Index j = 1; j <= k; ++j) {
        y(0, j - 1) = rt::at(x, 2 * j - 1);
        y(1, j - 1) = rt::at(x, 2 * j);
    }
    return y;
}

rt::Matrix xyfromvert(const rt::Matrix& data, double cs) {
    const rt::Index k = data.rows();
    // Holds 2k+1 slots: each landmark's x and y side by side, then cs. A 3 x 2 matrix gives 7
    // columns.
    rt::Matrix y(1, 2 * k + 1);
    for (rt::Index i = 1; i <= k; ++i) {
        y(0, 2 * i - 2) = rt::at(data, i, 1);
        y(0, 2 * i - 1) = rt::at(data, i, 2);
    }
    y(0, 2 * k) = cs;
    return y;
}

rt::Matrix formrotate(const rt::Matrix& x, double theta) {
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const rt::Index k = x.cols() / 2;
    // cs is the last element by position and is copied without being turned; nothing else past the
    // 2k landmark values is kept.
    const double cs = rt::at(x, x.size());
    const double* p = x.data();  // by position in column order, as vertxy reads it
    rt::Matrix y(1, 2 * k + 1);
    for (rt::Index j = 0; j < k; ++j) {
        const double px = p[2 * j], py = p[2 * j + 1];
        y(0, 2 * j) = c * px + (-s) * py;
        y(0, 2 * j + 1) = s * px + c * py;
    }
    y(0, 2 * k) = cs;
    return y;
}

rt::Matrix centerref(const rt::Matrix& x) {
    const rt::Index m = x.rows();
    const rt::Index n = x.cols();
    const rt::Index kc = n / 2;        // landmarks of the centroid
    // For the odd width 2k+1, kc = kl = k. For an even width 2k, the last landmark counts in the
    // centroid but is not moved.
    const rt::Index kl = (n - 1) / 2;  // landmarks moved (cs column excluded)
    rt::Matrix y = rt::Matrix::Zero(m, n);
    for (rt::Index i = 0; i < m; ++i) {
        const RowCentroid c = row_centroid(x, i, kc);
        for (rt::Index j = 0; j < kl; ++j) {
            y(i, 2 * j) = x(i, 2 * j) - c.xc;
            y(i, 2 * j + 1) = x(i, 2 * j + 1) - c.yc;
        }
        // The size is taken about the centred row's own centroid, because the centred sums need
        // not come out exactly 0 after rounding.
        const double s = row_centroid_size(y, i, kc);
        // Every column is divided, cs included, so cs is then copied back from x unchanged.
        for (rt::Index j = 0; j < n; ++j) y(i, j) = y(i, j) / s;
        if (n > 0) y(i, n - 1) = x(i, n - 1);
    }
    return y;
}

rt::Matrix refstandardize(const rt::Matrix& reference) {
    rt::Matrix r = centerref(reference);
    // A matrix divided by a column of several sizes: the runtime refuses it.
    if (r.rows() != 1) rt::errors::size_mismatch();
    const double s = row_centroid_size(r, 0, r.cols() / 2);
    for (rt::Index j = 0; j < r.cols(); ++j) r(0, j) = r(0, j) / s;
    return r;
}

}  // namespace core
