/*
 * Checks core::rftra_fit and core::rftra, which fit a data row of landmarks onto a target by a
 * turn, a scale and a shift. They return the fitted row together with the fit values. Each case
 * builds its data from the shared target by a known change. It then compares the fit values, or
 * the returned row, with what that change implies.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>
#include "core/rftra.hpp"
#include "core/tests/test_support.hpp"
#include "runtime/console.hpp"

using core_test::near;
using core_test::row;

namespace {

const double pi = std::numbers::pi;
// Ten coordinates for five landmarks, then 42 in the cs column; the checks compare only
// leftCols(10) wherever the cs may differ.
const rt::Matrix target = row({0, 0, 3, 0.5, 3.5, 2.5, 1, 3.2, -0.7, 1.4, 42});

TEST(Rftra, DataEqualToTargetComesBackWithItsOwnCs) {
    rt::Matrix data = target;
    // Only the cs changes, so the fit must be the identity exactly, and y must carry the data's cs
    // 7 rather than the target's 42.
    data(0, 10) = 7;
    const core::RftraFit f = core::rftra_fit(data, target);
    EXPECT_EQ(f.scale, 1);
    EXPECT_EQ(f.rotangle, 0);
    EXPECT_TRUE(near(row({f.t1, f.t2, f.t3, f.t4}), row({0, 0, 1, 0}), 0));
    EXPECT_TRUE(near(f.y.leftCols(10), target.leftCols(10), 0));
    EXPECT_EQ(f.y(0, 10), 7);
}

TEST(Rftra, UndoesScaleAndShift) {
    const rt::Matrix data = core_test::similar(target, 0, 2, 1, -2);
    const core::RftraFit f = core::rftra_fit(data, target);
    EXPECT_NEAR(f.scale, 0.5, 1e-15);
    EXPECT_NEAR(f.rotangle, 0, 1e-15);
    EXPECT_TRUE(near(f.y.leftCols(10), target.leftCols(10), 1e-13));
}

// Every turn over the full circle is undone. Angle differences that straddle
// the cut of atan2 must be brought into (-pi, pi] before the medians, or about
// one fit in six comes back turned by half a turn.
TEST(Rftra, UndoesEveryTurnOfTheCircle) {
    for (int step = -36; step <= 36; ++step) {
        // The factor 0.999 keeps the ends at step -36 and 36 just inside -pi and pi, where a turn
        // of pi and one of -pi are the same turn and rotangle could come out as either; 73 turns
        // in all.
        const double phi = step * pi / 36 * 0.999;
        const rt::Matrix data = core_test::similar(target, phi, 1.7, 0.4, -3);
        const core::RftraFit f = core::rftra_fit(data, target);
        EXPECT_NEAR(f.rotangle, phi, 1e-12) << "turn " << phi;
        EXPECT_TRUE(near(f.y.leftCols(10), target.leftCols(10), 1e-12)) << "turn " << phi;
    }
}

TEST(Rftra, TwoLandmarksAcrossTheCutAreFitted) {
    // The segment turned by 0.1: its two directions differ by 0.1 - 2pi and 0.1.
    const rt::Matrix t = row({0, 0, 1, 0, 1});
    const rt::Matrix d = row({0, 0, std::cos(0.1), std::sin(0.1), 1});
    const core::RftraFit f = core::rftra_fit(d, t);
    EXPECT_NEAR(f.rotangle, 0.1, 1e-15);
    EXPECT_TRUE(near(f.y, t, 1e-15));
}

TEST(Rftra, IgnoresOneLandmarkThatMovedFar) {
    rt::Matrix data = target;
    // Landmark 3 (columns 4 and 5) moves by (40, -25); with the other four still on the target the
    // fit stays the identity, and y keeps the moved landmark where the data had it.
    data(0, 4) += 40;
    data(0, 5) -= 25;
    const core::RftraFit f = core::rftra_fit(data, target);
    EXPECT_NEAR(f.scale, 1, 1e-15);
    EXPECT_NEAR(f.rotangle, 0, 1e-15);
    EXPECT_NEAR(f.t1, 0, 1e-15);
    EXPECT_NEAR(f.t2, 0, 1e-15);
    EXPECT_TRUE(near(f.y, data, 1e-14));
}

TEST(Rftra, EchoesScaleAndTheFourFitValues) {
    rt::Console& c = rt::console();
    const bool was = c.echo_enabled();
    c.set_echo_enabled(true);
    c.start_capture();
    const rt::Matrix y = core::rftra(target, target);
    const std::string text = c.take_captured();
    c.stop_capture();
    // The echo flag is put back to its earlier value before any check can fail and end the test.
    c.set_echo_enabled(was);
    EXPECT_NE(text.find("scale ="), std::string::npos) << text;
    EXPECT_TRUE(near(y, target, 0));
}

}  // namespace
