#include <gtest/gtest.h>

#include <cmath>

#include "runtime/distributions.hpp"
#include "runtime/error.hpp"
#include "runtime/linalg.hpp"
#include "runtime/random.hpp"

namespace {

double max_abs(const rt::Matrix& m) { return m.size() ? m.cwiseAbs().maxCoeff() : 0.0; }

// A symmetric matrix with row and column `zero` exactly zero.
rt::Matrix symmetric_with_zero_line(int n, int zero) {
    rt::RandomStream rs;
    rt::Matrix x = rs.rand(n + 3, n);
    rt::Matrix a = x.transpose() * x;
    a.row(zero).setZero();
    a.col(zero).setZero();
    return a;
}

TEST(EigSym, DecomposesAscendingWithUnitVectors) {
    const rt::Matrix a = symmetric_with_zero_line(8, 3);
    const rt::EigSym e = rt::eig_sym(a);
    ASSERT_EQ(e.values.rows(), 8);
    ASSERT_EQ(e.values.cols(), 1);
    for (rt::Index k = 1; k < 8; ++k) EXPECT_LE(e.values(k - 1), e.values(k));
    EXPECT_LT(max_abs(a * e.vectors - e.vectors * e.values.asDiagonal()), 1e-12);
    EXPECT_LT(max_abs(e.vectors.transpose() * e.vectors - rt::Matrix::Identity(8, 8)), 1e-13);
}

TEST(EigSym, ZeroRowGivesExactZeroAndUnitVector) {
    const rt::Matrix a = symmetric_with_zero_line(6, 2);
    const rt::EigSym e = rt::eig_sym(a);
    // a is positive definite apart from the zero line, so 0 is the least eigenvalue.
    EXPECT_EQ(e.values(0), 0.0);
    for (rt::Index i = 0; i < 6; ++i) EXPECT_EQ(e.vectors(i, 0), i == 2 ? 1.0 : 0.0);
    // The other vectors are exactly zero in that entry, a positive zero.
    for (rt::Index k = 1; k < 6; ++k) {
        EXPECT_EQ(e.vectors(2, k), 0.0);
        EXPECT_FALSE(std::signbit(e.vectors(2, k)));
    }
    // Only the upper triangle is read.
    rt::Matrix lower_noise = a;
    lower_noise(4, 1) += 1e-3;
    EXPECT_EQ(rt::eig_sym(lower_noise).values, e.values);
}

TEST(EigSym, SignsAndTiesAreFixed) {
    // Diagonal with ties: values keep index order, vectors are unit basis vectors.
    const rt::EigSym d = rt::eig_sym(rt::Matrix{{2, 0, 0}, {0, 1, 0}, {0, 0, 2}});
    EXPECT_EQ(d.values, (rt::Matrix{{1}, {2}, {2}}));
    EXPECT_EQ(d.vectors, (rt::Matrix{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}));
    // Every vector's entry of largest magnitude is positive.
    const rt::EigSym e = rt::eig_sym(rt::Matrix{{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}});
    for (rt::Index k = 0; k < 3; ++k) {
        rt::Index big = 0;
        for (rt::Index i = 1; i < 3; ++i)
            if (std::abs(e.vectors(i, k)) > std::abs(e.vectors(big, k)) + 1e-12) big = i;
        EXPECT_GT(e.vectors(big, k), 0) << "vector " << k;
    }
    EXPECT_NEAR(e.values(0), 2 - std::sqrt(2.0), 1e-14);
    EXPECT_NEAR(e.values(2), 2 + std::sqrt(2.0), 1e-14);
    // The same matrix gives the same bits each time.
    const rt::Matrix a = symmetric_with_zero_line(10, 9);
    EXPECT_EQ(rt::eig_sym(a).vectors, rt::eig_sym(a).vectors);
}

TEST(EigSym, EdgeInputs) {
    EXPECT_THROW(rt::eig_sym(rt::Matrix(2, 3)), rt::Error);
    EXPECT_EQ(rt::eig_sym(rt::Matrix(0, 0)).values.size(), 0);
    const rt::EigSym z = rt::eig_sym(rt::Matrix::Zero(3, 3));
    EXPECT_EQ(z.values, rt::Matrix::Zero(3, 1));
    EXPECT_EQ(z.vectors, rt::Matrix::Identity(3, 3));
    const rt::Matrix bad{{1, std::nan("")}, {std::nan(""), 1}};
    EXPECT_TRUE(std::isnan(rt::eig_sym(bad).values(0)));  // ends, no endless sweeps
}

TEST(Inverse, RegularSingularAndNonSquare) {
    const rt::Matrix a{{4, 7}, {2, 6}};
    EXPECT_LT(max_abs(rt::inv(a) - rt::Matrix{{0.6, -0.7}, {-0.2, 0.4}}), 1e-15);
    const rt::Matrix s = rt::inv(rt::Matrix{{1, 2}, {2, 4}});
    EXPECT_FALSE(s.allFinite());
    EXPECT_THROW(rt::inv(rt::Matrix(2, 3)), rt::Error);
    // pinv of a singular matrix is its generalised inverse.
    const rt::Matrix p = rt::pinv(rt::Matrix{{1, 2}, {2, 4}});
    EXPECT_LT(max_abs(p - rt::Matrix{{0.04, 0.08}, {0.08, 0.16}}), 1e-15);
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
