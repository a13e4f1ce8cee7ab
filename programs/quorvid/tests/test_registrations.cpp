// Quorvid's registrations, alignments and size order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/geometry.hpp"
#include "core/tests/test_support.hpp"
#include "programs/quorvid/registrations.hpp"
#include "runtime/error.hpp"

namespace {

using core_test::near;
using core_test::row;
using core_test::rows;
using namespace quorvid;

constexpr double kPi = 3.141592653589793;

TEST(Baseregcs, BaselineOnTheAxisLeavesTheRowAndAppendsItsSize) {
    const rt::Matrix x = row({0, 0, 1, 0, 0.5, 0.25});
    const rt::Matrix y = baseregcs(x, 1, 2);
    EXPECT_TRUE(near(y, row({0, 0, 1, 0, 0.5, 0.25, core::centsize(x)(0)}), 1e-15));
}

TEST(Baseregcs, SameSpecimenInTwoUnits) {
    const rt::Matrix x = rows({{2, 3, 5, 7, 1, 9, -4, 2}, {0, 0, 1, 1, 2, 0, 1, -1}});
    const rt::Matrix a = baseregcs(x, 2, 4);
    const rt::Matrix b = baseregcs(x * 10, 2, 4);
    EXPECT_TRUE(near(a.leftCols(8), b.leftCols(8), 1e-14));
    EXPECT_TRUE(near(b.col(8), 10 * a.col(8), 1e-12));
    for (rt::Index i = 0; i < 2; ++i) {
        EXPECT_NEAR(a(i, 2), 0, 1e-15);
        EXPECT_NEAR(a(i, 3), 0, 1e-15);
        EXPECT_NEAR(a(i, 6), 1, 1e-15);
        EXPECT_NEAR(a(i, 7), 0, 1e-15);
    }
    EXPECT_THROW(baseregcs(x, 1, 5), rt::Error);
    EXPECT_THROW(baseregcs(x, 0, 2), rt::Error);
}

TEST(Brccs, UnitCentroidSizeWithoutCentring) {
    const rt::Matrix bc = row({0, 0, 1, 0, 0.3, 0.8, 42});
    const rt::Matrix y = brccs(bc);
    const double s = core::centsize(bc)(0);
    EXPECT_NEAR(core::centsize(y)(0), 1, 1e-15);
    EXPECT_TRUE(near(y, row({0, 0, 1 / s, 0, 0.3 / s, 0.8 / s, 42}), 1e-15));
}

TEST(Pcaalign, CentredUnitSizeOnItsPrincipalAxes) {
    const rt::Matrix y = pcaalign(row({1, 2, 4, 3, 2, 7, 0, 5, 77}));
    double sxy = 0, cx = 0, cy = 0;
    for (int j = 0; j < 4; ++j) {
        sxy += y(0, 2 * j) * y(0, 2 * j + 1);
        cx += y(0, 2 * j);
        cy += y(0, 2 * j + 1);
    }
    EXPECT_NEAR(sxy, 0, 1e-15);
    EXPECT_NEAR(cx, 0, 1e-15);
    EXPECT_NEAR(cy, 0, 1e-15);
    EXPECT_NEAR(core::centsize(y)(0), 1, 1e-15);
    EXPECT_EQ(y(0, 8), 77);
}

TEST(Pcaalign, EqualSumsOfSquaresAreNotTurned) {
    const rt::Matrix x = row({1, 1, -1, -1, 0, 0, 5});
    EXPECT_TRUE(near(pcaalign(x), core::centerref(x), 0));
}

TEST(Prcbase, QuarterTurnsFromTheBaseline) {
    const rt::Matrix x = row({0, 0, 1, 0, 0.5, 2, 9});
    // Baseline along +x: a half turn from pi, then another: the row again.
    EXPECT_TRUE(near(prcbase(x, 1, 2, false), x, 1e-15));
    // Vertical: landmark 2 ends straight above landmark 1.
    const rt::Matrix v = prcbase(x, 1, 2, true);
    EXPECT_NEAR(v(0, 2), 0, 1e-15);
    EXPECT_NEAR(v(0, 3), 1, 1e-15);
    EXPECT_EQ(v(0, 6), 9);
    // From landmark 2 at the origin to landmark 1 at (1, 0): theta 0, a half turn.
    const rt::Matrix h = prcbase(row({1, 0, 0, 0, 3}), 1, 2, false);
    EXPECT_TRUE(near(h, row({-1, 0, 0, 0, 3}), 1e-15));
    // Exactly 45 degrees takes the smaller quarter turn (0), then the half turn.
    const rt::Matrix d = prcbase(row({1, -1, 0, 0, 3}), 1, 2, false);
    EXPECT_TRUE(near(d, row({-1, 1, 0, 0, 3}), 1e-15));
    // Just past 45 degrees: a quarter turn more.
    const rt::Matrix q = prcbase(row({1, -1.001, 0, 0, 3}), 1, 2, false);
    EXPECT_NEAR(q(0, 0), -1.001, 1e-12);
    EXPECT_NEAR(q(0, 1), -1, 1e-12);
    EXPECT_THROW(prcbase(x, 1, 4, false), rt::Error);
}

TEST(Prcbase, BaselineEndsWithinFortyFiveDegrees) {
    for (double angle = -3.1; angle < 3.2; angle += 0.37) {
        SCOPED_TRACE(angle);
        const rt::Matrix x = row({std::cos(angle), std::sin(angle), 0, 0, 1, 1, 1});
        for (bool vertical : {false, true}) {
            const rt::Matrix y = prcbase(x, 1, 2, vertical);
            // The vector from b1 to b2.
            const double a = std::atan2(y(0, 3) - y(0, 1), y(0, 2) - y(0, 0)) - (vertical ? kPi / 2 : 0);
            EXPECT_LE(std::abs(std::remainder(a, 2 * kPi)), kPi / 4 + 1e-12);
        }
    }
}

TEST(Sortsize, AscendingAndStable) {
    const rt::Matrix x = rows({{1, 3}, {2, 1}, {3, 2}, {4, 1}});
    EXPECT_TRUE(near(sortsize(x), rows({{2, 1}, {4, 1}, {3, 2}, {1, 3}}), 0));
    EXPECT_TRUE(near(sortsize(row({5, 6})), row({5, 6}), 0));
    EXPECT_EQ(sortsize(rt::Matrix(0, 3)).rows(), 0);
}

TEST(Sortsize, RowsNeverPassANaNSize) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const rt::Matrix x = rows({{1, 3}, {2, nan}, {3, 2}, {4, 1}, {5, nan}, {6, 0}, {7, -1}});
    EXPECT_TRUE(near(sortsize(x), rows({{1, 3}, {2, nan}, {4, 1}, {3, 2}, {5, nan}, {7, -1}, {6, 0}}), 0));
}

}  // namespace
