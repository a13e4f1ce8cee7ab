// The tridiagonal QR solver with its rotations applied on every core gives
// Eigen's single-threaded solver's values and vectors bit for bit.
#include <gtest/gtest.h>

#include <Eigen/Eigenvalues>
#include <Eigen/QR>
#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/matrix.hpp"
#include "runtime/random.hpp"
#include "runtime/tridiagonal_eigen.hpp"

namespace {

struct Case {
    const char* what;
    rt::Matrix a;
};

std::vector<Case> cases() {
    rt::RandomStream rs;
    std::vector<Case> out;
    for (const int n : {9, 40, 130, 300, 520}) {
        const rt::Matrix x = rs.randn(n, n);
        out.push_back({"random", (x + x.transpose()) / 2});
    }
    // Low rank with a cluster of rounding-noise eigenvalues, and a matrix of
    // widely graded eigenvalues with ties: deflation in the middle of the
    // tridiagonal matrix and values that need the sort.
    const rt::Matrix y = rs.randn(400, 12);
    out.push_back({"low rank", y * y.transpose()});
    rt::Matrix d = rt::Matrix::Zero(200, 200);
    for (int i = 0; i < 200; ++i) d(i, i) = i % 3 == 0 ? 1.0 : std::ldexp(1.0, -(i % 40));
    const rt::Matrix q = Eigen::HouseholderQR<rt::Matrix>(rs.randn(200, 200)).householderQ();
    out.push_back({"graded", q * d * q.transpose()});
    out.push_back({"diagonal", d});
    out.push_back({"zero", rt::Matrix::Zero(20, 20)});
    return out;
}

TEST(TridiagonalEigen, GivesEigensSolverBitForBit) {
    for (const Case& c : cases()) {
        const Eigen::SelfAdjointEigenSolver<rt::Matrix> want(c.a);
        ASSERT_EQ(want.info(), Eigen::Success) << c.what;
        rt::Matrix vectors;
        Eigen::VectorXd values;
        ASSERT_TRUE(rt::tridiagonal_eigen(c.a, vectors, values)) << c.what;
        const rt::Index n = c.a.rows();
        ASSERT_EQ(vectors.rows(), n);
        ASSERT_EQ(vectors.cols(), n);
        // Compared as bits: -0 against 0 counts.
        EXPECT_EQ(std::memcmp(values.data(), want.eigenvalues().data(), sizeof(double) * n), 0) << c.what << " " << n;
        EXPECT_EQ(std::memcmp(vectors.data(), want.eigenvectors().data(), sizeof(double) * n * n), 0)
            << c.what << " " << n;
    }
}

TEST(TridiagonalEigen, NanOrInfIsRefusedAtOnce) {
    for (const double bad : {std::nan(""), HUGE_VAL}) {
        rt::Matrix a = rt::Matrix::Identity(300, 300);
        a(250, 10) = bad;
        rt::Matrix vectors;
        Eigen::VectorXd values;
        EXPECT_FALSE(rt::tridiagonal_eigen(a, vectors, values)) << bad;
    }
}

}  // namespace
