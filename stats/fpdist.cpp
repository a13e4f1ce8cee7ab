#include "stats/fpdist.hpp"

#include <cmath>
#include <limits>

#include "runtime/error.hpp"
#include "runtime/linalg.hpp"
#include "stats/procrustes_steps.hpp"

namespace stats {

namespace {

// Rows 2..k of the Helmert matrix times the k x 2 landmark matrix: the
// (k-1) x 2 position-free form. Terms run landmark by landmark; the zeros above
// the diagonal add nothing and are skipped.
rt::Matrix helmert_contrasts(const double* v, rt::Index k, rt::Index stride,
                             const std::vector<detail::HelmertRow>& rows) {
    rt::Matrix z(k > 0 ? k - 1 : 0, 2);
    for (rt::Index i = 2; i <= k; ++i) {
        const detail::HelmertRow h = rows[static_cast<std::size_t>(i - 2)];
        for (rt::Index c = 0; c < 2; ++c) {
            double s = 0;
            for (rt::Index j = 1; j < i; ++j) s += h.before * v[(2 * (j - 1) + c) * stride];
            s += h.diagonal * v[(2 * (i - 1) + c) * stride];
            z(i - 2, c) = s;
        }
    }
    return z;
}

void scale_to_unit_size(rt::Matrix& z) {
    double total = 0;
    for (rt::Index c = 0; c < z.cols(); ++c) {
        double column = 0;
        for (rt::Index i = 0; i < z.rows(); ++i) column += z(i, c) * z(i, c);
        total += column;
    }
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

namespace detail {

PreparedForm prepare_form(const double* v, rt::Index k, rt::Index stride, const std::vector<HelmertRow>& rows) {
    // A form whose landmarks all lie at one point has size 0 and no shape; its
    // Helmert contrasts would be rounding residue scaled up to unit size.
    if (landmarks_coincide(v, k, stride)) return {rt::Matrix(), true};
    PreparedForm f{helmert_contrasts(v, k, stride, rows), false};
    scale_to_unit_size(f.z);
    return f;
}

FpDist fpdist_prepared(const PreparedForm& a, const PreparedForm& b) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (a.no_shape || b.no_shape) return {nan, nan};
    const rt::Matrix& z1 = a.z;
    const rt::Matrix& z2 = b.z;

    // cmat = z1' z2 z2' z1, multiplied from left to right.
    const rt::Matrix p = transposed_product(z1, z2);  // 2 x 2
    rt::Matrix q(2, z2.rows());                       // p z2'
    for (rt::Index r = 0; r < 2; ++r)
        for (rt::Index i = 0; i < z2.rows(); ++i) {
            double s = 0;
            for (rt::Index c = 0; c < 2; ++c) s += p(r, c) * z2(i, c);
            q(r, i) = s;
        }
    rt::Matrix cmat(2, 2);  // q z1
    for (rt::Index r = 0; r < 2; ++r)
        for (rt::Index c = 0; c < 2; ++c) {
            double s = 0;
            for (rt::Index i = 0; i < z1.rows(); ++i) s += q(r, i) * z1(i, c);
            cmat(r, c) = s;
        }

    if (!cmat.allFinite()) return {nan, nan};  // NaN or Inf among the coordinates
    const rt::Matrix lambda = rt::eig_sym(cmat).values;
    double beta = 0;
    for (rt::Index i = 0; i < lambda.size(); ++i) beta += std::sqrt(std::abs(lambda(i)));
    const double square = 1 - beta * beta;
    return {square, std::sqrt(std::abs(square))};
}

}  // namespace detail

FpDist fpdist(const rt::Matrix& x1, const rt::Matrix& x2) {
    const rt::Index k = x1.cols() / 2;
    if (x1.size() / 2 != k || x2.size() / 2 != k) rt::errors::inner_size_mismatch();
    const std::vector<detail::HelmertRow> rows = detail::helmert_rows(k);
    return detail::fpdist_prepared(detail::prepare_form(x1.data(), k, 1, rows),
                                   detail::prepare_form(x2.data(), k, 1, rows));
}

}  // namespace stats
