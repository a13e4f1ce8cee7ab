#include "stats/fpdist.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "runtime/error.hpp"
#include "runtime/linalg.hpp"
#include "stats/helmert.hpp"
#include "stats/procrustes_steps.hpp"

namespace stats {

namespace {

// Rows 2..k of the Helmert matrix times the k x 2 landmark matrix of x: the
// (k-1) x 2 position-free form. Terms run landmark by landmark; the zeros above
// the diagonal add nothing and are skipped. rows[i] is Helmert row i. Four
// rows are summed side by side (each sum still in landmark order), so that
// their additions do not wait on one another.
rt::Matrix helmert_contrasts(const double* v, rt::Index k, const std::vector<detail::HelmertRow>& rows) {
    rt::Matrix z(k > 0 ? k - 1 : 0, 2);
    constexpr rt::Index side = 4;
    for (rt::Index first = 2; first <= k; first += side) {
        const rt::Index count = std::min(side, k - first + 1);
        double before[side] = {}, sx[side] = {}, sy[side] = {};
        for (rt::Index r = 0; r < count; ++r) before[r] = rows[static_cast<std::size_t>(first + r)].before;
        // Landmarks 1 .. first-1 enter every row of the group.
        for (rt::Index j = 1; j < first; ++j) {
            const double x = v[2 * (j - 1)], y = v[2 * (j - 1) + 1];
            for (rt::Index r = 0; r < side; ++r) {
                sx[r] += before[r] * x;
                sy[r] += before[r] * y;
            }
        }
        for (rt::Index r = 0; r < count; ++r) {
            const rt::Index i = first + r;
            for (rt::Index j = first; j < i; ++j) {
                sx[r] += before[r] * v[2 * (j - 1)];
                sy[r] += before[r] * v[2 * (j - 1) + 1];
            }
            const double diagonal = rows[static_cast<std::size_t>(i)].diagonal;
            z(i - 2, 0) = sx[r] + diagonal * v[2 * (i - 1)];
            z(i - 2, 1) = sy[r] + diagonal * v[2 * (i - 1) + 1];
        }
    }
    return z;
}

// z has two columns, each summed on its own and the two sums added.
void scale_to_unit_size(rt::Matrix& z) {
    double first = 0, second = 0;
    for (rt::Index i = 0; i < z.rows(); ++i) {
        first += z(i, 0) * z(i, 0);
        second += z(i, 1) * z(i, 1);
    }
    const double total = first + second;
    const double size = std::sqrt(total);
    for (rt::Index c = 0; c < z.cols(); ++c)
        for (rt::Index i = 0; i < z.rows(); ++i) z(i, c) /= size;
}

// a^T b for two matrices of the same number of rows, sums in row order.
rt::Matrix transposed_product(const rt::Matrix& a, const rt::Matrix& b) {
    rt::Matrix p(a.cols(), b.cols());
    for (rt::Index r = 0; r < a.cols(); ++r)
        for (rt::Index c = 0; c < b.cols(); ++c) {
            double s = 0;
            for (rt::Index i = 0; i < a.rows(); ++i) s += a(i, r) * b(i, c);
            p(r, c) = s;
        }
    return p;
}

}  // namespace

FpDistTo::FpDistTo(const rt::Matrix& x2) : x2_(x2), k_(x2.size() / 2) {
    const double* v = x2_.data();
    degenerate_ = detail::landmarks_coincide(v, k_, 1);
    rows_.resize(static_cast<std::size_t>(std::max<rt::Index>(k_ + 1, 2)));
    for (rt::Index i = 2; i <= k_; ++i) rows_[static_cast<std::size_t>(i)] = detail::helmert_row(i);
    if (!degenerate_) {
        z2_ = helmert_contrasts(v, k_, rows_);
        scale_to_unit_size(z2_);
    }
}

FpDist FpDistTo::operator()(const rt::Matrix& x1) const {
    const rt::Index k = x1.cols() / 2;
    if (x1.size() / 2 != k || k_ != k) rt::errors::inner_size_mismatch();
    // A form whose landmarks all lie at one point has size 0 and no shape; its
    // Helmert contrasts would be rounding residue scaled up to unit size.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (detail::landmarks_coincide(x1.data(), k, 1) || degenerate_) return {nan, nan};

    rt::Matrix z1 = helmert_contrasts(x1.data(), k, rows_);
    scale_to_unit_size(z1);
    const rt::Matrix& z2 = z2_;

    // cmat = z1' z2 z2' z1, multiplied from left to right.
    const rt::Matrix a = transposed_product(z1, z2);  // 2 x 2
    rt::Matrix b(2, z2.rows());                       // a z2'
    for (rt::Index r = 0; r < 2; ++r)
        for (rt::Index i = 0; i < z2.rows(); ++i) {
            double s = 0;
            for (rt::Index c = 0; c < 2; ++c) s += a(r, c) * z2(i, c);
            b(r, i) = s;
        }
    rt::Matrix cmat(2, 2);  // b z1
    for (rt::Index r = 0; r < 2; ++r)
        for (rt::Index c = 0; c < 2; ++c) {
            double s = 0;
            for (rt::Index i = 0; i < z1.rows(); ++i) s += b(r, i) * z1(i, c);
            cmat(r, c) = s;
        }

    if (!cmat.allFinite()) return {nan, nan};  // NaN or Inf among the coordinates
    const rt::Matrix lambda = rt::eig_sym(cmat).values;
    double beta = 0;
    for (rt::Index i = 0; i < lambda.size(); ++i) beta += std::sqrt(std::abs(lambda(i)));
    const double square = 1 - beta * beta;
    return {square, std::sqrt(std::abs(square))};
}

FpDist fpdist(const rt::Matrix& x1, const rt::Matrix& x2) {
    const rt::Index k = x1.cols() / 2;
    if (x1.size() / 2 != k || x2.size() / 2 != k) rt::errors::inner_size_mismatch();
    return FpDistTo(x2)(x1);
}

}  // namespace stats
