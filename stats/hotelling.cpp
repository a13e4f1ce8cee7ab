#include "stats/hotelling.hpp"

#include <algorithm>
#include <vector>

#include "runtime/error.hpp"
#include "runtime/linalg.hpp"
#include "runtime/memory.hpp"

namespace stats {

namespace {

// Column means of the first v columns, summed specimen by specimen.
rt::Matrix means(const rt::Matrix& x, rt::Index v) {
    rt::Matrix mean(1, v);
    for (rt::Index j = 0; j < v; ++j) {
        double s = 0;
        for (rt::Index i = 0; i < x.rows(); ++i) s += x(i, j);
        mean(0, j) = s / static_cast<double>(x.rows());
    }
    return mean;
}

// Sums of squares and products about the mean, (n - 1) times the covariance,
// summed specimen by specimen; a sample of one specimen has none.
rt::Matrix scatter(const rt::Matrix& x, const rt::Matrix& mean) {
    const rt::Index v = mean.cols();
    // The centred specimens as columns, so that each specimen's terms are read
    // in one run.
    rt::Matrix centred(v, x.rows());
    for (rt::Index i = 0; i < x.rows(); ++i)
        for (rt::Index c = 0; c < v; ++c) centred(c, i) = x(i, c) - mean(0, c);
    std::vector<rt::Index> specimens(static_cast<std::size_t>(x.rows()));
    for (rt::Index i = 0; i < x.rows(); ++i) specimens[static_cast<std::size_t>(i)] = i;
    return sum_of_outer_products(centred, specimens);
}

}  // namespace

rt::Matrix hoT2b(const rt::Matrix& x1, const rt::Matrix& x2) {
    if (x1.cols() != x2.cols()) rt::errors::size_mismatch();
    const double n1 = static_cast<double>(x1.rows());
    const double n2 = static_cast<double>(x2.rows());
    const rt::Index v = x1.cols() > 0 ? x1.cols() - 1 : 0;  // coordinate columns

    const rt::Matrix m1 = means(x1, v), m2 = means(x2, v);
    const rt::Matrix pooled = (scatter(x1, m1) + scatter(x2, m2)) / (n1 + n2 - 2);
    const rt::Matrix inverse = mpgi(pooled);

    // D^2 = d S^- d', the row times the matrix first.
    const rt::Matrix d = m1 - m2;
    double dsquare = 0;
    for (rt::Index c = 0; c < v; ++c) {
        double s = 0;
        for (rt::Index r = 0; r < v; ++r) s += d(0, r) * inverse(r, c);
        dsquare += s * d(0, c);
    }

    const double p = static_cast<double>(v) - 4;  // dimsys: 2k - 4
    const double t2 = n1 * n2 / (n1 + n2) * dsquare;
    const double f = (n1 + n2 - p - 1) * t2 / ((n1 + n2 - 2) * p);
    rt::Matrix y(1, 3);
    y << f, p, n1 + n2 - p - 1;
    return y;
}

double hoT2b_bytes(double n, double v) {
    const double m = v - 1;
    return 8 * (8 * m * m + m * n);
}

double hoT2b_operations(double n, double v) {
    const double m = v - 1;
    return m * m * m + n * m * m / 2;
}

rt::Matrix mpgi(const rt::Matrix& x) {
    // A matrix that is not square is the decomposition's error; one holding NaN
    // or Inf decomposes into NaN, which the sum then carries into every entry.
    const rt::EigSym e = rt::eig_sym(x);
    const rt::Index m = x.rows();
    std::vector<rt::Index> kept;
    std::vector<double> lambda(static_cast<std::size_t>(m));
    for (rt::Index i = 0; i < m; ++i) {
        lambda[static_cast<std::size_t>(i)] = e.values(i);
        if (e.values(i) != 0) kept.push_back(i);
    }
    return sum_of_outer_products(e.vectors, kept, lambda);
}

rt::Matrix sum_of_outer_products(const rt::Matrix& a, const std::vector<rt::Index>& columns,
                                 const std::vector<double>& divisors) {
    const rt::Index m = a.rows();
    rt::Matrix y = rt::large_matrix(m, m);
    y.setZero();
    // The upper triangle, a block of columns of y at a time so that the block
    // stays in cache while every term is added to it (a term at a time over
    // the whole of y reads y from memory once per term); then mirrored, since
    // a(r, i) * a(c, i) and a(c, i) * a(r, i) are the same number.
    constexpr rt::Index block = 32;
    for (rt::Index first = 0; first < m; first += block) {
        const rt::Index last = std::min(m, first + block);
        for (const rt::Index i : columns) {
            const auto term = a.col(i);
            for (rt::Index c = first; c < last; ++c) {
                const double t = term(c);
                if (divisors.empty())
                    y.col(c).head(c + 1) += term.head(c + 1) * t;
                else
                    y.col(c).head(c + 1) += (term.head(c + 1) * t) / divisors[static_cast<std::size_t>(i)];
            }
        }
    }
    for (rt::Index c = 0; c < m; ++c) y.row(c).head(c) = y.col(c).head(c).transpose();
    return y;
}

}  // namespace stats
