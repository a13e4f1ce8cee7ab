#include "runtime/linalg.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <Eigen/Eigenvalues>
#include <Eigen/Householder>
#include <Eigen/Jacobi>
#include <Eigen/QR>

#include "runtime/error.hpp"
#include "runtime/householder.hpp"
#include "runtime/memory.hpp"
#include "runtime/parallel_product.hpp"
#include "runtime/tridiagonal_eigen.hpp"

namespace rt {

namespace {

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

// The tangent of the rotation that zeroes apq.
double rotation_tangent(double app, double apq, double aqq) {
    const double theta = (aqq - app) / (2.0 * apq);
    if (std::abs(theta) > 1e150) return 1.0 / (2.0 * theta);  // theta * theta would overflow
    const double t = 1.0 / (std::abs(theta) + std::sqrt(theta * theta + 1.0));
    return theta < 0 ? -t : t;
}

// Whether the sweeps set apq to zero without a rotation (no noise given).
bool negligible(double apq, double app, double aqq) {
    constexpr double tol = std::numeric_limits<double>::epsilon();
    return std::abs(apq) <= tol * std::sqrt(std::abs(app)) * std::sqrt(std::abs(aqq));
}

// The power of two that brings a matrix whose largest magnitude is `largest`
// near 1, or 0 when it needs none.
int scaling_exponent(double largest) {
    int exponent = 0;
    std::frexp(largest, &exponent);
    return exponent > -400 && exponent < 400 ? 0 : exponent;
}

// One Jacobi rotation in the plane (p, q), p < q, that zeroes a(p, q). Only
// the upper triangle of a is kept (entry (i, j), i < j, in column j); v
// collects the rotations as columns.
void rotate(Matrix& a, Matrix& v, Index p, Index q) {
    const Index n = a.rows();
    const double apq = a(p, q);
    const double app = a(p, p);
    const double aqq = a(q, q);
    const double t = rotation_tangent(app, apq, aqq);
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
    for (int sweep = 0; sweep < 100; ++sweep) {
        bool rotated = false;
        for (Index p = 0; p + 1 < n; ++p) {
            for (Index q = p + 1; q < n; ++q) {
                const double apq = std::abs(a(p, q));
                if (apq == 0.0) continue;
                if (negligible(apq, a(p, p), a(q, q)) || apq <= noise[p] * noise[q]) {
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

// Eigenvalues ascending, exact ties in the order of the row where each
// vector is largest (the first among entries within 1e-12 relative, so that
// rounding cannot flip the sign of a vector with entries of equal size); each
// vector turned so that entry is positive; no entry is -0.
EigSym ordered_pairs(const std::vector<double>& values, Matrix vectors) {
    const Index n = vectors.rows();
    const Index count = static_cast<Index>(values.size());
    struct Pair {
        double value;
        Index big;
        Index column;
    };
    std::vector<Pair> pairs;
    pairs.reserve(values.size());
    for (Index k = 0; k < count; ++k) {
        double largest_entry = 0;
        for (Index i = 0; i < n; ++i) largest_entry = std::max(largest_entry, std::abs(vectors(i, k)));
        Index big = 0;
        while (big + 1 < n && std::abs(vectors(big, k)) < (1 - 1e-12) * largest_entry) ++big;
        pairs.push_back({values[static_cast<std::size_t>(k)], big, k});
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) {
        return x.value < y.value || (x.value == y.value && x.big < y.big);
    });
    EigSym out{Matrix(), Matrix(count, 1)};
    // Each vector signed where it stands, then the columns put in order in
    // place, cycle by cycle.
    std::vector<Index> source(static_cast<std::size_t>(count));
    for (Index k = 0; k < count; ++k) {
        const Pair& pair = pairs[static_cast<std::size_t>(k)];
        // + 0.0 keeps every zero a positive zero.
        out.values(k, 0) = pair.value + 0.0;
        source[static_cast<std::size_t>(k)] = pair.column;
        const double sign = vectors(pair.big, pair.column) < 0 ? -1.0 : 1.0;
        for (Index i = 0; i < n; ++i) vectors(i, pair.column) = sign * vectors(i, pair.column) + 0.0;
    }
    std::vector<double> held_values(static_cast<std::size_t>(n));
    Eigen::Map<Eigen::VectorXd> held(held_values.data(), n);
    std::vector<bool> placed(static_cast<std::size_t>(count), false);
    for (Index start = 0; start < count; ++start) {
        if (placed[static_cast<std::size_t>(start)] || source[static_cast<std::size_t>(start)] == start) continue;
        held = vectors.col(start);
        Index k = start;
        while (source[static_cast<std::size_t>(k)] != start) {
            vectors.col(k) = vectors.col(source[static_cast<std::size_t>(k)]);
            placed[static_cast<std::size_t>(k)] = true;
            k = source[static_cast<std::size_t>(k)];
        }
        vectors.col(k) = held;
        placed[static_cast<std::size_t>(k)] = true;
    }
    out.vectors = std::move(vectors);
    return out;
}

// The rounding of (v' a v)(p, q) is of the order of eps sqrt(f(p) f(q)) with
// f = diag(|v|' |a| |v|): the noise of column p is sqrt(eps f(p)).
std::vector<double> rounding_noise(const Matrix& a, const Matrix& v) {
    const Matrix abs_av = a.cwiseAbs() * v.cwiseAbs();
    const double unit = std::numeric_limits<double>::epsilon();
    std::vector<double> noise(static_cast<std::size_t>(v.cols()));
    for (Index p = 0; p < v.cols(); ++p) {
        double f = 0;
        for (Index i = 0; i < v.rows(); ++i) f += std::abs(v(i, p)) * abs_av(i, p);
        noise[static_cast<std::size_t>(p)] = std::sqrt(unit * f);
    }
    return noise;
}

// Up to this order every pair of vectors that Eigen's QR iteration gives is
// refined by Jacobi sweeps on v' a v, which costs a few matrix products of
// the whole order; that also gives small eigenvalues of graded matrices
// their relative accuracy. Beyond it only groups of close eigenvalues are
// refined (see refine_clusters).
constexpr Index full_refinement_order = 256;

// Near-orthogonal vectors v from the QR iteration are made orthogonal by one
// Newton-Schulz step, v (3 I - v' v) / 2; a is then replaced by the upper
// triangle of v' a v, ready for the sweeps, and noise by its rounding.
void refine_all(Matrix& a, Matrix& v, std::vector<double>& noise) {
    const Index m = a.rows();
    // The QR iteration leaves v off orthogonal by some 1e-14, mostly in the
    // column norms; that would scale each eigenvalue by as much, and turn
    // vectors of close eigenvalues by that over their gap.
    Matrix g = Matrix::Zero(m, m);
    g.selfadjointView<Eigen::Lower>().rankUpdate(v.transpose());
    g.diagonal().array() -= 1.0;
    const Matrix vg = v * g.selfadjointView<Eigen::Lower>();
    v -= 0.5 * vg;
    const Matrix av = a * v;
    noise = rounding_noise(a, v);
    // Only the upper triangle is used.
    a.triangularView<Eigen::Upper>() = v.transpose() * av;
}

// A large matrix: the QR vectors are accurate to the rounding unit of the
// largest eigenvalue over the gap to the next one, as accurate as the matrix
// itself (known only to its rounding) determines them, so a rotation between
// eigenvalues that are apart moves nothing the matrix fixes. Only runs of
// eigenvalues equal up to that rounding (ties, and the eigenvalues that are
// rounding noise of a matrix of low rank) are refined, each run by sweeps on
// its own block of v' a v, so that they come out as the sweeps give them. The
// columns are brought to unit length. Returns the eigenvalues: the run's
// diagonal, or the QR value.
std::vector<double> refine_clusters(const Matrix& a, Matrix& v, const Eigen::VectorXd& qr_values) {
    const Index m = a.rows();
    for (Index k = 0; k < m; ++k) v.col(k).normalize();
    std::vector<double> values(qr_values.data(), qr_values.data() + m);
    const double scale = std::max(std::abs(qr_values(0)), std::abs(qr_values(m - 1)));
    const double gap = 64 * static_cast<double>(m) * std::numeric_limits<double>::epsilon() * scale;
    for (Index first = 0; first < m;) {
        Index last = first;
        while (last + 1 < m && qr_values(last + 1) - qr_values(last) <= gap) ++last;
        const Index count = last - first + 1;
        if (count > 1) {
            const Matrix vc = v.middleCols(first, count);
            const std::vector<double> noise = rounding_noise(a, vc);
            Matrix h(count, count);
            h.triangularView<Eigen::Upper>() = vc.transpose() * (a * vc);
            Matrix turn = Matrix::Identity(count, count);
            jacobi_sweeps(h, turn, noise);
            v.middleCols(first, count) = vc * turn;
            for (Index k = 0; k < count; ++k) values[static_cast<std::size_t>(first + k)] = h(k, k);
        }
        first = last + 1;
    }
    return values;
}

// Entry (i, j) of the symmetric matrix whose upper triangle x holds: a
// matrix that is symmetric only up to rounding is decomposed as one exactly
// symmetric.
double upper_entry(const Matrix& x, Index i, Index j) { return i <= j ? x(i, j) : x(j, i); }

bool upper_triangle_finite(const Matrix& x) {
    for (Index j = 0; j < x.cols(); ++j)
        for (Index i = 0; i <= j; ++i)
            if (!std::isfinite(x(i, j))) return false;
    return true;
}

// The rows (each with its column) that are not exactly zero.
std::vector<Index> nonzero_lines(const Matrix& x) {
    const Index n = x.rows();
    std::vector<Index> live;
    for (Index i = 0; i < n; ++i) {
        bool zero = true;
        for (Index j = 0; j < n && zero; ++j) zero = upper_entry(x, i, j) == 0.0;
        if (!zero) live.push_back(i);
    }
    return live;
}

// The symmetric matrix of the given rows and columns of x. Extreme
// magnitudes are brought near 1 by a power of two (exact), so the products
// of the solvers neither overflow nor underflow; the eigenvalues are scaled
// back by 2^exponent.
Matrix scaled_lines(const Matrix& x, const std::vector<Index>& lines, int& exponent) {
    const Index m = static_cast<Index>(lines.size());
    Matrix a = large_matrix(m, m);
    double largest = 0;
    for (Index j = 0; j < m; ++j)
        for (Index i = 0; i < m; ++i) {
            a(i, j) = upper_entry(x, lines[i], lines[j]);
            largest = std::max(largest, std::abs(a(i, j)));
        }
    exponent = m > 0 ? scaling_exponent(largest) : 0;
    if (exponent != 0) a = a.unaryExpr([exponent](double v) { return std::ldexp(v, -exponent); });
    return a;
}

// Eigenpairs in the order the solvers leave them.
struct Eigenpairs {
    std::vector<double> values;
    Matrix vectors;  // as columns
};

std::vector<double> diagonal_of(const Matrix& a) {
    std::vector<double> values(static_cast<std::size_t>(a.rows()));
    for (Index k = 0; k < a.rows(); ++k) values[static_cast<std::size_t>(k)] = a(k, k);
    return values;
}

// The eigenpairs of the symmetric matrix whose upper triangle a holds (a is
// used up). Beyond a few rows, Householder tridiagonalisation and QR give
// vectors v that nearly diagonalise a, and Jacobi sweeps on v' a v finish
// the job. Small matrices are left to the sweeps alone, which are as fast
// there and exact wherever their rotations are (and so is a matrix on which
// the QR iteration fails to converge).
Eigenpairs unordered_eigenpairs(Matrix& a) {
    const Index m = a.rows();
    if (m > 8) {
        Matrix v;
        Eigen::VectorXd qr_values;
        if (tridiagonal_eigen(a, v, qr_values)) {
            if (m > full_refinement_order) {
                std::vector<double> values = refine_clusters(a, v, qr_values);
                return {std::move(values), std::move(v)};
            }
            std::vector<double> noise;
            refine_all(a, v, noise);
            jacobi_sweeps(a, v, noise);
            return {diagonal_of(a), std::move(v)};
        }
    }
    Matrix v = Matrix::Identity(m, m);
    jacobi_sweeps(a, v, std::vector<double>(static_cast<std::size_t>(m), 0.0));
    return {diagonal_of(a), std::move(v)};
}

// The eigenpairs of the n x n matrix whose nonzero lines `live` gave `pairs`:
// each line set aside is a unit vector with eigenvalue 0, and the vectors of
// `pairs` are spread back to their rows (an exact zero in the others).
EigSym with_zero_lines(const Eigenpairs& pairs, const std::vector<Index>& live, Index n) {
    const Index m = static_cast<Index>(live.size());
    std::vector<double> all_values(static_cast<std::size_t>(n), 0.0);
    Matrix all_vectors = Matrix::Zero(n, n);
    Index column = 0;
    for (Index i = 0, k = 0; i < n; ++i) {
        if (k < m && live[k] == i)
            ++k;
        else
            all_vectors(i, column++) = 1.0;
    }
    for (Index k = 0; k < m; ++k, ++column) {
        all_values[static_cast<std::size_t>(column)] = pairs.values[static_cast<std::size_t>(k)];
        for (Index i = 0; i < m; ++i) all_vectors(live[i], column) = pairs.vectors(i, k);
    }
    return ordered_pairs(all_values, std::move(all_vectors));
}

}  // namespace

EigSym eig_sym(const Matrix& input) {
    if (input.rows() != input.cols()) errors::not_square();
    const Index n = input.rows();
    if (n == 0) return {Matrix(0, 0), Matrix(0, 1)};
    if (!upper_triangle_finite(input)) return {Matrix::Constant(n, n, nan_value), Matrix::Constant(n, 1, nan_value)};
    const std::vector<Index> live = nonzero_lines(input);
    int exponent = 0;
    Matrix a = scaled_lines(input, live, exponent);
    Eigenpairs pairs = unordered_eigenpairs(a);
    for (double& value : pairs.values) value = std::ldexp(value, exponent);
    if (static_cast<Index>(live.size()) == n) return ordered_pairs(pairs.values, std::move(pairs.vectors));
    return with_zero_lines(pairs, live, n);
}

std::array<double, 2> eig_sym_values(double a, double b, double c) {
    const double nan = nan_value;
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c)) return {nan, nan};
    double lo = a, hi = c;
    // A line that is exactly zero is set aside with the value 0; the other
    // one then keeps its diagonal value exactly.
    if ((a != 0 || b != 0) && (b != 0 || c != 0)) {
        const int exponent = scaling_exponent(std::max({std::abs(a), std::abs(b), std::abs(c)}));
        if (exponent != 0) {
            a = std::ldexp(a, -exponent);
            b = std::ldexp(b, -exponent);
            c = std::ldexp(c, -exponent);
        }
        // One sweep of eig_sym's: one rotation, or none.
        if (b != 0 && !negligible(b, a, c)) {
            const double t = rotation_tangent(a, b, c);
            const double app = a;
            a = app - t * b;
            c = c + t * b;
        }
        lo = std::ldexp(a, exponent);
        hi = std::ldexp(c, exponent);
    }
    if (hi < lo) std::swap(lo, hi);
    return {lo + 0.0, hi + 0.0};
}

EigSym eig_cov(const Eigen::Ref<const Matrix>& x) {
    const Index n = x.rows();
    const Index p = x.cols();
    if (n < 2 || n - 1 >= p || !x.allFinite()) return eig_sym(cov(x));
    // Fewer observations than variables: the covariance has rank n - 1 at
    // most. Its eigenpairs with a nonzero eigenvalue are those of the n x n
    // matrix g = xc xc' / (n - 1) of the centred rows, each vector u turned
    // into xc' u / sqrt((n - 1) lambda).
    const Matrix mean = column_mean(x);
    const Matrix xc = x.rowwise() - mean.row(0);
    Matrix g = Matrix::Zero(n, n);
    g.selfadjointView<Eigen::Lower>().rankUpdate(xc);
    g = g.selfadjointView<Eigen::Lower>();
    g /= static_cast<double>(n - 1);
    const EigSym small = eig_sym(g);
    const double largest = std::max(std::abs(small.values(0)), std::abs(small.values(n - 1)));
    // Below this an eigenvalue of g is rounding noise (the centring alone
    // leaves one).
    const double noise = static_cast<double>(p) * std::numeric_limits<double>::epsilon() * largest;
    std::vector<Index> kept;
    for (Index k = 0; k < n; ++k)
        if (small.values(k) > noise) kept.push_back(k);
    const Index r = static_cast<Index>(kept.size());
    Matrix u(n, r);
    std::vector<double> values(static_cast<std::size_t>(p), 0.0);
    for (Index j = 0; j < r; ++j) {
        u.col(j) = small.vectors.col(kept[j]);
        values[static_cast<std::size_t>(p - r + j)] = small.values(kept[j]);
    }
    Matrix vectors = large_matrix(p, p);
    multiply_into(vectors.rightCols(r), xc.transpose(), u);
    for (Index j = 0; j < r; ++j)
        vectors.col(p - r + j) /= std::sqrt(static_cast<double>(n - 1) * values[static_cast<std::size_t>(p - r + j)]);
    // The null space: the columns that complete the kept vectors to an
    // orthonormal basis in a Householder QR factorisation of them.
    if (r < p) {
        Matrix factor = vectors.rightCols(r);
        Eigen::VectorXd coefficients;
        householder_qr(factor, coefficients);
        auto null = vectors.leftCols(p - r);
        null.setZero();
        null.bottomRows(p - r).setIdentity();
        apply_householder_q(factor, coefficients, null);
    }
    return ordered_pairs(values, std::move(vectors));
}

Matrix inv(const Matrix& a) {
    if (a.rows() != a.cols()) errors::not_square();
    if (a.size() == 0) return Matrix(0, 0);
    // A zero pivot is left in place by the factorisation; the triangular
    // solves then divide by it, which gives the Inf/NaN entries.
    const Eigen::PartialPivLU<Matrix> lu(a);
    const Index n = a.rows();
    if (n < 256) return lu.inverse();
    // The solve for the identity, by blocks of its columns on every core:
    // each column gets the operations of the whole solve.
    Matrix out = large_matrix(n, n);
    for_column_blocks(n, [&](Index begin, Index end) {
        out.middleCols(begin, end - begin) = lu.solve(Matrix::Identity(n, n).middleCols(begin, end - begin));
    });
    return out;
}

Matrix mtimes(const Matrix& a, const Matrix& b) {
    if (a.size() == 1) return a(0, 0) * b;
    if (b.size() == 1) return a * b(0, 0);
    if (a.cols() != b.rows()) errors::inner_size_mismatch();
    return a * b;
}

double trace(const Matrix& a) {
    if (a.rows() != a.cols()) errors::not_square();
    double s = 0;
    for (Index i = 0; i < a.rows(); ++i) s += a(i, i);
    return s;
}

}  // namespace rt
