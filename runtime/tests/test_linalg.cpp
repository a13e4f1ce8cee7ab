#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include <Eigen/LU>

#include "runtime/distributions.hpp"
#include "runtime/error.hpp"
#include "runtime/linalg.hpp"
#include "runtime/random.hpp"

namespace {

double max_abs(const rt::Matrix& m) { return m.size() ? m.cwiseAbs().maxCoeff() : 0.0; }

// A symmetric matrix x' x with row and column `zero` exactly zero; x has
// `rows` rows, so fewer than n give a rank-deficient matrix.
rt::Matrix symmetric_with_zero_line(int n, int zero, int rows = 0) {
    rt::RandomStream rs;
    rt::Matrix x = rs.rand(rows > 0 ? rows : n + 3, n);
    rt::Matrix a = x.transpose() * x;
    a.row(zero).setZero();
    a.col(zero).setZero();
    return a;
}

// No entry of the vectors is a negative zero.
void expect_no_negative_zero(const rt::EigSym& e) {
    for (rt::Index k = 0; k < e.vectors.cols(); ++k)
        for (rt::Index i = 0; i < e.vectors.rows(); ++i)
            EXPECT_FALSE(e.vectors(i, k) == 0.0 && std::signbit(e.vectors(i, k))) << i << ", " << k;
}

TEST(EigSym, DecomposesAscendingWithUnitVectors) {
    // Small (sweeps alone), large (QR, then sweeps), and of rank 30 with 90
    // eigenvalues that are rounding noise; the zero line in the middle is set
    // aside.
    const struct { int n, rows; } cases[] = {{8, 11}, {120, 123}, {120, 30}};
    for (const auto [n, rows] : cases) {
        const rt::Matrix a = symmetric_with_zero_line(n, n / 2, rows);
        const rt::EigSym e = rt::eig_sym(a);
        ASSERT_EQ(e.values.rows(), n);
        ASSERT_EQ(e.values.cols(), 1);
        for (rt::Index k = 1; k < n; ++k) EXPECT_LE(e.values(k - 1), e.values(k));
        const double scale = e.values(n - 1);
        EXPECT_LT(max_abs(a * e.vectors - e.vectors * e.values.asDiagonal()) / scale, 1e-14) << n;
        EXPECT_LT(max_abs(e.vectors.transpose() * e.vectors - rt::Matrix::Identity(n, n)), 4e-15) << n;
        expect_no_negative_zero(e);
        if (rows < n) {
            EXPECT_LT(std::abs(e.values(0)) / scale, 1e-14) << n;
            EXPECT_LT(std::abs(e.values(n - rows - 1)) / scale, 1e-14) << n;
        }
    }
}

TEST(EigSym, SmallEigenvaluesOfAGradedMatrixAreRelativelyAccurate) {
    // a = d h d with h well conditioned and d falling from 1 to 2^-40 in a
    // scattered order: the least eigenvalue is near 1e-24 of the largest.
    // As d is a power of two, inv(a) = inv(d) inv(h) inv(d) comes out as
    // accurately as inv(h), and its largest eigenvalue is 1 / the least of a.
    const int n = 24;
    rt::RandomStream rs;
    const rt::Matrix x = rs.rand(n + 8, n);
    const rt::Matrix h = x.transpose() * x;
    rt::Matrix d = rt::Matrix::Zero(n, n);
    rt::Matrix dinv = rt::Matrix::Zero(n, n);
    for (int i = 0; i < n; ++i) {
        const int e = -((i * 7) % n) * 40 / (n - 1);
        d(i, i) = std::ldexp(1.0, e);
        dinv(i, i) = std::ldexp(1.0, -e);
    }
    const rt::Matrix a = d * h * d;
    const rt::Matrix ainv = dinv * rt::inv(h) * dinv;
    const rt::EigSym e = rt::eig_sym(a);
    const rt::EigSym einv = rt::eig_sym(ainv);
    const double least = 1.0 / einv.values(n - 1);
    EXPECT_LT(least, 1e-20 * e.values(n - 1));
    EXPECT_NEAR(e.values(0) / least, 1.0, 1e-12);
    // Its vector is the other's too, to the same accuracy.
    EXPECT_LT(max_abs(e.vectors.col(0) - einv.vectors.col(n - 1)), 1e-12);
}

TEST(EigSym, ZeroRowGivesExactZeroAndUnitVector) {
    // Sweeps alone, and QR then sweeps.
    for (const int n : {6, 40}) {
        const rt::Matrix a = symmetric_with_zero_line(n, 2);
        const rt::EigSym e = rt::eig_sym(a);
        // a is positive definite apart from the zero line, so 0 is the least eigenvalue.
        EXPECT_EQ(e.values(0), 0.0) << n;
        for (rt::Index i = 0; i < n; ++i) EXPECT_EQ(e.vectors(i, 0), i == 2 ? 1.0 : 0.0) << n;
        // The other vectors are exactly zero in that entry, a positive zero.
        for (rt::Index k = 1; k < n; ++k) EXPECT_EQ(e.vectors(2, k), 0.0) << n;
        expect_no_negative_zero(e);
        // Only the upper triangle is read.
        rt::Matrix lower_noise = a;
        lower_noise(4, 1) += 1e-3;
        EXPECT_EQ(rt::eig_sym(lower_noise).values, e.values) << n;
    }
}

// tridiag(-1, 2, -1) of order n: eigenvalues 2 - 2 cos(k pi / (n + 1)), and
// vectors whose largest entries come in mirror pairs of equal size.
rt::Matrix second_difference(int n) {
    rt::Matrix t = rt::Matrix::Zero(n, n);
    for (int i = 0; i < n; ++i) {
        t(i, i) = 2;
        if (i > 0) t(i, i - 1) = t(i - 1, i) = -1;
    }
    return t;
}

TEST(EigSym, SignsAndTiesAreFixed) {
    // Diagonal with ties: values keep index order, vectors are unit basis
    // vectors (a zero line among them gives its own 0).
    for (const std::vector<double>& diagonal :
         std::vector<std::vector<double>>{{2, 1, 2}, {2, 2, 1}, {-1, 0, -1}, {3, 2, 2, 1, 3, 0, 2, 1, 5, 4, 2, 1}}) {
        const int n = static_cast<int>(diagonal.size());
        rt::Matrix a = rt::Matrix::Zero(n, n);
        for (int i = 0; i < n; ++i) a(i, i) = diagonal[i];
        std::vector<int> order(n);
        for (int i = 0; i < n; ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](int i, int j) { return diagonal[i] < diagonal[j]; });
        const rt::EigSym d = rt::eig_sym(a);
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(d.values(k), diagonal[order[k]]) << a;
            for (int i = 0; i < n; ++i) EXPECT_EQ(d.vectors(i, k), i == order[k] ? 1.0 : 0.0) << a;
        }
        expect_no_negative_zero(d);
    }
    // Every vector's entry of largest magnitude is positive, the first one
    // when two are equal up to rounding.
    for (const int n : {3, 12}) {
        const rt::EigSym e = rt::eig_sym(second_difference(n));
        for (rt::Index k = 0; k < n; ++k) {
            rt::Index big = 0;
            for (rt::Index i = 1; i < n; ++i)
                if (std::abs(e.vectors(i, k)) > std::abs(e.vectors(big, k)) + 1e-12) big = i;
            EXPECT_GT(e.vectors(big, k), 0) << n << ", vector " << k;
            EXPECT_NEAR(e.values(k), 2 - 2 * std::cos((k + 1) * M_PI / (n + 1)), 1e-14) << n;
        }
    }
    // Blocks give exact zeros across them, positive zeros whichever sign
    // each vector needed.
    for (const double c : {-1.0, 1.0})
        for (const double s : {-1.0, 1.0}) {
            expect_no_negative_zero(rt::eig_sym(s * rt::Matrix{{3, 0, c}, {0, -2, 0}, {c, 0, 4}}));
            rt::Matrix blocks = rt::Matrix::Zero(12, 12);
            blocks.topLeftCorner(6, 6) = s * symmetric_with_zero_line(7, 0).bottomRightCorner(6, 6);
            blocks.bottomRightCorner(6, 6) = c * second_difference(6);
            expect_no_negative_zero(rt::eig_sym(blocks));
        }
    // The same matrix gives the same bits each time.
    const rt::Matrix a = symmetric_with_zero_line(30, 9);
    EXPECT_EQ(rt::eig_sym(a).vectors, rt::eig_sym(a).vectors);
}

TEST(EigSym, EdgeInputs) {
    EXPECT_THROW(rt::eig_sym(rt::Matrix(2, 3)), rt::Error);
    EXPECT_EQ(rt::eig_sym(rt::Matrix(0, 0)).values.size(), 0);
    const rt::EigSym z = rt::eig_sym(rt::Matrix::Zero(3, 3));
    EXPECT_EQ(z.values, rt::Matrix::Zero(3, 1));
    EXPECT_EQ(z.vectors, rt::Matrix::Identity(3, 3));
    // NaN or Inf in the upper triangle: NaN throughout, no endless sweeps.
    for (const double bad : {std::nan(""), HUGE_VAL}) {
        rt::Matrix a = rt::Matrix::Identity(12, 12);
        a(3, 7) = bad;
        const rt::EigSym e = rt::eig_sym(a);
        EXPECT_TRUE(e.values.array().isNaN().all() && e.vectors.array().isNaN().all()) << bad;
    }
    // Magnitudes near either end of the range neither overflow nor vanish.
    for (const int n : {3, 12})
        for (const double scale : {1e300, 1e-300, 1e-310}) {
            const rt::EigSym e = rt::eig_sym(scale * second_difference(n));
            for (rt::Index k = 0; k < n; ++k)
                EXPECT_NEAR(e.values(k) / scale, 2 - 2 * std::cos((k + 1) * M_PI / (n + 1)), 1e-12) << scale;
            EXPECT_LT(max_abs(e.vectors.transpose() * e.vectors - rt::Matrix::Identity(n, n)), 1e-14) << scale;
        }
}

// The allocation-free 2 x 2 values are eig_sym's to the bit: every way the
// solver can go (a rotation, an off-diagonal too small to rotate, a line set
// aside, scaling of extreme magnitudes, NaN), and many random matrices.
TEST(EigSym, TwoByTwoValuesAreThoseOfTheSolverBitForBit) {
    const double nan = std::nan("");
    std::vector<std::array<double, 3>> cases = {{2, 1, 2},
                                                {1, 0, 3},
                                                {3, 0, 1},
                                                {0, 0, 0},
                                                {-0.0, 0, 0},
                                                {0, 0, 5},
                                                {5, 0, 0},
                                                {0, 1, 0},
                                                {1, 1e-300, 1},
                                                {1e300, 1e299, 1e-300},
                                                {1e-300, 1e-310, 2e-300},
                                                {1e300, 0, 1e-300},
                                                {1, 1, 1},
                                                {-2, 3, -2},
                                                {1, 1e-17, 1},
                                                {nan, 1, 1},
                                                {1, INFINITY, 1}};
    rt::RandomStream rs;
    for (int i = 0; i < 2000; ++i) {
        const double scale = std::ldexp(1.0, static_cast<int>(rs.rand() * 60) - 30);
        cases.push_back({scale * (rs.rand() - 0.5), scale * (rs.rand() - 0.5), scale * (rs.rand() - 0.5)});
        cases.push_back({rs.rand(), 1e-9 * rs.rand(), rs.rand()});
    }
    for (const auto& [a, b, c] : cases) {
        rt::Matrix m(2, 2);
        m << a, b, b, c;
        const rt::Matrix full = rt::eig_sym(m).values;
        const std::array<double, 2> values = rt::eig_sym_values(a, b, c);
        for (int k = 0; k < 2; ++k) {
            if (std::isnan(full(k))) {
                EXPECT_TRUE(std::isnan(values[static_cast<std::size_t>(k)]));
                continue;
            }
            EXPECT_EQ(std::memcmp(&values[static_cast<std::size_t>(k)], &full(k), sizeof(double)), 0)
                << a << " " << b << " " << c << ": " << values[static_cast<std::size_t>(k)] << " vs " << full(k);
        }
    }
}

TEST(Inverse, RegularSingularAndNonSquare) {
    const rt::Matrix a{{4, 7}, {2, 6}};
    EXPECT_LT(max_abs(rt::inv(a) - rt::Matrix{{0.6, -0.7}, {-0.2, 0.4}}), 1e-15);
    const rt::Matrix s = rt::inv(rt::Matrix{{1, 2}, {2, 4}});
    EXPECT_FALSE(s.allFinite());
    EXPECT_THROW(rt::inv(rt::Matrix(2, 3)), rt::Error);
}

// A large inverse is solved by blocks of columns on every core: the same
// bits as the one-thread inverse, Inf and NaN of a singular matrix included.
TEST(Inverse, LargeMatricesGiveTheOneThreadInverseBitForBit) {
    rt::RandomStream rs;
    for (const rt::Index n : {256, 301, 700}) {
        rt::Matrix a = rs.randn(n, n);
        const rt::Matrix want = Eigen::PartialPivLU<rt::Matrix>(a).inverse();
        EXPECT_EQ(std::memcmp(rt::inv(a).data(), want.data(), sizeof(double) * n * n), 0) << n;
        a.row(7).setZero();
        const rt::Matrix singular = Eigen::PartialPivLU<rt::Matrix>(a).inverse();
        const rt::Matrix got = rt::inv(a);
        EXPECT_FALSE(got.allFinite()) << n;
        EXPECT_EQ(std::memcmp(got.data(), singular.data(), sizeof(double) * n * n), 0) << n << ", singular";
    }
}

TEST(Products, InnerSizeCheckAndScalars) {
    EXPECT_EQ(rt::mtimes(rt::Matrix{{1, 2}}, rt::Matrix{{3}, {4}}), rt::Matrix::Constant(1, 1, 11));
    EXPECT_EQ(rt::mtimes(rt::scalar(2), rt::Matrix{{1, 2}}), (rt::Matrix{{2, 4}}));
    try {
        rt::mtimes(rt::Matrix{{1, 2}}, rt::Matrix{{1, 2}});
        FAIL();
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.text(), "Inner matrix dimensions must agree.");
    }
    EXPECT_EQ(rt::trace(rt::Matrix{{1, 2}, {3, 4}}), 5);
}

TEST(Distributions, KnownValuesAndInvalidArguments) {
    EXPECT_NEAR(rt::fcdf(1.0, 2, 2), 0.5, 1e-14);
    // F(4, 10) at 3 is I_x(2, 5) with x = 6/11, a closed form for whole halves.
    const double x = 6.0 / 11.0;
    EXPECT_NEAR(rt::fcdf(3.0, 4, 10), 1 - std::pow(1 - x, 6) - 6 * x * std::pow(1 - x, 5), 1e-14);
    EXPECT_NEAR(rt::chi2cdf(3.841458820694124, 1), 0.95, 1e-12);
    EXPECT_EQ(rt::fcdf(HUGE_VAL, 3, 4), 1.0);
    EXPECT_EQ(rt::fcdf(-1, 3, 4), 0.0);
    EXPECT_EQ(rt::chi2cdf(0, 3), 0.0);
    for (double dof : {0.0, -2.0, std::nan(""), HUGE_VAL}) {
        EXPECT_TRUE(std::isnan(rt::fcdf(1, dof, 3))) << dof;
        EXPECT_TRUE(std::isnan(rt::fcdf(1, 3, dof))) << dof;
        EXPECT_TRUE(std::isnan(rt::chi2cdf(1, dof))) << dof;
    }
}

TEST(RandomStream, RepeatsFromTheSeedAndTakesInjectedDraws) {
    rt::RandomStream a, b;
    EXPECT_EQ(a.rand(3, 4), b.rand(3, 4));
    EXPECT_EQ(a.randn(), b.randn());
    a.seed(rt::RandomStream::default_seed);
    rt::RandomStream c;
    EXPECT_EQ(a.rand(), c.rand());
    rt::RandomStream r;
    for (int i = 0; i < 20000; ++i) {
        const double u = r.rand();
        ASSERT_GT(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
    // Injected draws come first, in order; a normal draw uses two of them.
    r.inject_uniform({0.25, 0.75, 0.5});
    EXPECT_EQ(r.rand(), 0.25);
    EXPECT_NEAR(r.randn(), std::sqrt(-2 * std::log(0.75)) * std::cos(M_PI), 1e-15);
    r.inject_uniform({0.1});
    r.clear_injected();
    EXPECT_NE(r.rand(), 0.1);
    // Roughly standard normal.
    rt::RandomStream n;
    double s = 0, s2 = 0;
    for (int i = 0; i < 20000; ++i) {
        const double z = n.randn();
        s += z;
        s2 += z * z;
    }
    EXPECT_NEAR(s / 20000, 0.0, 0.05);
    EXPECT_NEAR(s2 / 20000, 1.0, 0.05);
}

}  // namespace
