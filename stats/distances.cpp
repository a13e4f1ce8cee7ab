#include "stats/distances.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "core/procrustes.hpp"
#include "runtime/error.hpp"
#include "runtime/linalg.hpp"
#include "stats/consensus.hpp"
#include "stats/helmert.hpp"
#include "stats/procrustes_steps.hpp"

namespace stats {

namespace {

using HelmertRows = std::vector<detail::HelmertRow>;

// Helmert rows 2..k, row i at i.
HelmertRows helmert_rows(rt::Index k) {
    HelmertRows rows(static_cast<std::size_t>(std::max<rt::Index>(k + 1, 2)));
    for (rt::Index i = 2; i <= k; ++i) rows[static_cast<std::size_t>(i)] = detail::helmert_row(i);
    return rows;
}

// Up to this many landmarks every contrast is summed term by term in
// landmark order, each term its own product, as the matrix product states.
// Beyond, the terms before the diagonal, which share one multiplier, are
// summed first: linear in the landmarks instead of quadratic, and equal to
// rounding (Goodall's F on 3 + 3 specimens of 500,000 landmarks did not end
// in 300 s; bench/long_work_bench.cpp).
constexpr rt::Index termwise_landmarks = 256;

// Rows 2..k of the Helmert matrix times the k x 2 landmark matrix of v: the
// (k-1) x 2 position-free form, into z (x contrasts, then y). Term by term,
// the zeros above the diagonal add nothing and are skipped; four rows are
// summed side by side (each sum still in landmark order), so that their
// additions do not wait on one another.
void helmert_contrasts(const double* v, rt::Index k, const HelmertRows& rows, double* z) {
    const rt::Index r = k > 0 ? k - 1 : 0;
    double* zx = z;
    double* zy = z + r;
    if (k > termwise_landmarks) {
        double px = 0, py = 0;
        for (rt::Index i = 2; i <= k; ++i) {
            px += v[2 * (i - 2)];
            py += v[2 * (i - 2) + 1];
            const detail::HelmertRow& row = rows[static_cast<std::size_t>(i)];
            zx[i - 2] = row.before * px + row.diagonal * v[2 * (i - 1)];
            zy[i - 2] = row.before * py + row.diagonal * v[2 * (i - 1) + 1];
        }
        return;
    }
    constexpr rt::Index side = 4;
    for (rt::Index first = 2; first <= k; first += side) {
        const rt::Index count = std::min(side, k - first + 1);
        double before[side] = {}, sx[side] = {}, sy[side] = {};
        for (rt::Index q = 0; q < count; ++q) before[q] = rows[static_cast<std::size_t>(first + q)].before;
        // Landmarks 1 .. first-1 enter every row of the group.
        for (rt::Index j = 1; j < first; ++j) {
            const double x = v[2 * (j - 1)], y = v[2 * (j - 1) + 1];
            for (rt::Index q = 0; q < side; ++q) {
                sx[q] += before[q] * x;
                sy[q] += before[q] * y;
            }
        }
        for (rt::Index q = 0; q < count; ++q) {
            const rt::Index i = first + q;
            for (rt::Index j = first; j < i; ++j) {
                sx[q] += before[q] * v[2 * (j - 1)];
                sy[q] += before[q] * v[2 * (j - 1) + 1];
            }
            const double diagonal = rows[static_cast<std::size_t>(i)].diagonal;
            zx[i - 2] = sx[q] + diagonal * v[2 * (i - 1)];
            zy[i - 2] = sy[q] + diagonal * v[2 * (i - 1) + 1];
        }
    }
}

// The r x 2 form z (x contrasts, then y) divided by its size: each column
// summed on its own and the two sums added.
void scale_to_unit_size(double* z, rt::Index r) {
    double first = 0, second = 0;
    for (rt::Index i = 0; i < r; ++i) {
        first += z[i] * z[i];
        second += z[r + i] * z[r + i];
    }
    const double total = first + second;
    const double size = std::sqrt(total);
    for (rt::Index i = 0; i < 2 * r; ++i) z[i] /= size;
}

// The unit-size contrasts of the configuration v into z.
void unit_form(const double* v, rt::Index k, const HelmertRows& rows, double* z) {
    helmert_contrasts(v, k, rows, z);
    scale_to_unit_size(z, k > 0 ? k - 1 : 0);
}

// The distance of two unit-size r x 2 forms: cmat = z1' z2 z2' z1,
// multiplied from left to right, each sum of a product in row order (from
// 0, as a matrix product forms it).
FpDist distance_of_forms(const double* z1, const double* z2, rt::Index r) {
    const double* x1 = z1;
    const double* y1 = z1 + r;
    const double* x2 = z2;
    const double* y2 = z2 + r;
    double a00 = 0, a01 = 0, a10 = 0, a11 = 0;  // z1' z2
    for (rt::Index i = 0; i < r; ++i) {
        a00 += x1[i] * x2[i];
        a01 += x1[i] * y2[i];
        a10 += y1[i] * x2[i];
        a11 += y1[i] * y2[i];
    }
    // (a z2') z1, a column of a z2' at a time.
    double c00 = 0, c01 = 0, c10 = 0, c11 = 0;
    for (rt::Index i = 0; i < r; ++i) {
        double b0 = 0, b1 = 0;
        b0 += a00 * x2[i];
        b0 += a01 * y2[i];
        b1 += a10 * x2[i];
        b1 += a11 * y2[i];
        c00 += b0 * x1[i];
        c01 += b0 * y1[i];
        c10 += b1 * x1[i];
        c11 += b1 * y1[i];
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN or Inf among the coordinates
    for (const double c : {c00, c01, c10, c11})
        if (!std::isfinite(c)) return {nan, nan};
    // The solver reads the upper triangle.
    const std::array<double, 2> lambda = rt::eig_sym_values(c00, c01, c11);
    double beta = 0;
    for (const double l : lambda) beta += std::sqrt(std::abs(l));
    const double square = 1 - beta * beta;
    return {square, std::sqrt(std::abs(square))};
}

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

}  // namespace

FpDistForms::FpDistForms(const rt::Matrix& columns) : k_(columns.rows() / 2) {
    const rt::Index r = k_ > 0 ? k_ - 1 : 0;
    const HelmertRows rows = helmert_rows(k_);
    z_.resize(2 * r, columns.cols());
    degenerate_.resize(static_cast<std::size_t>(columns.cols()));
    for (rt::Index i = 0; i < columns.cols(); ++i) {
        const double* v = columns.col(i).data();
        degenerate_[static_cast<std::size_t>(i)] = detail::landmarks_coincide(v, k_, 1);
        if (!degenerate_[static_cast<std::size_t>(i)]) unit_form(v, k_, rows, z_.col(i).data());
    }
}

FpDistTo::FpDistTo(const rt::Matrix& x2) : k_(x2.size() / 2), rows_(helmert_rows(k_)) {
    const double* v = x2.data();
    degenerate_ = detail::landmarks_coincide(v, k_, 1);
    if (!degenerate_) {
        z2_.resize(k_ > 0 ? k_ - 1 : 0, 2);
        unit_form(v, k_, rows_, z2_.data());
    }
}

FpDist FpDistTo::operator()(const rt::Matrix& x1) const {
    const rt::Index k = x1.cols() / 2;
    if (x1.size() / 2 != k || k_ != k) rt::errors::inner_size_mismatch();
    // A form whose landmarks all lie at one point has size 0 and no shape; its
    // Helmert contrasts would be rounding residue scaled up to unit size.
    if (detail::landmarks_coincide(x1.data(), k, 1) || degenerate_) return {nan_value, nan_value};
    rt::Matrix z1(k > 0 ? k - 1 : 0, 2);
    unit_form(x1.data(), k, rows_, z1.data());
    return distance_of_forms(z1.data(), z2_.data(), z1.rows());
}

FpDist FpDistTo::operator()(const FpDistForms& forms, rt::Index i) const {
    if (forms.k_ != k_) rt::errors::inner_size_mismatch();
    if (forms.degenerate_[static_cast<std::size_t>(i)] || degenerate_) return {nan_value, nan_value};
    return distance_of_forms(forms.z_.col(i).data(), z2_.data(), k_ > 0 ? k_ - 1 : 0);
}

double FpDistTo::sum_of_squares(const FpDistForms& forms, const rt::Index* which, rt::Index n) const {
    // The forms of a resample lie all over memory: each is asked for some
    // distances ahead, so that it is in cache when its turn comes.
    constexpr rt::Index ahead = 8;
    const rt::Index values = forms.z_.rows();
    double s = 0;
    for (rt::Index i = 0; i < n; ++i) {
        if (i + ahead < n) {
            const double* next = forms.z_.col(which[i + ahead]).data();
            for (rt::Index v = 0; v < values; v += 8) __builtin_prefetch(next + v);
        }
        s += (*this)(forms, which[i]).square;
    }
    return s;
}

FpDist fpdist(const rt::Matrix& x1, const rt::Matrix& x2) {
    const rt::Index k = x1.cols() / 2;
    if (x1.size() / 2 != k || x2.size() / 2 != k) rt::errors::inner_size_mismatch();
    return FpDistTo(x2)(x1);
}

namespace {

// y: the fitted rows; x: the rows as passed, for their last values.
rt::Matrix distances(const rt::Matrix& xref, const rt::Matrix& y, const rt::Matrix& x) {
    const rt::Index n = y.rows(), m = y.cols();
    rt::Matrix p(n, 2);
    if (n == 0) return p;
    if (m == 0 || xref.size() < m - 1) rt::errors::index_out_of_range();
    const double* r = xref.data();
    for (rt::Index i = 0; i < n; ++i) {
        double s = 0;
        for (rt::Index j = 0; j < m - 1; ++j) {
            const double d = y(i, j) - r[j];
            s += d * d;
        }
        p(i, 0) = std::sqrt(s);
        p(i, 1) = x(i, m - 1);
    }
    return p;
}

}  // namespace

rt::Matrix fullpdist(const rt::Matrix& xref, const rt::Matrix& x) { return distances(xref, getfullpsup(x, xref), x); }

rt::Matrix pdisthds(const rt::Matrix& xref, const rt::Matrix& x) { return distances(xref, core::getpsup(x, xref), x); }

rt::Matrix pdisthds2(const rt::Matrix& xref, const rt::Matrix& x) { return pdisthds(xref, x); }

rt::Matrix pdistbc(const rt::Matrix& xref, const rt::Matrix& x) { return distances(xref, x, x); }

}  // namespace stats
