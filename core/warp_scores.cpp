#include "core/warp_scores.hpp"

#include <algorithm>
#include <cmath>

#include "core/geometry.hpp"
#include "core/spline.hpp"
#include "runtime/echo.hpp"
#include "runtime/error.hpp"
#include "runtime/linalg.hpp"
#include "runtime/memory.hpp"
#include "runtime/parallel.hpp"

namespace core {

namespace {

constexpr double half_pi = 1.5707963267948966;
constexpr double quarter_pi = 0.7853981633974483;

// The angle that turns the reference onto its principal axes, folded into
// (-pi/4, pi/4]. The sums run about the origin over the landmarks at columns
// 1, 3, ..., n-2 and 2, 4, ..., n-1 of the reference (n: the width in force).
double principal_axes_angle(const rt::Matrix& ref, rt::Index n) {
    double sxx = 0, syy = 0, sxy = 0;
    for (rt::Index c = 1; c + 1 <= n - 1; c += 2) {
        const double xv = rt::at(ref, c), yv = rt::at(ref, c + 1);
        sxx = sxx + xv * xv;
        syy = syy + yv * yv;
        sxy = sxy + xv * yv;
    }
    double theta = half_pi;
    if (sxx - syy != 0) theta = 0.5 * std::atan((-2 * sxy) / (sxx - syy));
    while (theta > quarter_pi) theta = theta - half_pi;
    while (theta <= -quarter_pi) theta = theta + half_pi;
    return theta;
}

// The two uniform axes of a reference as a 2 x (2k+1) matrix (columns 1..2k
// are the axes; the last column is the carried slot after the subtraction).
// `carried` is the value appended in the cs slot before the turn back;
// `subtract_all` subtracts the whole reference row, else its first 2k values.
rt::Matrix uniform_axes(const rt::Matrix& ref, rt::Index n, double carried, bool subtract_all) {
    const double theta = principal_axes_angle(ref, n);
    const rt::Matrix xrefp = formrotate(ref, theta);
    const rt::Index k = (xrefp.cols() - 1) / 2;
    const rt::Matrix ag = uniparmproc(xrefp);
    const double alpha = ag(0, 0), gamma = ag(0, 1);
    const double ag_root = std::sqrt(alpha / gamma);
    const double ga_root = std::sqrt(gamma / alpha);

    rt::Matrix xu(2, 2 * k + 1);
    rt::Matrix displaced(1, 2 * k + 1);
    for (int r = 0; r < 2; ++r) {
        for (rt::Index i = 0; i < k; ++i) {
            const double xp = xrefp(0, 2 * i), yp = xrefp(0, 2 * i + 1);
            const double ux = r == 0 ? yp * ag_root : (-xp) * ga_root;
            const double uy = r == 0 ? xp * ga_root : yp * ag_root;
            displaced(0, 2 * i) = xp + 0.05 * ux;
            displaced(0, 2 * i + 1) = yp + 0.05 * uy;
        }
        displaced(0, 2 * k) = carried;
        xu.row(r) = formrotate(displaced, -theta);
    }
    if (subtract_all) {
        if (ref.size() != xu.cols()) rt::errors::size_mismatch();
        for (int r = 0; r < 2; ++r)
            for (rt::Index c = 0; c < xu.cols(); ++c) xu(r, c) = xu(r, c) - ref(c);
    } else {
        for (int r = 0; r < 2; ++r)
            for (rt::Index c = 0; c < 2 * k; ++c) xu(r, c) = xu(r, c) - rt::at(ref, c + 1);
    }
    for (int r = 0; r < 2; ++r) {
        double ss = 0;
        for (rt::Index c = 0; c < 2 * k; ++c) ss = ss + xu(r, c) * xu(r, c);
        const double root = std::sqrt(ss);
        for (rt::Index c = 0; c < xu.cols(); ++c) xu(r, c) = xu(r, c) / root;
    }
    return xu;
}

// Scores of one specimen given the eigenvectors and the uniform axes.
rt::Matrix specimen_scores(const rt::Matrix& eigvecs, const rt::Matrix& xu, const rt::Matrix& x,
                           const rt::Matrix& xref) {
    const rt::Index n = x.cols();
    if (x.rows() != 1) rt::errors::size_mismatch();
    if (n < 1) rt::errors::index_out_of_range();
    const rt::Matrix v = vertxy(x.leftCols(n - 1));
    const rt::Index k = eigvecs.rows();
    if (v.cols() != k) rt::errors::inner_size_mismatch();
    const rt::Index nw = std::max<rt::Index>(k - 3, 0);
    // Lex comes from the caller: too few eigenvector columns for k-3 warps.
    if (eigvecs.cols() < nw) rt::errors::index_out_of_range();
    rt::Matrix yf(nw + 1, 2);
    for (rt::Index j = 0; j < nw; ++j) {
        double sx = 0, sy = 0;
        for (rt::Index i = 0; i < k; ++i) {
            sx = sx + eigvecs(i, j) * v(0, i);
            sy = sy + eigvecs(i, j) * v(1, i);
        }
        yf(j, 0) = sx;
        yf(j, 1) = sy;
    }
    if (xu.cols() < n - 1) rt::errors::inner_size_mismatch();
    for (int r = 0; r < 2; ++r) {
        double u = 0;
        for (rt::Index c = 1; c <= n - 1; ++c) u = u + xu(r, c - 1) * (x(0, c - 1) - rt::at(xref, c));
        yf(nw, r) = u;
    }
    return yf;
}

}  // namespace

rt::Matrix uniparmproc(const rt::Matrix& yref) {
    const rt::Index n = yref.cols();
    double alpha = 0, gamma = 0;
    for (rt::Index c = 1; c <= n - 1; c += 2) alpha = alpha + rt::at(yref, c) * rt::at(yref, c);
    for (rt::Index c = 2; c <= n - 1; c += 2) gamma = gamma + rt::at(yref, c) * rt::at(yref, c);
    rt::Matrix y(1, 2);
    y << alpha, gamma;
    return y;
}

rt::Matrix UniArbitrary(const rt::Matrix& xref) {
    rt::Matrix rounded = xref;
    for (rt::Index i = 0; i < rounded.size(); ++i) rounded(i) = std::round(10000 * rounded(i)) / 10000;
    const rt::Matrix xu = uniform_axes(rounded, rounded.size(), 1, false);
    return xu.leftCols(xu.cols() - 1);
}

rt::Matrix scpcoeff_arbrot(const rt::Matrix& Lex, const rt::Matrix& x, const rt::Matrix& xref) {
    const rt::Index nl = Lex.cols();
    const rt::Matrix eigvecs = Lex.leftCols(nl / 2);
    const rt::Matrix xu = uniform_axes(xref, x.cols(), 0, true);
    return specimen_scores(eigvecs, xu, x, xref);
}

rt::Matrix getpw_arbit(const rt::Matrix& xref, const rt::Matrix& x) {
    const rt::Index m = x.rows();
    const rt::Index n = x.cols();
    if (xref.rows() != 1 || xref.cols() != n) rt::errors::size_mismatch();
    const rt::Index k = (n - 1) / 2;
    if (k < 3) rt::errors::index_out_of_range();
    const rt::Index nw = k - 3;
    const BendingEigen le = bending_eigen(gettspl(vertxy(xref)));
    const auto warps = le.vectors.leftCols(nw);
    // The uniform axes depend on the reference alone: formed once, the same
    // values the per-specimen routine forms.
    const rt::Matrix xu = uniform_axes(xref, n, 0, true);
    rt::Matrix y = rt::large_matrix(m, n - 4);
    // Blocks of specimens on every core. The partial-warp scores of a block
    // are two matrix products, its x and y coordinates (every other column
    // of the sample, read in place) times the eigenvectors, written straight
    // into every other column of the result; the blocks' edges depend on m
    // alone, so the sums are the same on any machine. The uniform scores run
    // down the columns, each specimen's sum in coordinate order.
    using Strided = Eigen::Map<const rt::Matrix, 0, Eigen::OuterStride<>>;
    using StridedOut = Eigen::Map<rt::Matrix, 0, Eigen::OuterStride<>>;
    constexpr rt::Index rows_per_block = 512;
    rt::parallel_for(m, rows_per_block, [&](rt::Index first, rt::Index end) {
        const rt::Index rows = end - first;
        const Eigen::OuterStride<> every_other(2 * m);
        StridedOut(y.data() + first, rows, nw, every_other).noalias() =
            Strided(x.data() + first, rows, k, every_other) * warps;
        StridedOut(y.data() + m + first, rows, nw, every_other).noalias() =
            Strided(x.data() + m + first, rows, k, every_other) * warps;
        for (rt::Index r = 0; r < 2; ++r) {
            auto u = y.col(2 * nw + r).segment(first, rows);
            u.setZero();
            for (rt::Index c = 0; c < n - 1; ++c) {
                const double axis = xu(r, c), centre = xref(c);
                const auto coordinate = x.col(c).segment(first, rows);
                for (rt::Index i = 0; i < rows; ++i) u(i) = u(i) + axis * (coordinate(i) - centre);
            }
        }
        y.col(n - 5).segment(first, rows) = x.col(n - 1).segment(first, rows);
    });
    return y;
}

double warp_scores_bytes(double m, double k) {
    const double values = 2 * (k + 3) * (k + 3) + 2 * k * k + m * (2 * k - 3);
    return values * sizeof(double);
}

rt::Matrix reversepwarb(const rt::Matrix& reference, const rt::Matrix& pw) {
    const rt::Matrix b1 = UniArbitrary(reference);
    rt::Matrix xm1 = rt::Matrix::Zero(1, b1.cols() + 1);
    rt::Matrix xm2 = rt::Matrix::Zero(1, b1.cols() + 1);
    xm1.leftCols(b1.cols()) = b1.row(0);
    xm2.leftCols(b1.cols()) = b1.row(1);
    rt::echo_named("xm1", [&] { return xm1; });
    rt::echo_named("xm2", [&] { return xm2; });

    const rt::Matrix refxy = vertxy(reference);
    const rt::Matrix b = bending_energy(gettspl(refxy));
    const rt::EigSym e = rt::eig_sym(b);
    const EigenPairs sorted = eigsort(e.vectors, rt::Matrix(e.values.asDiagonal()));
    const rt::Matrix& v = sorted.vectors;
    const rt::Index mv = v.rows();
    const rt::Index nw = std::max<rt::Index>(v.cols() - 3, 0);
    const rt::Index width = 2 * mv + 1;

    rt::Matrix vm = rt::Matrix::Zero(2 * nw + 2, width);
    for (rt::Index i = 0; i < nw; ++i) {
        for (rt::Index l = 0; l < mv; ++l) {
            vm(2 * i, 2 * l) = v(l, i);
            vm(2 * i + 1, 2 * l + 1) = v(l, i);
        }
    }
    if (xm1.cols() != width) rt::errors::size_mismatch();
    vm.row(2 * nw) = xm1;
    vm.row(2 * nw + 1) = xm2;

    const rt::Index used = pw.size() - 1;
    if (used != vm.rows()) rt::errors::inner_size_mismatch();
    if (reference.size() != width) rt::errors::size_mismatch();
    rt::Matrix y(1, width);
    for (rt::Index c = 0; c < width; ++c) {
        double s = 0;
        for (rt::Index r = 0; r < used; ++r) s = s + vm(r, c) * pw(r);
        y(0, c) = s + reference(c);
    }
    return y;
}

}  // namespace core
