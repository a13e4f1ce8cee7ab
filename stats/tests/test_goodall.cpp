// Goodall's F test, its bootstrap and the resampling of row numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <vector>

#include "core/tests/test_support.hpp"
#include "runtime/error.hpp"
#include "runtime/random.hpp"
#include "stats/distances.hpp"
#include "stats/goodall.hpp"
#include "stats/resampling.hpp"

namespace {

using core_test::rows;
using rt::Matrix;

// Two small samples of four landmarks that differ in the position of landmark 3.
Matrix group1() {
    return rows({{0, 0, 1, 0, 1.0, 1.0, 0, 1, 3},
                 {0, 0, 1, 0, 1.1, 0.9, 0, 1, 4},
                 {0, 0, 1, 0, 0.9, 1.1, 0, 1, 5},
                 {0, 0, 1, 0, 1.05, 1.05, 0, 1.05, 6}});
}
Matrix group2() {
    return rows(
        {{0, 0, 1, 0, 1.3, 1.2, 0, 1, 7}, {0, 0, 1, 0, 1.4, 1.1, 0, 1, 8}, {0, 0, 1, 0, 1.25, 1.3, 0.05, 1, 9}});
}

// Row i of x turned by theta + 0.3 i, scaled by s (1 + i/4) and shifted; cs kept.
Matrix moved(const Matrix& x, double theta0, double s0, double dx) {
    Matrix y = x;
    // j + 1 < cols stops before the last column: with 9 columns j runs 0, 2, 4, 6, and column 8,
    // cs, is copied unchanged.
    for (rt::Index i = 0; i < x.rows(); ++i)
        for (rt::Index j = 0; j + 1 < x.cols(); j += 2) {
            const double theta = theta0 + 0.3 * i, s = s0 * (1 + 0.25 * i);
            const double a = x(i, j), b = x(i, j + 1);
            y(i, j) = s * (a * std::cos(theta) - b * std::sin(theta)) + dx;
            // x is shifted by +dx and y by -dx, a translation that leaves the shape alone.
            y(i, j + 1) = s * (a * std::sin(theta) + b * std::cos(theta)) - dx;
        }
    return y;
}

class GoodallScriptedDraws : public ::testing::Test {
protected:
    // Clears scripted draws after each test so unused ones cannot reach later tests.
    void TearDown() override { rt::random_stream().clear_injected(); }
};

TEST(GoodallF, ColumnMeansExample) {
    const Matrix x1 = rows({{0, 0, 1, 0, 0, 1, 1}, {0, 0, 1, 0, 0, 1.2, 1}});
    const Matrix x2 = rows({{0, 0, 1, 0, 0.2, 1, 1}, {0, 0, 1, 0, 0.2, 1.2, 1}});
    // Column means put landmark 3 at (0, 1.1) and (0.2, 1.1). The df are 2k - 4 = 2 for k = 3, and
    // (2 + 2 - 2) * 2 = 4.
    const Matrix y = stats::goodftstNP(x1, x2);
    ASSERT_EQ(y.cols(), 3);
    EXPECT_NEAR(y(0, 0), 1.9824, 5e-5);
    EXPECT_EQ(y(0, 1), 2);
    EXPECT_EQ(y(0, 2), 4);
    // This is the distance between those two mean forms.
    EXPECT_NEAR(stats::fpdist(rows({{0, 0, 1, 0, 0, 1.1, 1}}), rows({{0, 0, 1, 0, 0.2, 1.1, 1}})).distance,
                0.0813743551, 1e-10);
}

TEST(GoodallF, DegreesOfFreedomFromWidthAndSampleSizes) {
    const Matrix x1 = group1(), x2 = group2();
    for (const auto& test : {stats::goodftst, stats::goodftstNP}) {
        const Matrix y = test(x1, x2);
        EXPECT_EQ(y(0, 1), 4);  // four landmarks: 2k - 4
        EXPECT_EQ(y(0, 2), (4 + 3 - 2) * 4);
        EXPECT_GT(y(0, 0), 0);
    }
    // Ten landmarks give 16.
    Matrix wide = Matrix::Zero(2, 21);
    for (int j = 0; j < 10; ++j) {
        wide(0, 2 * j) = std::cos(j);
        wide(0, 2 * j + 1) = std::sin(j);
        wide(1, 2 * j) = std::cos(j) + 0.01 * j;
        wide(1, 2 * j + 1) = std::sin(j);
    }
    const Matrix y = stats::goodftst(wide, wide);
    EXPECT_EQ(y(0, 1), 16);
    EXPECT_EQ(y(0, 2), 2 * 16);
}

TEST(GoodallF, SameFWhateverTheOrderPlacementAndSizeOfTheSpecimens) {
    const Matrix x1 = group1(), x2 = group2();
    const double f = stats::goodftst(x1, x2)(0, 0);
    EXPECT_NEAR(stats::goodftst(x2, x1)(0, 0), f, 1e-9 * f);
    // moved gives every specimen its own turn, scale and shift, so F must not depend on placement
    // or size.
    EXPECT_NEAR(stats::goodftst(moved(x1, 0.7, 3, 5), moved(x2, -0.2, 0.5, -1))(0, 0), f, 1e-9 * f);
}

TEST(GoodallF, HandComputedFromTheDistances) {
    // With column means as the mean forms:
    // F = (n1 + n2 - 2) dfm^2 / ((1/n1 + 1/n2) (sum of the specimens' squares)).
    const Matrix x1 = group1(), x2 = group2();
    Matrix m1 = x1.colwise().mean(), m2 = x2.colwise().mean();
    double ss = 0;
    for (rt::Index i = 0; i < x1.rows(); ++i) ss += stats::fpdist(x1.row(i), m1).square;
    for (rt::Index i = 0; i < x2.rows(); ++i) ss += stats::fpdist(x2.row(i), m2).square;
    // 5 is n1 + n2 - 2 for 4 and 3 specimens.
    const double expected = 5 * stats::fpdist(m1, m2).square / ((1.0 / 4 + 1.0 / 3) * ss);
    EXPECT_NEAR(stats::goodftstNP(x1, x2)(0, 0), expected, 1e-9 * expected);
}

TEST(GoodallF, SpecimenWithoutSizeGivesNaN) {
    Matrix x1 = group1();
    // Row 2's four landmarks all sit at (0.3, 0.3), so zero size makes F NaN while the df stay 4.
    x1.row(2).leftCols(8).setConstant(0.3);
    for (const auto& test : {stats::goodftst, stats::goodftstNP}) {
        const Matrix y = test(x1, group2());
        EXPECT_TRUE(std::isnan(y(0, 0)));
        EXPECT_EQ(y(0, 1), 4);
    }
}

TEST(GoodallF, SamplesOfAnotherLandmarkCountAreRefused) {
    // Nine columns against seven means four landmarks against three.
    EXPECT_THROW(stats::goodftstNP(group1(), Matrix::Ones(2, 7)), rt::Error);
}

TEST_F(GoodallScriptedDraws, GetbootPicksCeilOfLengthTimesDraw) {
    // ceil(4 u) picks the element: 0.25 gives 1, 0.26 gives 2 (1.04), 0.5 gives 2, and 0.999 gives
    // 4 (3.996).
    rt::random_stream().inject_uniform({0.25, 0.26, 0.5, 0.999});
    const Matrix column = rows({{10}, {20}, {30}, {40}});
    const Matrix y = stats::getboot(column);
    EXPECT_EQ(y, rows({{10, 20, 20, 40}}));
    // A matrix: length = its longer side, elements numbered in column order.
    rt::random_stream().inject_uniform({0.1, 0.5, 0.9, 0.77});
    // The length is 3 here, so 0.3, 1.5 and 2.7 round up to elements 1, 2 and 3 in column order,
    // values 1, 2, 3. Only three draws are used, so 0.77 is the next.
    EXPECT_EQ(stats::getboot(rows({{1, 3, 5}, {2, 4, 6}})), rows({{1, 2, 3}}));
    EXPECT_EQ(rt::random_stream().rand(), 0.77);
}

TEST_F(GoodallScriptedDraws, GoodfbootGroupsTheDrawnRowsInDrawOrder) {
    const Matrix x1 = group1(), x2 = group2();
    // Pooled rows 1..7; replicate 1 draws 7,6,5,4 | 3,2,1; replicate 2 draws
    // 1,1,2,3 | 5,6,7 (the observed grouping up to repeats).
    const std::vector<double> draws = {0.99, 0.8, 0.7, 0.5, 0.4, 0.2, 0.1, 0.1, 0.1, 0.2, 0.4, 0.7, 0.8, 0.99};
    // Pools x1 above x2 so that pooled row n is draw number n, the numbering pick follows.
    Matrix pooled(7, 9);
    pooled << x1, x2;
    auto pick = [&](std::initializer_list<int> numbers) {
        Matrix g(static_cast<rt::Index>(numbers.size()), 9);
        rt::Index i = 0;
        for (int n : numbers) g.row(i++) = pooled.row(n - 1);
        return g;
    };
    using Boot = rt::Matrix (*)(const Matrix&, const Matrix&, double);
    using Test = rt::Matrix (*)(const Matrix&, const Matrix&);
    for (const auto& [boot, test] : {std::pair<Boot, Test>{stats::goodfboot, stats::goodftst},
                                     std::pair<Boot, Test>{stats::goodfbootNP, stats::goodftstNP}}) {
        const double f1 = test(pick({7, 6, 5, 4}), pick({3, 2, 1}))(0, 0);
        const double f2 = test(pick({1, 1, 2, 3}), pick({5, 6, 7}))(0, 0);
        rt::random_stream().inject_uniform(draws);
        // This is appended after the fourteen scripted draws; two replicates must use exactly 2 *
        // 7 of them.
        rt::random_stream().inject_uniform({0.123});  // must be left for the next caller
        const Matrix y = boot(x1, x2, 2);
        ASSERT_EQ(y.cols(), 2);
        // Exact equality: each replicate's F is the test's F on the drawn groups, and the
        // replicates come back in ascending order.
        EXPECT_EQ(y(0, 0), std::min(f1, f2));
        EXPECT_EQ(y(0, 1), std::max(f1, f2));
        EXPECT_EQ(rt::random_stream().rand(), 0.123);
    }
}

TEST(GoodallBootstrap, SortedAndRepeatableFromOneStreamState) {
    // Reseeding to 7 twice must give identical results; the default seed is restored afterwards
    // for later tests.
    rt::random_stream().seed(7);
    const Matrix a = stats::goodfboot(group1(), group2(), 25);
    rt::random_stream().seed(7);
    const Matrix b = stats::goodfboot(group1(), group2(), 25);
    rt::random_stream().seed(rt::RandomStream::default_seed);
    ASSERT_EQ(a.cols(), 25);
    EXPECT_EQ(a, b);
    // Ascending order must hold across all 25 replicates.
    for (rt::Index i = 1; i < a.cols(); ++i) EXPECT_LE(a(0, i - 1), a(0, i));
}

TEST(GoodallBootstrap, RefusesNoReplicatesAndUnequalWidths) {
    // Zero replicates throw rt::Error, and 1e300 replicates throw std::bad_alloc.
    EXPECT_THROW(stats::goodfboot(group1(), group2(), 0), rt::Error);
    EXPECT_THROW(stats::goodfboot(group1(), group2(), 1e300), std::bad_alloc);
    EXPECT_THROW(stats::goodfbootNP(group1(), Matrix::Ones(2, 7), 3), rt::Error);
}

}  // namespace
