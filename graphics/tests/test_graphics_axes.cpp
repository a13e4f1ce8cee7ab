// Axis limits, ticks, hold/cla and axis modes of the graphics objects.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graphics/graphics.hpp"
#include "graphics/tests/test_support.hpp"
#include "runtime/error.hpp"

namespace {

using rt::Matrix;
using rt_test::row;

// Each test starts from a fresh graphics store through the shared FreshGraphics fixture.
class GraphicsAxes : public rt_test::FreshGraphics {};

// The limits row is [x0 x1 y0 y1], each compared within 1e-12; a failed size check returns only
// from this helper, not from the test.
void expect_limits(const Matrix& got, double x0, double x1, double y0, double y1) {
    ASSERT_EQ(got.size(), 4);
    EXPECT_NEAR(got(0, 0), x0, 1e-12);
    EXPECT_NEAR(got(0, 1), x1, 1e-12);
    EXPECT_NEAR(got(0, 2), y0, 1e-12);
    EXPECT_NEAR(got(0, 3), y1, 1e-12);
}

// For example, 3 to 42 has step 5 and rounds out to 0 to 45, nine steps; zero width 3 to 3 widens
// to 2 to 4; an overflowing width leaves the ends as given.
TEST_F(GraphicsAxes, AutomaticLimitsRoundOutwardToOneTwoFiveSteps) {
    struct Case {
        const char* what;
        double lo, hi, want_lo, want_hi;
    } cases[] = {
        {"unit range", 0.05, 0.93, 0, 1},
        {"step 0.1 exact ends", 0.1, 1.1, 0.1, 1.1},
        {"negative", -0.55, 0.55, -0.6, 0.6},
        {"step 2", 1, 17, 0, 18},
        {"step 5", 3, 42, 0, 45},
        {"large", 1200, 9800, 1000, 10000},
        {"tiny", 0.00012, 0.00087, 0.0001, 0.0009},
        {"zero width", 3, 3, 2, 4},
        {"width overflows", -1e308, 1e308, -1e308, 1e308},
    };
    for (const Case& c : cases) {
        auto [lo, hi] = rt::round_outward(c.lo, c.hi);
        EXPECT_NEAR(lo, c.want_lo, 1e-12) << c.what;
        EXPECT_NEAR(hi, c.want_hi, 1e-12) << c.what;
        // The tick checks are skipped for zero width and for a width that overflows, where no step
        // can be formed.
        if (c.hi > c.lo && std::isfinite(c.hi - c.lo)) {
            double step = rt::tick_step(c.lo, c.hi);
            EXPECT_LE(std::round((hi - lo) / step), 10) << c.what;
            // m is the step divided by its power of ten, e.g. 0.2 / 0.1 = 2, which must be 1, 2 or
            // 5.
            double m = step / std::pow(10.0, std::floor(std::log10(step)));
            EXPECT_TRUE(std::abs(m - 1) < 1e-9 || std::abs(m - 2) < 1e-9 || std::abs(m - 5) < 1e-9) << c.what;
        }
    }
}

TEST_F(GraphicsAxes, LimitsComeFromLinesAndPatchesSkippingNonFiniteAndText) {
    expect_limits(rt::axis(), 0, 1, 0, 1);  // empty axes
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    rt::hold(true);
    // The NaN x and infinite y are skipped: x spans 0.2 to 3.7, rounded to 0 to 4, and y spans
    // -1.2 to 5, rounded to -2 to 5; the text at 100, 100 adds nothing.
    rt::plot(row({0.2, nan, 3.7}), row({-1.2, 5, inf}));
    rt::text(100, 100, "far away text");
    expect_limits(rt::axis(), 0, 4, -2, 5);
    // The patch brings x down to -5 and y up to 9, rounded to 10.
    rt::patch(row({-5, -4, -4}), row({0, 0, 9}), rt::Color{1, 0, 0});
    expect_limits(rt::axis(), -5, 4, -2, 10);
}

TEST_F(GraphicsAxes, EqualWidensTheShorterRangeForTheFixedBox) {
    rt::hold(true);
    rt::plot(row({0, 1}), row({0, 1}), "k.");
    rt::axis("equal");
    // 560 x 420 box: the x range grows to 4/3 about its centre.
    Matrix l = rt::axis();
    expect_limits(l, 0.5 - 2.0 / 3.0, 0.5 + 2.0 / 3.0, 0, 1);
    EXPECT_NEAR((l(0, 1) - l(0, 0)) / 560, (l(0, 3) - l(0, 2)) / 420, 1e-15);
    // With x 0 to 10 the y range instead grows to 10 * 420 / 560 = 7.5 around its centre 0.5.
    rt::plot(row({0, 10}), row({0, 1}), "k.");  // wide data: y grows instead
    Matrix w = rt::axis();
    expect_limits(w, 0, 10, 0.5 - 3.75, 0.5 + 3.75);
    // normal returns to the plain rounded limits of the data.
    rt::axis("normal");
    expect_limits(rt::axis(), 0, 10, 0, 1);
}

// A range too wide to widen the other to in doubles leaves both as they are,
// not at infinity.
TEST_F(GraphicsAxes, EqualKeepsFiniteLimitsForTheWidestData) {
    // Widening y to match x would need a range beyond the largest double.
    rt::hold(true);
    rt::plot(row({-1e308, 1e308}), row({0, 1}), "k.");
    rt::axis("equal");
    const Matrix l = rt::axis();
    EXPECT_TRUE(l.allFinite()) << l;
    expect_limits(l, -1e308, 1e308, 0, 1);
}

TEST_F(GraphicsAxes, ManualLimitsStayUntilAuto) {
    rt::hold(true);
    rt::plot(row({0, 1}), row({0, 1}));
    // Manual limits hold through later plots until axis auto brings back limits from the data.
    rt::axis(row({-3, 3, -2, 2}));
    rt::plot(row({0, 50}), row({0, 50}));
    expect_limits(rt::axis(), -3, 3, -2, 2);
    rt::axis("auto");
    expect_limits(rt::axis(), 0, 50, 0, 50);
    // Reversed limits, a three-element vector and an unknown mode are all rejected.
    EXPECT_THROW(rt::axis(row({1, 0, 0, 1})), rt::Error);
    EXPECT_THROW(rt::axis(row({0, 1, 0})), rt::Error);
    EXPECT_THROW(rt::axis("sideways"), rt::Error);
}

TEST_F(GraphicsAxes, ClaRemovesChildrenAndTitleButKeepsHoldAndScaling) {
    rt::Handle ax = rt::gca();
    rt::hold(true);
    rt::plot(row({0, 1}), row({0, 1}), "ro");
    rt::Handle t = rt::title("Scores");
    rt::Handle xl = rt::xlabel("PC 1");
    rt::axis("equal");
    rt::cla();
    // cla deletes the title but leaves the x label, and the axes' Title reads 0 afterwards.
    EXPECT_TRUE(rt::ishandle(xl));  // only the title goes
    EXPECT_TRUE(rt::graphics().axes(ax).children.empty());
    EXPECT_FALSE(rt::ishandle(t));
    EXPECT_EQ(rt::get(ax, "Title").scalar(), 0);
    EXPECT_TRUE(rt::ishold());
    EXPECT_EQ(rt::get(ax, "NextPlot").text(), "add");
    EXPECT_TRUE(rt::graphics().axes(ax).equal);
    // Still held after cla: two plots add up.
    rt::plot(1.0, 1.0, "k.");
    rt::plot(2.0, 2.0, "k.");
    EXPECT_EQ(rt::graphics().axes(ax).children.size(), 2u);
}

TEST_F(GraphicsAxes, PlotIntoAxesNotHeldStartsAFreshPicture) {
    rt::Handle ax = rt::gca();
    // Without hold, the second plot clears children, title, ylabel and equal scaling before
    // drawing.
    rt::plot(row({0, 1}), row({0, 1}));
    rt::title("old");
    rt::ylabel("old");
    rt::axis("equal");
    rt::plot(row({0, 1}), row({0, 1}));
    EXPECT_EQ(rt::graphics().axes(ax).children.size(), 1u);
    EXPECT_EQ(rt::graphics().axes(ax).title, 0);
    EXPECT_EQ(rt::graphics().axes(ax).ylabel, 0);
    EXPECT_FALSE(rt::graphics().axes(ax).equal);
}

TEST_F(GraphicsAxes, TicksAreMultiplesOfTheStepWithinTheLimits) {
    std::vector<double> t = rt::ticks(-0.6, 0.6);
    // Step 0.2 from -0.6 to 0.6 gives seven ticks with 0 in the middle.
    ASSERT_EQ(t.size(), 7u);  // step 0.2
    EXPECT_NEAR(t.front(), -0.6, 1e-12);
    EXPECT_NEAR(t[3], 0, 1e-12);
    EXPECT_NEAR(t.back(), 0.6, 1e-12);
    rt::hold(true);
    rt::plot(row({0, 1}), row({0, 10}));
    // x from 0 to 1 gets step 0.1, so XTick holds eleven ticks ending at 1.
    Matrix xt = rt::get(rt::gca(), "XTick").matrix();
    EXPECT_EQ(xt.size(), 11);
    EXPECT_NEAR(xt(0, 10), 1, 1e-12);
}

}  // namespace
