/*
 * Tests the thin-plate spline routines: uspline's kernel and the layout of the matrix that gettspl
 * builds from landmark coordinates. They also cover the order and signs that gettpse and eigsort
 * give eigenpairs, and how reversepw6u turns spline weights back into a configuration row. Most
 * tests share a six-landmark reference row with a trailing slot of 1. with_block makes small
 * matrices whose inverse spectrum is known, so that sort orders can be checked with zero
 * tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/geometry.hpp"
#include "core/spline.hpp"
#include "core/tests/test_support.hpp"
#include "runtime/error.hpp"
#include "runtime/linalg.hpp"

using core_test::near;
using core_test::row;
using core_test::rows;

namespace {

// Six landmarks as x,y pairs and a last slot of 1; vertxy turns it into 2 x 6 coordinates.
const rt::Matrix ref = row({-0.41, -0.22, 0.37, -0.3, 0.45, 0.18, 0.02, 0.46, -0.43, 0.11, -0.05, -0.08, 1});

TEST(Uspline, IsRSquaredTimesLogRSquaredExactly) {
    struct {
        rt::Matrix a, b;
        double expected;
    } cases[] = {
        {row({1, 2}), row({1, 2}), 0},
        {row({0, 0}), row({1, 0}), 0},
        {row({3, 1}), row({3, 3}), 5.545177444479562},
        {row({0, 0}), row({0, 0.5}), -0.34657359027997264},
    };
    // Equality is exact. For example, (3,1) to (3,3) gives r^2 = 4 and 4 ln 4 ≈ 5.5452, and a zero
    // distance gives 0.
    for (const auto& c : cases) EXPECT_EQ(core::uspline(c.a, c.b), c.expected);
}

TEST(Gettspl, OneLandmark) {
    // For one landmark (2,3), L is 4 x 4: a zero kernel entry, bordered by a one and the
    // coordinates, with a zero 3 x 3 corner.
    EXPECT_TRUE(
        near(core::gettspl(rows({{2}, {3}})), rows({{0, 1, 2, 3}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}}), 0));
}

TEST(Gettspl, LayoutOfTheSplineMatrix) {
    const rt::Matrix p = core::vertxy(ref);
    // For k landmarks L is (k+3) x (k+3): the kernel block, then a row of ones and the x and y
    // rows, mirrored on the right.
    const rt::Matrix L = core::gettspl(p);
    ASSERT_EQ(L.rows(), 9);
    ASSERT_EQ(L.cols(), 9);
    EXPECT_TRUE(near(L, L.transpose(), 0));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(L(i, i), 0);
        EXPECT_EQ(L(6, i), 1);
        EXPECT_EQ(L(7, i), p(0, i));
        EXPECT_EQ(L(8, i), p(1, i));
    }
    EXPECT_TRUE(near(L.bottomRightCorner(3, 3), rt::Matrix::Zero(3, 3), 0));
    // An off-diagonal kernel entry is uspline of the two landmarks it pairs, here landmarks 1 and
    // 4.
    EXPECT_EQ(L(1, 4), core::uspline(p.col(1).transpose(), p.col(4).transpose()));
}

// A block-diagonal stand-in for a spline matrix whose inverse has the
// top-left block diag(b): the order the eigen solver gives is known.
rt::Matrix with_block(std::initializer_list<double> b) {
    const auto k = static_cast<rt::Index>(b.size());
    rt::Matrix L = rt::Matrix::Identity(k + 3, k + 3);
    rt::Index i = 0;
    // Storing 1/v makes the inverse's top-left block exactly diag(b), while the last three
    // diagonal entries stay 1.
    for (double v : b) L(i, i) = 1 / v, ++i;
    return L;
}

TEST(Gettpse, ExchangeSortOrdersEqualValuesAsTheLoopDoes) {
    // The solver gives 1, 2, 2, 4 with e1..e4 (a, b, c, d): the result is d, c, b, a.
    const rt::Matrix y = core::gettpse(with_block({1, 2, 2, 4}));
    // The result is k x 2k, with the sorted vectors as columns and then the values as a diagonal
    // block: e4, e3, e2, e1 against 4, 2, 2, 1.
    rt::Matrix expected = rt::Matrix::Zero(4, 8);
    expected(3, 0) = expected(2, 1) = expected(1, 2) = expected(0, 3) = 1;
    expected(0, 4) = 4;
    expected(1, 5) = expected(2, 6) = 2;
    expected(3, 7) = 1;
    EXPECT_TRUE(near(y, expected, 0));
    // From 1, 2, 2 with a, b, c (here e3, e1, e2) the order becomes b, c, a.
    const rt::Matrix z = core::gettpse(with_block({2, 2, 1}));
    EXPECT_TRUE(near(z.leftCols(3), rt::Matrix::Identity(3, 3), 0));
}

TEST(Gettpse, NegatesANegativeEigenvalueWithItsVector) {
    // The value -0.5 comes out as 0.5, last in the order 4, 2, 0.5, and its vector e2 comes out as
    // -e2.
    const rt::Matrix y = core::gettpse(with_block({4, -0.5, 2}));
    EXPECT_TRUE(near(y, rows({{1, 0, 0, 4, 0, 0}, {0, 0, -1, 0, 2, 0}, {0, 1, 0, 0, 0, 0.5}}), 0));
}

TEST(Eigsort, SortsDescendingAndKeepsSigns) {
    const rt::Matrix V = rt::Matrix::Identity(3, 3);
    // Unlike gettpse, eigsort keeps -0.5 negative, sorts it last and moves e2 to the third column.
    const core::EigenPairs r = core::eigsort(V, rows({{3, 0, 0}, {0, -0.5, 0}, {0, 0, 2}}));
    EXPECT_TRUE(near(r.values, rows({{3, 0, 0}, {0, 2, 0}, {0, 0, -0.5}}), 0));
    EXPECT_TRUE(near(r.vectors, rows({{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}), 0));
}

TEST(Eigsort, AgreesWithGettpseOnTheWarpVectorsOfAForm) {
    const rt::Matrix L = core::gettspl(core::vertxy(ref));
    const rt::Matrix le = core::gettpse(L);
    // The bending energy goes through the symmetric solver and eigsort, and must match gettpse to
    // zero tolerance on k-3 = 3 columns.
    const rt::EigSym e = rt::eig_sym(core::bending_energy(L));
    const core::EigenPairs s = core::eigsort(e.vectors, rt::Matrix(e.values.asDiagonal()));
    // The first k-3 vectors carry the partial warps: same vectors, same signs.
    EXPECT_TRUE(near(le.leftCols(3), s.vectors.leftCols(3), 0));
}

TEST(Reversepw6u, ZeroAndTranslationWeights) {
    rt::Matrix w = rt::Matrix::Zero(9, 2);
    rt::Matrix expected = ref;
    expected(0, 12) = 1;
    EXPECT_TRUE(near(core::reversepw6u(ref, w), expected, 0));
    // Row 6 pairs with L's row of ones, so 0.25 and -2 shift every landmark's x and y by those
    // amounts.
    w(6, 0) = 0.25;
    w(6, 1) = -2;
    for (int j = 0; j < 6; ++j) expected(0, 2 * j) += 0.25, expected(0, 2 * j + 1) -= 2;
    EXPECT_TRUE(near(core::reversepw6u(ref, w), expected, 1e-15));
}

TEST(Reversepw6u, MapsTheLandmarksOntoTheirDisplacedPlaces) {
    const rt::Matrix L = core::gettspl(core::vertxy(ref));
    rt::Matrix disp = rt::Matrix::Zero(9, 2);
    disp.topRows(6) << 0.01, -0.02, 0.03, 0.0, -0.01, 0.02, 0.02, 0.01, 0.0, -0.03, -0.02, 0.01;
    // The weights are w = L^-1 disp with disp's bordering rows zero, so the spline must move each
    // landmark by exactly its displacement.
    const rt::Matrix w = rt::inv(L) * disp;
    const rt::Matrix y = core::reversepw6u(ref, w);
    for (int j = 0; j < 6; ++j) {
        EXPECT_NEAR(y(0, 2 * j), ref(0, 2 * j) + disp(j, 0), 1e-12);
        EXPECT_NEAR(y(0, 2 * j + 1), ref(0, 2 * j + 1) + disp(j, 1), 1e-12);
    }
    EXPECT_EQ(y(0, 12), 1);
}

TEST(Reversepw6u, TooFewWeightRowsIsAnIndexError) {
    // Eight rows are fewer than the k+3 = 9 rows that six landmarks need.
    EXPECT_THROW(core::reversepw6u(ref, rt::Matrix::Zero(8, 2)), rt::Error);
}

}  // namespace
