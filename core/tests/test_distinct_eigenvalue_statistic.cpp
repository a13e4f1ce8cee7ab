/*
 * Checks core::checkpcaRoot on two eigenvalues and a count n. The expected values equal n times
 * the log of their squared mean over their product, for example 10 log(2.5 squared / 4) = 10
 * log(25/16), about 4.46.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/distinct_eigenvalue_statistic.hpp"

namespace {

TEST(CheckpcaRoot, StatisticOfTwoEigenvaluesAndItsSymmetries) {
    EXPECT_DOUBLE_EQ(core::checkpcaRoot(4, 1, 10), 10 * std::log(25.0 / 16));
    EXPECT_NEAR(core::checkpcaRoot(4, 1, 10), 4.46, 0.005);
    EXPECT_NEAR(core::checkpcaRoot(9, 1, 10), 10.22, 0.005);
    EXPECT_EQ(core::checkpcaRoot(8, 2, 10), core::checkpcaRoot(4, 1, 10));
    EXPECT_EQ(core::checkpcaRoot(1, 4, 10), core::checkpcaRoot(4, 1, 10));
    EXPECT_DOUBLE_EQ(core::checkpcaRoot(4, 1, 20), 2 * core::checkpcaRoot(4, 1, 10));
    for (double n : {1.0, 7.0, 250.0}) EXPECT_EQ(core::checkpcaRoot(0.3, 0.3, n), 0);
}

TEST(CheckpcaRoot, DegenerateEigenvalues) {
    // A zero eigenvalue makes the product 0 and the statistic infinite; two zeros give 0/0, which
    // is NaN.
    EXPECT_EQ(core::checkpcaRoot(2, 0, 10), INFINITY);
    EXPECT_TRUE(std::isnan(core::checkpcaRoot(0, 0, 10)));
    // A rounding-negative eigenvalue: no real logarithm, NaN.
    EXPECT_TRUE(std::isnan(core::checkpcaRoot(2, -1e-17, 10)));
    EXPECT_TRUE(std::isnan(core::checkpcaRoot(-2, 1, 10)));
}

}  // namespace
