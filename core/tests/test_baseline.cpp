/*
 * Checks core::basereg, which moves each row's two chosen baseline landmarks to (0, 0) and (1, 0)
 * by a turn, scale and shift, and core::meth3sup, which brings a row to unit centroid size with
 * its centroid on zero in x. Landmarks are numbered from 1, landmark l at columns 2l-2 and 2l-1.
 * An odd width ends in a cs column that both must copy unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/baseline.hpp"
#include "core/geometry.hpp"
#include "core/tests/test_support.hpp"
#include "runtime/error.hpp"

using core_test::near;
using core_test::row;

namespace {

// Rows of five landmarks and cs in assorted positions, including a baseline
// pointing straight left (angle pi) and one along the negative y axis.
rt::Matrix sample() {
    rt::Matrix x(4, 11);
    x.row(0) = row({0.3, -1.2, 2.7, 0.4, 1.9, 3.3, -0.8, 2.2, 0.6, 0.9, 7.3});
    x.row(1) = row({5, 5, 1, 5, 3, 8, 2, 2, 4.5, 6.1, 0.02});
    x.row(2) = row({1, 3, 1, -2, 0.5, 0, 4, 1, -3, 2, 1000});
    x.row(3) = core_test::similar(x.row(0), 2.4, 13.7, -50, 20);
    return x;
}

// Distance ratio to the baseline and angle to it, for landmark j of a row.
std::pair<double, double> relative(const rt::Matrix& r, int b1, int b2, int j) {
    // std::remainder wraps the angle difference into [-pi, pi], so a baseline pointing near angle
    // pi compares equal before and after registration.
    auto pt = [&](int l) { return std::pair{r(0, 2 * l - 2), r(0, 2 * l - 1)}; };
    const auto [x1, y1] = pt(b1);
    const auto [x2, y2] = pt(b2);
    const auto [xj, yj] = pt(j);
    const double base = std::hypot(x2 - x1, y2 - y1);
    return {std::hypot(xj - x1, yj - y1) / base,
            std::remainder(std::atan2(yj - y1, xj - x1) - std::atan2(y2 - y1, x2 - x1), 2 * std::numbers::pi)};
}

TEST(Basereg, PutsTheBaselineExactlyOnZeroAndOne) {
    const rt::Matrix x = sample();
    const int pairs[][2] = {{1, 2}, {2, 1}, {3, 5}, {5, 4}, {1, 4}};
    for (const auto& p : pairs) {
        const rt::Matrix y = core::basereg(x, p[0], p[1]);
        for (rt::Index i = 0; i < x.rows(); ++i) {
            SCOPED_TRACE(testing::Message() << "b1=" << p[0] << " b2=" << p[1] << " row " << i);
            EXPECT_EQ(y(i, 2 * p[0] - 2), 0);
            EXPECT_EQ(y(i, 2 * p[0] - 1), 0);
            EXPECT_EQ(y(i, 2 * p[1] - 2), 1);
            EXPECT_EQ(y(i, 2 * p[1] - 1), 0);
            EXPECT_EQ(y(i, 10), x(i, 10));
            for (int j = 1; j <= 5; ++j) {
                const auto before = relative(x.row(i), p[0], p[1], j);
                const auto after = relative(y.row(i), p[0], p[1], j);
                // b1 is skipped because its distance to itself is zero and its angle undefined;
                // for b2 only the distance ratio, 1 by construction, is compared.
                if (j == p[0]) continue;
                EXPECT_NEAR(before.first, after.first, 1e-12);
                if (j != p[1]) {
                    EXPECT_NEAR(before.second, after.second, 1e-12);
                }
            }
        }
    }
}

TEST(Basereg, ExchangedBaselineIsAHalfTurnAboutTheMiddle) {
    const rt::Matrix x = sample();
    const rt::Matrix a = core::basereg(x, 2, 4);
    const rt::Matrix b = core::basereg(x, 4, 2);
    for (rt::Index i = 0; i < x.rows(); ++i)
        for (rt::Index j = 0; j < 5; ++j) {
            // Exchanging b1 and b2 maps every registered point (x, y) to (1 - x, -y), a half turn
            // about (0.5, 0).
            EXPECT_NEAR(b(i, 2 * j), 1 - a(i, 2 * j), 1e-12);
            EXPECT_NEAR(b(i, 2 * j + 1), -a(i, 2 * j + 1), 1e-12);
        }
}

TEST(Basereg, RowWithoutCsRegistersEveryLandmark) {
    // Six values are three landmarks and no cs. Baseline 2 to 3 runs from (2, 0) to (2, 2);
    // turning it onto the x axis and halving takes landmark 1, offset (-2, 0) from landmark 2, to
    // (0, 1).
    const rt::Matrix y = core::basereg(row({0, 0, 2, 0, 2, 2}), 2, 3);
    EXPECT_TRUE(near(y, row({0, 1, 0, 0, 1, 0}), 1e-15));
}

TEST(Basereg, CoincidentBaselineGivesNaNRowWithCs) {
    // Landmarks 1 and 2 both at (1, 1) give a baseline of length zero: every coordinate becomes
    // NaN but cs 4.25 survives. Naming one landmark for both ends does the same.
    const rt::Matrix y = core::basereg(row({1, 1, 1, 1, 3, 0, 4.25}), 1, 2);
    for (rt::Index j = 0; j < 6; ++j) EXPECT_TRUE(std::isnan(y(0, j)));
    EXPECT_EQ(y(0, 6), 4.25);
    const rt::Matrix same = core::basereg(row({1, 1, 2, 1, 3, 0, 4.25}), 2, 2);
    EXPECT_TRUE(std::isnan(same(0, 0)));
    EXPECT_EQ(same(0, 6), 4.25);
}

TEST(Basereg, LandmarkNumbersOutsideTheRowAreIndexErrors) {
    const rt::Matrix x = sample();
    // 0 and 6 fall outside landmarks 1 to 5, -1 is negative and 1.5 is not a whole number; each
    // must throw at either baseline end.
    for (double b : {0.0, 6.0, -1.0, 1.5}) {
        EXPECT_THROW(core::basereg(x, b, 2), rt::Error) << b;
        EXPECT_THROW(core::basereg(x, 1, b), rt::Error) << b;
    }
}

TEST(Meth3sup, CentresAlongTheBaselineOnly) {
    const rt::Matrix bc = core::basereg(sample(), 1, 3);
    const rt::Matrix y = core::meth3sup(bc);
    for (rt::Index i = 0; i < y.rows(); ++i) {
        // Columns 1 and 5 are the y of landmarks 1 and 3, which lie on the baseline after basereg;
        // they stay exactly 0, so y is only scaled, never shifted.
        EXPECT_EQ(y(i, 1), 0);
        EXPECT_EQ(y(i, 5), 0);
        EXPECT_NEAR(core::centpos(y.row(i))(0, 0), 0, 1e-15);
        const double s = core::centsize(y.row(i))(0, 0);
        EXPECT_NEAR(s, 1, 1e-15);
        // The y coordinates are all divided by one factor, that of the x shift.
        const double f = core::centsize(bc.row(i))(0, 0);
        for (rt::Index j = 0; j < 5; ++j) EXPECT_NEAR(y(i, 2 * j + 1) * f, bc(i, 2 * j + 1), 1e-12);
        EXPECT_EQ(y(i, 10), bc(i, 10));
    }
}

TEST(Meth3sup, HalvesACentroidAtHeightFiveOfSizeTwo) {
    // Landmarks (+-1, 5) and (0, 5 +- 1): centroid (0, 5), centroid size 2.
    const rt::Matrix y = core::meth3sup(row({1, 5, -1, 5, 0, 6, 0, 4, 9}));
    EXPECT_TRUE(near(core::centpos(y), row({0, 2.5}), 1e-15));
    EXPECT_NEAR(core::centsize(y)(0, 0), 1, 1e-15);
    EXPECT_EQ(y(0, 8), 9);
}

}  // namespace
