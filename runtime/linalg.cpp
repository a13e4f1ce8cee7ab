#include "runtime/linalg.hpp"

#include <Eigen/Eigenvalues>
#include <Eigen/Jacobi>
#include <algorithm>
#include <cmath>
#include <limits>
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

// Cyclic Jacobi sweeps on the upper triangle of a until no rotation is left
// to do. An element is set to zero when it is at most the rounding unit times
// the geometric mean of its two diagonal entries: that moves no eigenvalue by
// more than its own rounding, so small eigenvalues keep their relative
// accuracy. It is also set to zero when it lies below noise(p) noise(q), the
// rounding left in a(p, q) when a was formed: rotations cannot resolve it,
// and chasing it through a block of eigenvalues that are rounding noise
// (a rank-deficient covariance matrix) would cost a full Jacobi solve.
void jacobi_sweeps(Matrix& a, Matrix& v, const std::vector<double>& noise) {
    const Index n = a.rows();
    constexpr double tol = std::numeric_limits<double>::epsilon();
    for (int sweep = 0; sweep < 100; ++sweep) {
        bool rotated = false;
        for (Index p = 0; p + 1 < n; ++p) {
            for (Index q = p + 1; q < n; ++q) {
                const double apq = std::abs(a(p, q));
                if (apq == 0.0) continue;
                if (apq <= tol * std::sqrt(std::abs(a(p, p))) * std::sqrt(std::abs(a(q, q))) ||
                    apq <= noise[p] * noise[q]) {
                    a(p, q) = 0.0;
                    continue;
                }
                rotate(a, v, p, q);
                rotated = true;
            }
        }
        if (!rotated) break;
    }
}

}  // namespace

EigSym eig_sym(const Matrix& input) {
    if (input.rows() != input.cols()) errors::not_square();
    const Index n = input.rows();
    EigSym out{Matrix::Identity(n, n), Matrix::Zero(n, 1)};
    if (n == 0) return out;

    // Only the upper triangle is read, so a matrix that is symmetric only up
    // to rounding is decomposed as one exactly symmetric.
    const auto upper = [&](Index i, Index j) { return i <= j ? input(i, j) : input(j, i); };
    bool finite = true;
    for (Index j = 0; j < n; ++j)
        for (Index i = 0; i <= j; ++i) finite = finite && std::isfinite(input(i, j));
    if (!finite) {
        out.vectors.setConstant(nan_value);
        out.values.setConstant(nan_value);
        return out;
    }

    // A row and column that are exactly zero are set aside: eigenvalue 0,
    // a unit vector, and an exact zero in that entry of every other vector.
    std::vector<Index> live;
    for (Index i = 0; i < n; ++i) {
        bool zero = true;
        for (Index j = 0; j < n && zero; ++j) zero = upper(i, j) == 0.0;
        if (!zero) live.push_back(i);
    }
    const Index m = static_cast<Index>(live.size());
    Matrix a(m, m);
    double largest = 0;
    for (Index j = 0; j < m; ++j)
        for (Index i = 0; i < m; ++i) {
            a(i, j) = upper(live[i], live[j]);
            largest = std::max(largest, std::abs(a(i, j)));
        }
    // Extreme magnitudes are brought near 1 by a power of two (exact), so the
    // products below neither overflow nor underflow.
    int exponent = 0;
    if (m > 0) std::frexp(largest, &exponent);
    if (exponent > -400 && exponent < 400) exponent = 0;
    if (exponent != 0) a = a.unaryExpr([exponent](double x) { return std::ldexp(x, -exponent); });

    // Beyond a few rows, Householder tridiagonalisation and QR give vectors
    // v that nearly diagonalise a, and Jacobi sweeps on v' a v finish the
    // job. Small matrices are left to the sweeps alone, which are as fast
    // there and exact wherever their rotations are (and so is a matrix on
    // which the QR iteration fails to converge).
    Matrix v = Matrix::Identity(m, m);
    std::vector<double> noise(m, 0.0);
    if (m > 8) {
        Eigen::SelfAdjointEigenSolver<Matrix> solver(a);
        if (solver.info() == Eigen::Success) {
            v = solver.eigenvectors();
            // The QR iteration leaves v off orthogonal by some 1e-14, mostly
            // in the column norms; that would scale each eigenvalue by as
            // much, and turn vectors of close eigenvalues by that over their
            // gap. One Newton-Schulz step, v (3 I - v' v) / 2, restores it.
            Matrix g = Matrix::Zero(m, m);
            g.selfadjointView<Eigen::Lower>().rankUpdate(v.transpose());
            g.diagonal().array() -= 1.0;
            const Matrix vg = v * g.selfadjointView<Eigen::Lower>();
            v -= 0.5 * vg;
            const Matrix av = a * v;
            // The rounding of (v' a v)(p, q) is of the order of
            // eps sqrt(f(p) f(q)) with f = diag(|v|' |a| |v|).
            const Matrix abs_av = a.cwiseAbs() * v.cwiseAbs();
            const double unit = std::numeric_limits<double>::epsilon();
            for (Index p = 0; p < m; ++p) {
                double f = 0;
                for (Index i = 0; i < m; ++i) f += std::abs(v(i, p)) * abs_av(i, p);
                noise[p] = std::sqrt(unit * f);
            }
            // Only the upper triangle is used.
            a.triangularView<Eigen::Upper>() = v.transpose() * av;
        }
    }
    jacobi_sweeps(a, v, noise);

    // Every pair as (value, row of its vector's entry of largest magnitude,
    // the first on ties); ascending, exact ties in that row's order.
    struct Pair {
        double value;
        Index big;     // row in the full matrix
        Index column;  // column of v, or -1 for a set-aside zero row
    };
    std::vector<Pair> pairs;
    pairs.reserve(n);
    for (Index i = 0, k = 0; i < n; ++i) {
        if (k < m && live[k] == i)
            ++k;
        else
            pairs.push_back({0.0, i, -1});
    }
    // Entries within a relative 1e-12 of the largest magnitude count as tied,
    // so rounding cannot flip the sign of a vector with entries of equal size.
    std::vector<Index> big(m, 0);
    for (Index k = 0; k < m; ++k) {
        double largest_entry = 0;
        for (Index i = 0; i < m; ++i) largest_entry = std::max(largest_entry, std::abs(v(i, k)));
        while (std::abs(v(big[k], k)) < (1 - 1e-12) * largest_entry) ++big[k];
        pairs.push_back({std::ldexp(a(k, k), exponent), live[big[k]], k});
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) {
        return x.value < y.value || (x.value == y.value && x.big < y.big);
    });

    out.vectors.setZero();
    for (Index k = 0; k < n; ++k) {
        const Pair& pair = pairs[k];
        // + 0.0 keeps every zero a positive zero.
        out.values(k, 0) = pair.value + 0.0;
        if (pair.column < 0) {
            out.vectors(pair.big, k) = 1.0;
            continue;
        }
        // The entry of largest magnitude is made positive.
        const double sign = v(big[pair.column], pair.column) < 0 ? -1.0 : 1.0;
        for (Index i = 0; i < m; ++i) out.vectors(live[i], k) = sign * v(i, pair.column) + 0.0;
    }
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
