#include "runtime/linalg.hpp"

#include <Eigen/Jacobi>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "runtime/error.hpp"

namespace rt {

namespace {

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

// One Jacobi rotation in the plane (p, q), p < q, that zeroes a(p, q). Only
// the upper triangle of a is kept (entry (i, j), i < j, in column j); v
// collects the rotations as columns.
void rotate(Matrix& a, Matrix& v, Index p, Index q) {
    const Index n = a.rows();
    const double apq = a(p, q);
    const double app = a(p, p);
    const double aqq = a(q, q);
    const double theta = (aqq - app) / (2.0 * apq);
    double t;
    if (std::abs(theta) > 1e150) {
        t = 1.0 / (2.0 * theta);  // theta * theta would overflow
    } else {
        t = 1.0 / (std::abs(theta) + std::sqrt(theta * theta + 1.0));
        if (theta < 0) t = -t;
    }
    const double c = 1.0 / std::sqrt(t * t + 1.0);
    const double s = t * c;
    // Eigen's rotation (c, s) applied on the right maps column p to
    // c col_p - s col_q and column q to s col_p + c col_q (vectorised, no
    // fused operations).
    const Eigen::JacobiRotation<double> rot(c, s);
    double* const col = a.data();  // entry (i, j) at col[i + j * n]
    // Rows above p: the pairs (j, p), (j, q) lie in columns p and q.
    if (p > 0) a.topRows(p).applyOnTheRight(p, q, rot);
    // Between p and q: (p, j) in column j, (j, q) in column q.
    for (Index j = p + 1; j < q; ++j) {
        double& x = col[p + j * n];
        double& y = col[j + q * n];
        const double xj = x;
        const double yj = y;
        x = c * xj - s * yj;
        y = s * xj + c * yj;
    }
    // Beyond q: (p, j) and (q, j), both in column j.
    for (Index j = q + 1; j < n; ++j) {
        double& x = col[p + j * n];
        double& y = col[q + j * n];
        const double xj = x;
        const double yj = y;
        x = c * xj - s * yj;
        y = s * xj + c * yj;
    }
    a(p, p) = app - t * apq;
    a(q, q) = aqq + t * apq;
    a(p, q) = 0.0;
    v.applyOnTheRight(p, q, rot);
}

}  // namespace

EigSym eig_sym(const Matrix& input) {
    if (input.rows() != input.cols()) errors::not_square();
    const Index n = input.rows();
    EigSym out{Matrix::Identity(n, n), Matrix(n, 1)};
    if (n == 0) return out;

    // Only the upper triangle is read, so a matrix that is symmetric only up
    // to rounding is decomposed as one exactly symmetric.
    Matrix a = input;
    bool finite = true;
    for (Index j = 0; j < n; ++j)
        for (Index i = 0; i <= j; ++i) finite = finite && std::isfinite(a(i, j));
    if (!finite) {
        out.vectors.setConstant(nan_value);
        out.values.setConstant(nan_value);
        return out;
    }
    Matrix& v = out.vectors;

    // Cyclic Jacobi with Rutishauser's thresholds: small rotations are skipped
    // in the first sweeps, and an element too small to change either diagonal
    // entry is set to zero. Rotations never touch an exactly zero row and
    // column (0 c - 0 s is +0), so such a row keeps its exact 0 eigenvalue
    // and unit vector.
    for (int sweep = 1; sweep <= 100; ++sweep) {
        double off = 0;
        for (Index q = 1; q < n; ++q)
            for (Index p = 0; p < q; ++p) off += std::abs(a(p, q));
        if (off == 0.0) break;
        const double threshold = sweep < 4 ? 0.2 * off / static_cast<double>(n * n) : 0.0;
        for (Index p = 0; p + 1 < n; ++p) {
            for (Index q = p + 1; q < n; ++q) {
                const double apq = a(p, q);
                if (apq == 0.0) continue;
                const double g = 100.0 * std::abs(apq);
                if (sweep > 4 && std::abs(a(p, p)) + g == std::abs(a(p, p)) &&
                    std::abs(a(q, q)) + g == std::abs(a(q, q))) {
                    a(p, q) = 0.0;
                    continue;
                }
                if (std::abs(apq) <= threshold) continue;
                rotate(a, v, p, q);
            }
        }
    }

    // Ascending, exact ties in index order.
    std::vector<Index> order(n);
    std::iota(order.begin(), order.end(), Index{0});
    std::stable_sort(order.begin(), order.end(), [&](Index i, Index j) { return a(i, i) < a(j, j); });
    Matrix vectors(n, n);
    for (Index k = 0; k < n; ++k) {
        out.values(k, 0) = a(order[k], order[k]);
        vectors.col(k) = v.col(order[k]);
        // The entry of largest magnitude (the first on ties) is made positive.
        Index big = 0;
        for (Index i = 1; i < n; ++i)
            if (std::abs(vectors(i, k)) > std::abs(vectors(big, k))) big = i;
        if (vectors(big, k) < 0) {
            // + 0.0 keeps exact zeros positive zeros.
            for (Index i = 0; i < n; ++i) vectors(i, k) = -vectors(i, k) + 0.0;
        }
    }
    out.vectors = std::move(vectors);
    return out;
}

Matrix inv(const Matrix& a) {
    if (a.rows() != a.cols()) errors::not_square();
    if (a.size() == 0) return Matrix(0, 0);
    // A zero pivot is left in place by the factorisation; the triangular
    // solves then divide by it, which gives the Inf/NaN entries.
    return Eigen::PartialPivLU<Matrix>(a).inverse();
}

Matrix pinv(const Matrix& a) {
    if (a.size() == 0) return Matrix(a.cols(), a.rows());
    Eigen::JacobiSVD<Matrix> svd(a, Eigen::ComputeThinU | Eigen::ComputeThinV);
    const auto& s = svd.singularValues();
    const double tol = static_cast<double>(std::max(a.rows(), a.cols())) * (s.size() ? s(0) : 0.0) *
                       std::numeric_limits<double>::epsilon();
    Matrix out = Matrix::Zero(a.cols(), a.rows());
    for (Index k = 0; k < s.size(); ++k) {
        if (!(s(k) > tol)) continue;
        out += (svd.matrixV().col(k) / s(k)) * svd.matrixU().col(k).transpose();
    }
    return out;
}

Matrix mtimes(const Matrix& a, const Matrix& b) {
    if (a.size() == 1) return a(0, 0) * b;
    if (b.size() == 1) return a * b(0, 0);
    if (a.cols() != b.rows()) errors::inner_size_mismatch();
    // Each entry summed over k in order.
    Matrix c = Matrix::Zero(a.rows(), b.cols());
    for (Index j = 0; j < b.cols(); ++j)
        for (Index k = 0; k < a.cols(); ++k) {
            const double bkj = b(k, j);
            for (Index i = 0; i < a.rows(); ++i) c(i, j) += a(i, k) * bkj;
        }
    return c;
}

double trace(const Matrix& a) {
    if (a.rows() != a.cols()) errors::not_square();
    double s = 0;
    for (Index i = 0; i < a.rows(); ++i) s += a(i, i);
    return s;
}

}  // namespace rt
