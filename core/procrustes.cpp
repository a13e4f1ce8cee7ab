#include "core/procrustes.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <utility>

#include "runtime/error.hpp"
#include "runtime/memory.hpp"
#include "runtime/parallel.hpp"

// The block loops below are built twice, for AVX2 and for any x86-64, the
// one the processor takes chosen when the program starts: the same
// operations on wider registers, each specimen in a lane of its own and no
// fused multiply-adds, so the same bits either way (Getpsup.LargeSample-
// IsFittedAsEachRowAlone holds the lanes to the lone row's scalar steps;
// both builds gave the same bits on samples of 3 to 5,000 specimens of 3 to
// 40 landmarks and on Goodall's bootstrap). The AVX2 turns take Bootstrap F
// of 2,500 x (20,000 + 20,000) x 12 from 4.87 s to 4.39 s on 8 cores
// (BM_Pallumet2500/BootstrapF).
// ThreadSanitizer instruments the clones' resolver, which the loader runs
// before the sanitizer's runtime has started: every program crashed before
// main. Under it the loops are built once, for any x86-64.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SHAPES_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define SHAPES_THREAD_SANITIZER 1
#endif
#if defined(__x86_64__) && !defined(SHAPES_THREAD_SANITIZER)
#define SHAPES_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define SHAPES_WIDE_VECTORS
#endif

namespace core {

namespace {

// The routines work on blocks of specimens (rows) at a time, landmark by
// landmark down the columns, so that the same step of every specimen of a
// block is done together. Each specimen's arithmetic and its order are those
// of a pass over its own row, landmark by landmark, so the results are the
// same to the last bit whatever the block.
constexpr rt::Index block_rows = 64;

// The rows [first, first + rows) of a sample.
struct Block {
    double* data;      // x(first, 0)
    rt::Index stride;  // distance between columns
    rt::Index first, rows;
    double* col(rt::Index j) const { return data + j * stride; }
};

Block block_of(rt::Matrix& x, rt::Index first, rt::Index rows) { return {x.data() + first, x.rows(), first, rows}; }

// Centres every specimen on its centroid and scales its coordinates to unit
// centroid size; the cs column is left alone.
SHAPES_WIDE_VECTORS void prepare(const Block& b, rt::Index k) {
    const rt::Index n = b.rows;
    const double kd = static_cast<double>(k);
    double sx[block_rows] = {}, sy[block_rows] = {}, s[block_rows] = {};
    for (rt::Index j = 0; j < k; ++j) {
        const double* x = b.col(2 * j);
        const double* y = b.col(2 * j + 1);
        for (rt::Index i = 0; i < n; ++i) {
            sx[i] = sx[i] + x[i];
            sy[i] = sy[i] + y[i];
        }
    }
    double xc[block_rows], yc[block_rows];
    for (rt::Index i = 0; i < n; ++i) {
        xc[i] = sx[i] / kd;
        yc[i] = sy[i] / kd;
        sx[i] = 0;
        sy[i] = 0;
    }
    // Centroid size about the centred row's own centroid (not assumed 0).
    for (rt::Index j = 0; j < k; ++j) {
        double* x = b.col(2 * j);
        double* y = b.col(2 * j + 1);
        for (rt::Index i = 0; i < n; ++i) {
            x[i] = x[i] - xc[i];
            y[i] = y[i] - yc[i];
            sx[i] = sx[i] + x[i];
            sy[i] = sy[i] + y[i];
        }
    }
    for (rt::Index i = 0; i < n; ++i) {
        xc[i] = sx[i] / kd;
        yc[i] = sy[i] / kd;
    }
    for (rt::Index j = 0; j < k; ++j) {
        const double* x = b.col(2 * j);
        const double* y = b.col(2 * j + 1);
        for (rt::Index i = 0; i < n; ++i) {
            const double dx = x[i] - xc[i], dy = y[i] - yc[i];
            s[i] = (s[i] + dx * dx) + dy * dy;
        }
    }
    for (rt::Index i = 0; i < n; ++i) s[i] = std::sqrt(s[i]);
    for (rt::Index j = 0; j < 2 * k; ++j) {
        double* x = b.col(j);
        for (rt::Index i = 0; i < n; ++i) x[i] = x[i] / s[i];
    }
}

// Turns every specimen about the origin by the least-squares angle onto ref.
SHAPES_WIDE_VECTORS void turn_onto(const Block& b, const double* ref, rt::Index k) {
    const rt::Index n = b.rows;
    double ct[block_rows] = {}, st[block_rows] = {};
    for (rt::Index j = 0; j < k; ++j) {
        const double* x = b.col(2 * j);
        const double* y = b.col(2 * j + 1);
        const double r = ref[2 * j], s = ref[2 * j + 1];
        for (rt::Index i = 0; i < n; ++i) {
            ct[i] = ct[i] + (r * x[i] + s * y[i]);
            st[i] = st[i] + (x[i] * s - y[i] * r);
        }
    }
    double c[block_rows], s[block_rows];
    for (rt::Index i = 0; i < n; ++i) {
        const double theta = std::atan2(st[i], ct[i]);
        c[i] = std::cos(theta);
        s[i] = std::sin(theta);
    }
    for (rt::Index j = 0; j < k; ++j) {
        double* x = b.col(2 * j);
        double* y = b.col(2 * j + 1);
        for (rt::Index i = 0; i < n; ++i) {
            const double px = x[i], py = y[i];
            x[i] = px * c[i] - py * s[i];
            y[i] = px * s[i] + py * c[i];
        }
    }
}

// Samples of fewer values are done on one thread: the threads would cost more
// than they save.
constexpr rt::Index parallel_values = rt::Index{1} << 20;

// body(block) for every block of rows of x, blocks of a sample large enough
// to repay the threads spread over the cores (each block's results depend on
// its own rows only).
template <class Body>
void for_blocks(rt::Matrix& x, Body body) {
    constexpr rt::Index blocks_per_task = 8;
    const rt::Index grain = x.size() >= parallel_values ? blocks_per_task * block_rows : x.rows();
    rt::parallel_for(x.rows(), grain, [&](rt::Index begin, rt::Index end) {
        for (rt::Index first = begin; first < end; first += block_rows)
            body(block_of(x, first, std::min(block_rows, end - first)));
    });
}

void check_width(rt::Index m) {
    // An even width has x and y lists of different lengths.
    if (m % 2 == 0) rt::errors::size_mismatch();
}

void check_reference(const rt::Matrix& x, const rt::Matrix& xref) {
    if (!(xref.rows() == 1 || xref.cols() == 1) || xref.size() != x.cols()) rt::errors::size_mismatch();
}

void fit_rows(rt::Matrix& x, const rt::Matrix& xref) {
    const rt::Index m = x.cols();
    check_width(m);
    const rt::Index k = (m - 1) / 2;
    for_blocks(x, [&](const Block& b) {
        prepare(b, k);
        turn_onto(b, xref.data(), k);
    });
}

// The iteration on the prepared sample t; t ends as the last pass turned it.
// Returns the consensus form.
Eigen::VectorXd iterate_consensus(rt::Matrix& t, const ConsensusPolicy& policy) {
    const rt::Index m = t.cols();
    const rt::Index k = (m - 1) / 2;
    const double threshold = policy.per_coordinate ? policy.tolerance * static_cast<double>(m - 1) : policy.tolerance;
    Eigen::VectorXd xref = t.row(0).transpose();
    Eigen::VectorXd xrefold(m);
    double xd = 1, before = 1;
    for (int sweep = 0; xd > threshold; ++sweep) {
        if (detail::angles_pay(t.rows(), sweep, before, xd, threshold)) {
            detail::finish_by_angles(t, xref.data(), threshold, policy);
            break;
        }
        before = xd;
        for_blocks(t, [&](const Block& b) { turn_onto(b, xref.data(), k); });
        xrefold = xref;
        // Each column summed in specimen order; one specimen is its own mean.
        column_means(t, xref.data());
        if (policy.rescale) {
            double ss = 0;
            for (rt::Index j = 0; j < m - 1; ++j) ss = ss + xref(j) * xref(j);
            const double root = std::sqrt(ss);
            for (rt::Index j = 0; j < m; ++j) xref(j) = xref(j) / root;
        }
        xd = 0;
        for (rt::Index j = 0; j < m - 1; ++j) {
            const double d = xref(j) - xrefold(j);
            xd = xd + d * d;
        }
        if (policy.root_change) xd = std::sqrt(xd);
    }
    return xref;
}

// A copy of the sample with every specimen prepared.
rt::Matrix prepared_copy(const rt::Matrix& x) {
    const rt::Index n = x.rows();
    const rt::Index m = x.cols();
    if (n == 0) rt::errors::index_out_of_range();
    check_width(m);
    const rt::Index k = (m - 1) / 2;
    // Copied block by block on the threads that prepare the blocks: the
    // fresh pages are first touched there, concurrently.
    rt::Matrix t = rt::large_matrix(n, m);
    for_blocks(t, [&](const Block& b) {
        t.middleRows(b.first, b.rows) = x.middleRows(b.first, b.rows);
        prepare(b, k);
    });
    return t;
}

}  // namespace

// Each column's values summed in row order and divided by the row count,
// into out; one row is its own mean. Eight columns are summed side by side,
// so that their additions do not wait on one another (a column on its own
// waits on every addition), a large sample's column groups on the cores.
void column_means(const rt::Matrix& x, double* out) {
    const rt::Index n = x.rows(), m = x.cols();
    constexpr rt::Index side = 8;
    const rt::Index groups = (m + side - 1) / side;
    const auto sum_group = [&](rt::Index g) {
        const rt::Index first = g * side, count = std::min(side, m - first);
        const double* col[side];
        double s[side] = {};
        for (rt::Index q = 0; q < side; ++q) col[q] = x.col(first + std::min(q, count - 1)).data();
        for (rt::Index r = 0; r < n; ++r)
            for (rt::Index q = 0; q < side; ++q) s[q] += col[q][r];
        for (rt::Index q = 0; q < count; ++q) out[first + q] = n == 1 ? col[q][0] : s[q] / static_cast<double>(n);
    };
    if (x.size() < parallel_values) {
        for (rt::Index g = 0; g < groups; ++g) sum_group(g);
        return;
    }
    // Blocks of some 64k values: a wide sample of few rows has many groups.
    rt::parallel_for(groups, std::max<rt::Index>(1, (rt::Index{1} << 16) / (side * n)),
                     [&](rt::Index begin, rt::Index end) {
                         for (rt::Index g = begin; g < end; ++g) sum_group(g);
                     });
}

namespace detail {

bool angles_pay(rt::Index n, int sweeps, double before, double now, double threshold) {
    // Past this many specimens the products of every pair cost more memory
    // than they are worth.
    constexpr rt::Index most_rows = 1024;
    if (n > most_rows || sweeps < 3 || !(now > threshold)) return false;
    // Real samples shrink their change a hundredfold or more at every sweep
    // and end within a handful; this is for those that crawl.
    const double rate = now / before;
    if (!(rate >= 0.5)) return false;
    const double left =
        rate >= 1 ? std::numeric_limits<double>::infinity() : std::log(threshold / now) / std::log(rate);
    // The products of every pair cost about n / 4 sweeps.
    return left > std::max(8.0, static_cast<double>(n) / 4);
}

void finish_by_angles(rt::Matrix& t, double* xref, double threshold, const ConsensusPolicy& policy) {
    using Complex = std::complex<double>;
    const rt::Index n = t.rows(), m = t.cols(), k = (m - 1) / 2;
    // Row j as complex numbers z_j = x + iy; g(i, j) = sum of conj(z_i) z_j
    // over the landmarks, the cosine and sine sums of every pair.
    Eigen::MatrixXcd g(n, n);
    const auto pair_sums = [&](rt::Index i, rt::Index j) {
        double re = 0, im = 0;
        for (rt::Index l = 0; l < k; ++l) {
            const double xi = t(i, 2 * l), yi = t(i, 2 * l + 1), xj = t(j, 2 * l), yj = t(j, 2 * l + 1);
            re += xi * xj + yi * yj;
            im += xi * yj - yi * xj;
        }
        g(i, j) = Complex(re, im);
        g(j, i) = Complex(re, -im);
    };
    rt::parallel_for(n, n * n * k >= parallel_values ? 1 : n, [&](rt::Index begin, rt::Index end) {
        for (rt::Index i = begin; i < end; ++i)
            for (rt::Index j = i; j < n; ++j) pair_sums(i, j);
    });
    const auto quadratic = [&](const Eigen::VectorXcd& c) { return std::max(0.0, (c.adjoint() * g * c)(0, 0).real()); };

    // The running mean as sum a_j z_j: the mean of the rows, rescaled.
    const double count = static_cast<double>(n);
    const auto coefficients = [&](const Eigen::VectorXd& phi) {
        Eigen::VectorXcd e(n);
        for (rt::Index j = 0; j < n; ++j) e(j) = std::polar(1.0, phi(j));
        const double root = policy.rescale ? std::sqrt(quadratic(e)) / count : 1.0;
        return Eigen::VectorXcd(e / (count * root));
    };
    Eigen::VectorXd phi = Eigen::VectorXd::Zero(n);  // each row's turn since it came here
    Eigen::VectorXcd a = coefficients(phi);
    double xd;
    do {
        // Every row turned onto the running mean: its sums are g a.
        const Eigen::VectorXcd sums = g * a;
        for (rt::Index i = 0; i < n; ++i) {
            const Complex q = std::polar(1.0, -phi(i)) * sums(i);
            phi(i) += std::atan2(q.imag(), q.real());
        }
        const Eigen::VectorXcd next = coefficients(phi);
        const double change = quadratic(next - a);
        xd = policy.root_change ? std::sqrt(change) : change;
        a = next;
    } while (xd > threshold);

    // The rows as the last sweep turned them, and their mean.
    for (rt::Index i = 0; i < n; ++i) {
        const double c = std::cos(phi(i)), s = std::sin(phi(i));
        for (rt::Index l = 0; l < k; ++l) {
            const double x = t(i, 2 * l), y = t(i, 2 * l + 1);
            t(i, 2 * l) = x * c - y * s;
            t(i, 2 * l + 1) = x * s + y * c;
        }
    }
    column_means(t, xref);
    if (policy.rescale) {
        double ss = 0;
        for (rt::Index j = 0; j < m - 1; ++j) ss = ss + xref[j] * xref[j];
        const double root = std::sqrt(ss);
        for (rt::Index j = 0; j < m; ++j) xref[j] = xref[j] / root;
    }
}

}  // namespace detail

void centre_and_scale_rows(rt::Matrix& x) {
    const rt::Index m = x.cols();
    check_width(m);
    const rt::Index k = (m - 1) / 2;
    for_blocks(x, [&](const Block& b) { prepare(b, k); });
}

rt::Matrix getpsup(const rt::Matrix& x, const rt::Matrix& xref) {
    check_reference(x, xref);
    rt::Matrix y = x;
    if (x.rows() > 0) fit_rows(y, xref);
    return y;
}

void getpsup_in_place(rt::Matrix& x, const rt::Matrix& xref) {
    check_reference(x, xref);
    if (x.rows() > 0) fit_rows(x, xref);
}

Consensus getconsensus(const rt::Matrix& x, const ConsensusPolicy& policy) {
    rt::Matrix t = prepared_copy(x);
    const Eigen::VectorXd y = iterate_consensus(t, policy);
    return {y.transpose(), std::move(t)};
}

rt::Matrix consensus_form(const rt::Matrix& x, const ConsensusPolicy& policy) {
    rt::Matrix t = prepared_copy(x);
    return iterate_consensus(t, policy).transpose();
}

rt::Matrix consensus_form_of_prepared(rt::Matrix& x, const ConsensusPolicy& policy) {
    if (x.rows() == 0) rt::errors::index_out_of_range();
    check_width(x.cols());
    return iterate_consensus(x, policy).transpose();
}

}  // namespace core
