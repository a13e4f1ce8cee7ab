// The tridiagonal QR solver with its rotations applied on every core gives
// Eigen's single-threaded solver's values and vectors bit for bit, and so do
// the rotations of every register width.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <Eigen/Eigenvalues>
#include <Eigen/Jacobi>
#include <Eigen/QR>

#include "runtime/matrix.hpp"
#include "runtime/random.hpp"
#include "runtime/row_rotations.hpp"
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

void expect_eigens_bits(const Case& c) {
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
    EXPECT_EQ(std::memcmp(vectors.data(), want.eigenvectors().data(), sizeof(double) * n * n), 0) << c.what << " " << n;
}

TEST(TridiagonalEigen, GivesEigensSolverBitForBit) {
    for (const Case& c : cases()) expect_eigens_bits(c);
}

// Orders on either side of each point where the solver changes its path:
// rows turned eight at a time and the rest one by one; a run of rotations
// applied each time 65536 have gathered (from an order of about 250 on; 200
// gathers fewer in all); the rotations and the reduction's reflectors on
// every core from order 256.
TEST(TridiagonalEigen, GivesEigensSolverBitForBitOnEitherSideOfEachSwitch) {
    rt::RandomStream rs;
    for (const int n : {1, 2, 7, 8, 9, 15, 16, 17, 200, 255, 256, 257}) {
        const rt::Matrix x = rs.randn(n, n);
        expect_eigens_bits({"order", (x + x.transpose()) / 2});
    }
}

// The rotations of a run with two entries to a register and with four
// (AVX2) give the bits of Eigen's rotation of the columns, for every number
// of rows about the groups of eight and for rows that start anywhere.
TEST(RowRotations, EveryWidthGivesEigensRotationOfTheColumns) {
    rt::RandomStream rs;
    const rt::Index n = 24;
    const rt::Matrix start = rs.randn(n, n);
    const std::vector<rt::RotationChain> chains = {{0, 23, 0}, {5, 3, 23}, {20, 3, 26}, {0, 1, 29}, {3, 17, 30}};
    std::vector<double> cs, ss;
    for (int t = 0; t < 47; ++t) {
        Eigen::JacobiRotation<double> rot;
        rot.makeGivens(rs.randn(1, 1)(0, 0), rs.randn(1, 1)(0, 0));
        cs.push_back(rot.c());
        ss.push_back(rot.s());
    }
    struct Rows {
        rt::Index begin, end;
    };
    for (const Rows r :
         {Rows{0, 24}, Rows{0, 7}, Rows{0, 8}, Rows{0, 9}, Rows{3, 19}, Rows{5, 21}, Rows{23, 24}, Rows{4, 4}}) {
        rt::Matrix want = start;
        for (const rt::RotationChain& chain : chains)
            for (rt::Index t = 0; t < chain.count; ++t)
                want.middleRows(r.begin, r.end - r.begin)
                    .applyOnTheRight(chain.first + t, chain.first + t + 1,
                                     Eigen::JacobiRotation<double>(cs[chain.at + t], ss[chain.at + t]));
        rt::Matrix pairs = start;
        rt::rotate_rows(pairs.data(), n, r.begin, r.end, chains, cs.data(), ss.data());
        EXPECT_EQ(std::memcmp(pairs.data(), want.data(), sizeof(double) * n * n), 0) << r.begin << ".." << r.end;
        if (!rt::avx2_rotations_available()) continue;
        rt::Matrix quads = start;
        rt::rotate_rows_avx2(quads.data(), n, r.begin, r.end, chains, cs.data(), ss.data());
        EXPECT_EQ(std::memcmp(quads.data(), want.data(), sizeof(double) * n * n), 0) << r.begin << ".." << r.end;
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
