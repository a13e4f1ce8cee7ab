#include "core/procrustes.hpp"

#include <algorithm>
#include <cmath>
#include "runtime/error.hpp"
#include "runtime/memory.hpp"

namespace core {

namespace {

// The routines work on the transpose of the sample: one specimen per column,
// so that each specimen's coordinates are contiguous. The arithmetic and its
// order are those of a pass over the sample row by row, landmark by landmark,
// so the results are the same to the last bit.

// Centres one specimen (m values, the last its cs) on its centroid and scales
// its coordinates to unit centroid size; cs is left alone.
void prepare(double* p, rt::Index m) {
    const rt::Index k = m / 2;
    const double kd = static_cast<double>(k);
    double sx = 0, sy = 0;
    for (rt::Index j = 0; j < k; ++j) {
        sx = sx + p[2 * j];
        sy = sy + p[2 * j + 1];
    }
    const double xc = sx / kd, yc = sy / kd;
    for (rt::Index j = 0; j < k; ++j) {
        p[2 * j] = p[2 * j] - xc;
        p[2 * j + 1] = p[2 * j + 1] - yc;
    }
    // Centroid size about the centred row's own centroid (not assumed 0).
    sx = 0;
    sy = 0;
    for (rt::Index j = 0; j < k; ++j) {
        sx = sx + p[2 * j];
        sy = sy + p[2 * j + 1];
    }
    const double cx = sx / kd, cy = sy / kd;
    double s = 0;
    for (rt::Index j = 0; j < k; ++j) {
        const double dx = p[2 * j] - cx, dy = p[2 * j + 1] - cy;
        s = (s + dx * dx) + dy * dy;
    }
    s = std::sqrt(s);
    for (rt::Index j = 0; j < m - 1; ++j) p[j] = p[j] / s;
}

// Turns one specimen about the origin by the least-squares angle onto ref.
void turn_onto(double* p, const double* ref, rt::Index k) {
    double ct = 0, st = 0;
    for (rt::Index j = 0; j < k; ++j) {
        const double x = p[2 * j], y = p[2 * j + 1];
        const double r = ref[2 * j], s = ref[2 * j + 1];
        ct = ct + (r * x + s * y);
        st = st + (x * s - y * r);
    }
    const double theta = std::atan2(st, ct);
    const double c = std::cos(theta), s = std::sin(theta);
    for (rt::Index j = 0; j < k; ++j) {
        const double x = p[2 * j], y = p[2 * j + 1];
        p[2 * j] = x * c - y * s;
        p[2 * j + 1] = x * s + y * c;
    }
}

void check_width(rt::Index m) {
    // An even width has x and y lists of different lengths.
    if (m % 2 == 0) rt::errors::size_mismatch();
}

// Rows are fitted a block at a time, each block copied transposed into a
// small buffer so that every specimen's values lie together.
constexpr rt::Index rows_per_block = 256;

void check_reference(const rt::Matrix& x, const rt::Matrix& xref) {
    if (!(xref.rows() == 1 || xref.cols() == 1) || xref.size() != x.cols()) rt::errors::size_mismatch();
}

void fit_rows(rt::Matrix& x, const rt::Matrix& xref) {
    const rt::Index n = x.rows();
    const rt::Index m = x.cols();
    check_width(m);
    const rt::Index k = (m - 1) / 2;
    const Eigen::VectorXd ref = Eigen::Map<const Eigen::VectorXd>(xref.data(), xref.size());
    rt::Matrix t(m, std::min(n, rows_per_block));
    for (rt::Index first = 0; first < n; first += rows_per_block) {
        const rt::Index rows = std::min(rows_per_block, n - first);
        t.leftCols(rows) = x.middleRows(first, rows).transpose();
        for (rt::Index i = 0; i < rows; ++i) prepare(t.col(i).data(), m);
        for (rt::Index i = 0; i < rows; ++i) turn_onto(t.col(i).data(), ref.data(), k);
        x.middleRows(first, rows) = t.leftCols(rows).transpose();
    }
}

// The iteration on the transposed sample t (one specimen per column, as
// prepared); t ends as the last pass turned it. Returns the consensus form.
Eigen::VectorXd iterate_consensus(rt::Matrix& t, const ConsensusPolicy& policy) {
    const rt::Index m = t.rows();
    const rt::Index n = t.cols();
    const rt::Index k = (m - 1) / 2;
    const double threshold =
        policy.per_coordinate ? policy.tolerance * static_cast<double>(m - 1) : policy.tolerance;
    Eigen::VectorXd xref = t.col(0);
    Eigen::VectorXd xrefold(m);
    Eigen::VectorXd sums(m);
    const double nd = static_cast<double>(n);
    double xd = 1;
    while (xd > threshold) {
        for (rt::Index i = 0; i < n; ++i) turn_onto(t.col(i).data(), xref.data(), k);
        xrefold = xref;
        // Column mean over the specimens, each column summed in specimen
        // order; one specimen is its own mean.
        sums.setZero();
        for (rt::Index i = 0; i < n; ++i) {
            const double* p = t.col(i).data();
            for (rt::Index j = 0; j < m; ++j) sums(j) = sums(j) + p[j];
        }
        for (rt::Index j = 0; j < m; ++j) xref(j) = sums(j) / nd;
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
    }
    return xref;
}

// The sample transposed and every specimen prepared.
rt::Matrix prepared_transpose(const rt::Matrix& x) {
    const rt::Index n = x.rows();
    const rt::Index m = x.cols();
    if (n == 0) rt::errors::index_out_of_range();
    check_width(m);
    rt::Matrix t = rt::large_matrix(m, n);
    t = x.transpose();
    for (rt::Index i = 0; i < n; ++i) prepare(t.col(i).data(), m);
    return t;
}

}  // namespace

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
    rt::Matrix t = prepared_transpose(x);
    const Eigen::VectorXd y = iterate_consensus(t, policy);
    return {y.transpose(), t.transpose()};
}

rt::Matrix consensus_form(const rt::Matrix& x, const ConsensusPolicy& policy) {
    rt::Matrix t = prepared_transpose(x);
    return iterate_consensus(t, policy).transpose();
}

}  // namespace core
