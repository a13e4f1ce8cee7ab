// The eigen decomposition of a covariance matrix from its data, and of large
// symmetric matrices: the conventions of eig_sym (ascending, signs, ties,
// exact zeros) on every path.
#include <gtest/gtest.h>

#include <cmath>

#include <Eigen/QR>

#include "runtime/linalg.hpp"
#include "runtime/matrix.hpp"
#include "runtime/random.hpp"

namespace {

double max_abs(const rt::Matrix& m) { return m.size() ? m.cwiseAbs().maxCoeff() : 0.0; }

// Ascending values; each vector's first entry within 1e-12 of its largest
// magnitude is positive; exact ties ordered by the row of that entry.
void expect_conventions(const rt::EigSym& e, const char* what) {
    const rt::Index n = e.vectors.rows();
    std::vector<rt::Index> big(static_cast<std::size_t>(e.vectors.cols()));
    for (rt::Index k = 0; k < e.vectors.cols(); ++k) {
        const double largest = e.vectors.col(k).cwiseAbs().maxCoeff();
        rt::Index b = 0;
        while (std::abs(e.vectors(b, k)) < (1 - 1e-12) * largest) ++b;
        big[static_cast<std::size_t>(k)] = b;
        EXPECT_GT(e.vectors(b, k), 0) << what << ", vector " << k;
        for (rt::Index i = 0; i < n; ++i) EXPECT_FALSE(e.vectors(i, k) == 0.0 && std::signbit(e.vectors(i, k))) << what;
        if (k == 0) continue;
        EXPECT_LE(e.values(k - 1), e.values(k)) << what << ", value " << k;
        if (e.values(k - 1) == e.values(k)) {
            EXPECT_LE(big[static_cast<std::size_t>(k - 1)], big[static_cast<std::size_t>(k)]) << what;
        }
    }
    EXPECT_LT(max_abs(e.vectors.transpose() * e.vectors - rt::Matrix::Identity(e.vectors.cols(), e.vectors.cols())),
              1e-12)
        << what;
}

TEST(EigCov, FewObservationsGiveTheNonzeroPairsAndAnExactNullSpace) {
    rt::RandomStream rs;
    for (const auto& [n, p] : {std::pair{6, 10}, std::pair{12, 40}, std::pair{40, 300}}) {
        const rt::Matrix x = rs.randn(n, p) + rt::Matrix::Constant(n, p, 3.0);
        const rt::Matrix c = rt::cov(x);
        const rt::EigSym e = rt::eig_cov(x);
        expect_conventions(e, "few observations");
        const rt::Index r = n - 1;
        for (rt::Index k = 0; k < p - r; ++k) EXPECT_EQ(e.values(k), 0.0) << n << " x " << p;
        const double scale = e.values(p - 1);
        EXPECT_LT(max_abs(c * e.vectors - e.vectors * e.values.asDiagonal()) / scale, 1e-13) << n << " x " << p;
        // The nonzero pairs agree with those of the covariance matrix itself.
        const rt::EigSym direct = rt::eig_sym(c);
        for (rt::Index k = p - r; k < p; ++k) {
            EXPECT_NEAR(e.values(k) / direct.values(k), 1, 1e-12) << n << " x " << p << ", value " << k;
            EXPECT_LT(max_abs(e.vectors.col(k) - direct.vectors.col(k)), 1e-10) << n << " x " << p << ", vector " << k;
        }
    }
}

TEST(EigCov, ManyObservationsDecomposeTheCovarianceMatrix) {
    rt::RandomStream rs;
    const rt::Matrix x = rs.randn(50, 8);
    const rt::EigSym e = rt::eig_cov(x);
    const rt::EigSym direct = rt::eig_sym(rt::cov(x));
    EXPECT_EQ(e.values, direct.values);
    EXPECT_EQ(e.vectors, direct.vectors);
    // The same data give the same bits, on either path.
    const rt::Matrix few = rs.randn(5, 30);
    EXPECT_EQ(rt::eig_cov(few).vectors, rt::eig_cov(few).vectors);
}

// q diag(values) q' for a random orthogonal q.
rt::Matrix with_eigenvalues(const std::vector<double>& values) {
    rt::RandomStream rs;
    const rt::Index n = static_cast<rt::Index>(values.size());
    const rt::Matrix q = Eigen::HouseholderQR<rt::Matrix>(rs.randn(n, n)).householderQ();
    rt::Matrix d = rt::Matrix::Zero(n, n);
    for (rt::Index i = 0; i < n; ++i) d(i, i) = values[static_cast<std::size_t>(i)];
    const rt::Matrix a = q * d * q.transpose();
    return (a + a.transpose()) / 2;
}

TEST(EigSymLarge, GroupsOfCloseEigenvaluesAreRefined) {
    // 400 eigenvalues: spread ones, a triple, and 30 at the rounding noise of
    // a matrix of low rank.
    std::vector<double> values;
    for (int i = 0; i < 367; ++i) values.push_back(1 + i * 0.01);
    for (int i = 0; i < 3; ++i) values.push_back(2.5);
    for (int i = 0; i < 30; ++i) values.push_back(0);
    const rt::Matrix a = with_eigenvalues(values);
    const rt::EigSym e = rt::eig_sym(a);
    expect_conventions(e, "large");
    EXPECT_LT(max_abs(a * e.vectors - e.vectors * e.values.asDiagonal()) / e.values(399), 1e-13);
    std::sort(values.begin(), values.end());
    // a itself holds its eigenvalues only to its own rounding.
    for (rt::Index k = 0; k < 400; ++k) EXPECT_NEAR(e.values(k), values[static_cast<std::size_t>(k)], 1e-12) << k;
    EXPECT_EQ(rt::eig_sym(a).vectors, e.vectors);
}

}  // namespace
