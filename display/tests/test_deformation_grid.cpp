#include <gtest/gtest.h>

#include "display/deformation_grid.hpp"
#include "runtime/error.hpp"

namespace display {
namespace {

TEST(DeformationGrid, RangeStepAndNodeCountsFromTheLimits) {
    struct Case {
        double f;
        GridRange range;
        double xstep, ny;
        double x_first, x_last, y_first, y_last;
    };
    const Case cases[] = {
        {1, {-0.6, 0.6, -0.4, 0.4}, 0.06, 17, -0.72, 0.78, -0.46, 0.50},
        {1.5, {-1.2, 1.2, -0.7, 0.7}, 0.12, 15, -1.44, 1.56, -0.82, 0.86},
    };
    const rt::Matrix limits{{-0.6, 0.6, -0.4, 0.4}};
    const rt::Matrix refxy{{0, 1, 0}, {0, 0, 1}};
    const rt::Matrix zero = rt::Matrix::Zero(6, 2);
    for (const Case& c : cases) {
        const GridRange r = widen_grid_range(limits, c.f);
        EXPECT_NEAR(r.xmin, c.range.xmin, 1e-12);
        EXPECT_NEAR(r.xmax, c.range.xmax, 1e-12);
        EXPECT_NEAR(r.ymin, c.range.ymin, 1e-12);
        EXPECT_NEAR(r.ymax, c.range.ymax, 1e-12);
        const GridSize s = grid_size(r, 20);
        EXPECT_NEAR(s.xstep, c.xstep, 1e-12);
        EXPECT_EQ(s.nx, 26);
        EXPECT_EQ(s.ny, c.ny);
        const DeformationGrid g = deformation_grid(refxy, zero, r, s);
        ASSERT_EQ(g.xw.rows(), 26);
        ASSERT_EQ(g.xw.cols(), c.ny);
        EXPECT_NEAR(g.xw(0, 0), c.x_first, 1e-12);
        EXPECT_NEAR(g.xw(25, 0), c.x_last, 1e-12);
        EXPECT_NEAR(g.yw(0, 0), c.y_first, 1e-12);
        EXPECT_NEAR(g.yw(0, g.yw.cols() - 1), c.y_last, 1e-12);
        // x changes along the first index only, y along the second only.
        EXPECT_EQ(g.xw(3, 0), g.xw(3, 5));
        EXPECT_EQ(g.yw(0, 4), g.yw(7, 4));
        // No displacement: every image is its node exactly.
        EXPECT_EQ(g.xp, g.xw);
        EXPECT_EQ(g.yp, g.yw);
        EXPECT_TRUE(g.xv.isZero(0));
        EXPECT_TRUE(g.yv.isZero(0));
    }
}

// The affine rows of the coefficients act on x and y separately: row k+1 the
// constant, k+2 the factor of x, k+3 the factor of y; column 1 for x.
TEST(DeformationGrid, AffinePartOfTheSpline) {
    const rt::Matrix refxy{{0, 1, 0}, {0, 0, 1}};
    rt::Matrix w = rt::Matrix::Zero(6, 2);
    w(3, 0) = 0.1;
    w(4, 0) = 0.5;
    w(5, 0) = 0.25;
    w(3, 1) = -0.2;
    w(4, 1) = 0.125;
    w(5, 1) = -0.5;
    const GridRange r{-1, 1, -1, 1};
    const DeformationGrid g = deformation_grid(refxy, w, r, grid_size(r, 4));
    for (rt::Index i = 0; i < g.xw.rows(); ++i) {
        for (rt::Index j = 0; j < g.xw.cols(); ++j) {
            const double x = g.xw(i, j), y = g.yw(i, j);
            EXPECT_NEAR(g.xv(i, j), 0.1 + 0.5 * x + 0.25 * y, 1e-12);
            EXPECT_NEAR(g.yv(i, j), -0.2 + 0.125 * x - 0.5 * y, 1e-12);
            EXPECT_NEAR(g.xp(i, j), x + g.xv(i, j), 1e-12);
        }
    }
    // Coefficients that do not fit the points are refused.
    EXPECT_THROW(deformation_grid(refxy, rt::Matrix::Zero(5, 2), r, grid_size(r, 4)), rt::Error);
    EXPECT_THROW(deformation_grid(refxy.transpose(), w, r, grid_size(r, 4)), rt::Error);
}

}  // namespace
}  // namespace display
