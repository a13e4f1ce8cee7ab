/*
 * Checks the per-row geometry in core/geometry: centroid position and size, conversion between a
 * row and a 2-by-n point matrix, turning about the origin, and centring with scaling to unit size.
 * Rows hold x, y pairs, and an odd width ends in a cs value that these functions carry but do not
 * measure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/geometry.hpp"
#include "core/tests/test_support.hpp"
#include "runtime/error.hpp"

using core_test::near;
using core_test::row;
using core_test::rows;

namespace {

// Four landmarks, an irregular quadrilateral, cs 3.5.
const rt::Matrix quad = row({1, 2, 4, 1, 5, 5, 0, 6, 3.5});

TEST(Centroid, IgnoresTheSizeColumn) {
    const rt::Matrix without_cs = quad.leftCols(8);
    // Centroid of (1,2), (4,1), (5,5) and (0,6): x sum 10 and y sum 14 over four landmarks.
    EXPECT_TRUE(near(core::centpos(quad), row({2.5, 3.5})));
    EXPECT_TRUE(near(core::centpos(quad), core::centpos(without_cs), 0));
    EXPECT_TRUE(near(core::centsize(quad), core::centsize(without_cs), 0));
    // Squared distances from (2.5, 3.5): 4.5 + 8.5 + 8.5 + 12.5 = 34.
    EXPECT_NEAR(core::centsize(quad)(0, 0), std::sqrt(34.0), 1e-14);
}

TEST(Centroid, SizeIsOnePerRowAndDoesNotSeePosition) {
    rt::Matrix sample(3, 9);
    sample.row(0) = quad;
    sample.row(1) = core_test::similar(quad, 0.3, 2, 10, -7);
    sample.row(2) = core_test::similar(quad, 0, 1, 100, 0);
    const rt::Matrix s = core::centsize(sample);
    ASSERT_EQ(s.rows(), 3);
    ASSERT_EQ(s.cols(), 1);
    // Row 1 is built with scale argument 2 and row 2 with only a shift, so their sizes are twice
    // and once that of row 0.
    EXPECT_NEAR(s(1, 0), 2 * s(0, 0), 1e-12);
    EXPECT_NEAR(s(2, 0), s(0, 0), 1e-12);
}

TEST(Centroid, FewerThanTwoValuesGiveNaN) {
    const rt::Matrix c = core::centpos(row({4}));
    EXPECT_TRUE(std::isnan(c(0, 0)) && std::isnan(c(0, 1)));
}

TEST(PointMatrix, RoundTripsAConfigurationRow) {
    const rt::Matrix p = core::vertxy(quad);
    // vertxy puts x in row 0 and y in row 1. xyfromvert takes the transpose, one landmark per row,
    // and appends the cs it is given.
    EXPECT_TRUE(near(p, rows({{1, 4, 5, 0}, {2, 1, 5, 6}}), 0));
    EXPECT_TRUE(near(core::xyfromvert(p.transpose(), 3.5), quad, 0));
}

TEST(PointMatrix, OneColumnOfLandmarksIsAnIndexError) {
    EXPECT_THROW(core::xyfromvert(rows({{1}, {2}}), 0), rt::Error);
}

TEST(Formrotate, TurnsAboutTheOriginAndCarriesTheLastValue) {
    const double pi = std::numbers::pi;
    const rt::Matrix r = row({1, 0, 2, 3, 9});
    // A quarter turn is counterclockwise: (1, 0) goes to (0, 1), (2, 3) goes to (-3, 2), and 9
    // passes through.
    EXPECT_TRUE(near(core::formrotate(r, pi / 2), row({0, 1, -3, 2, 9}), 1e-15));
    EXPECT_TRUE(near(core::formrotate(r, 0), r, 0));
    // A row without cs: the last y coordinate is carried, unturned, as an extra value.
    EXPECT_TRUE(near(core::formrotate(row({1, 0, 2, 3}), pi / 2), row({0, 1, -3, 2, 3}), 1e-15));
}

TEST(Centerref, CentresScalesAndKeepsCsExactly) {
    rt::Matrix sample(2, 9);
    sample.row(0) = quad;
    sample.row(1) = core_test::similar(quad, 1.1, 0.37, -4, 8);
    sample(1, 8) = 0.1;
    const rt::Matrix y = core::centerref(sample);
    for (rt::Index i = 0; i < 2; ++i) {
        // The cs slot must come back bit for bit, including the 0.1 set after the row was built.
        EXPECT_EQ(y(i, 8), sample(i, 8));
        EXPECT_TRUE(near(core::centpos(y.row(i)), row({0, 0}), 1e-15));
        EXPECT_NEAR(core::centsize(y.row(i))(0, 0), 1, 1e-15);
    }
}

TEST(Centerref, CoincidentLandmarksGiveNaNButKeepCs) {
    const rt::Matrix y = core::centerref(row({2, 2, 2, 2, 2, 2, 5}));
    for (rt::Index j = 0; j < 6; ++j) EXPECT_TRUE(std::isnan(y(0, j)));
    EXPECT_EQ(y(0, 6), 5);
}

TEST(Refstandardize, DividesTheCsSlotByAUnitSize) {
    rt::Matrix r = quad;
    r(0, 8) = 2.5;
    const rt::Matrix y = core::refstandardize(r);
    // The landmarks reach unit size, while the cs slot comes out as 2.5 again within rounding.
    EXPECT_NEAR(y(0, 8), 2.5, 1e-14);
    EXPECT_NEAR(core::centsize(y)(0, 0), 1, 1e-15);
}

TEST(Refstandardize, SeveralRowsAreASizeError) {
    EXPECT_THROW(core::refstandardize(rows({{0, 0, 1, 0, 0, 1, 1}, {0, 0, 2, 0, 0, 2, 1}})), rt::Error);
}

}  // namespace
