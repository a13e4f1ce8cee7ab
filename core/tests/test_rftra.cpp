#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/rftra.hpp"
#include "core/tests/test_support.hpp"
#include "runtime/console.hpp"
#include "runtime/random.hpp"

using core_test::near;
using core_test::row;

namespace {

const double pi = std::numbers::pi;
const rt::Matrix target = row({0, 0, 3, 0.5, 3.5, 2.5, 1, 3.2, -0.7, 1.4, 42});

TEST(Rftra, DataEqualToTargetComesBackWithItsOwnCs) {
    rt::Matrix data = target;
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
    c.set_echo_enabled(was);
    EXPECT_NE(text.find("scale ="), std::string::npos) << text;
    EXPECT_TRUE(near(y, target, 0));
}

}  // namespace

namespace {

// The fit as the steps state it: every pair's ratio and angle difference
// (brought into (-pi, pi]) for each landmark, sorted in full.
double full_median(std::vector<double> v) {
    std::sort(v.begin(), v.end(), [](double a, double b) { return !std::isnan(a) && (std::isnan(b) || a < b); });
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::pair<double, double> stated_scale_and_angle(const rt::Matrix& d, const rt::Matrix& t) {
    const rt::Index k = (d.cols() - 1) / 2;
    std::vector<double> scales, angles;
    for (rt::Index i = 0; i < k; ++i) {
        std::vector<double> s, a;
        for (rt::Index j = 0; j < k; ++j) {
            if (j == i) continue;
            const double ddx = d(2 * i) - d(2 * j), ddy = d(2 * i + 1) - d(2 * j + 1);
            const double tdx = t(2 * i) - t(2 * j), tdy = t(2 * i + 1) - t(2 * j + 1);
            s.push_back(std::pow((ddx * ddx + ddy * ddy) / (tdx * tdx + tdy * tdy), -0.5));
            double diff = std::atan2(ddy, ddx) - std::atan2(tdy, tdx);
            if (diff > pi) diff -= 2 * pi;
            if (diff <= -pi) diff += 2 * pi;
            a.push_back(diff);
        }
        scales.push_back(full_median(s));
        angles.push_back(full_median(a));
    }
    return {full_median(scales), full_median(angles)};
}

// Each pair is formed once and only the middle values of each landmark's
// list are computed: the fit is exactly the stated one, for odd and even
// counts, for landmarks in general position and with two that coincide.
TEST(Rftra, MediansOfEveryPairAsStated) {
    rt::RandomStream rs;
    for (const int k : {4, 5, 12, 31}) {
        for (const bool coincide : {false, true}) {
            // A turn near the half turn puts many angle differences at the cut.
            const double turn = coincide ? pi - 1e-7 : 2.5;
            rt::Matrix t = rs.randn(1, 2 * k + 1), d = rs.randn(1, 2 * k + 1);
            d = 0.3 * d + core_test::similar(t, turn, 1.3, 0.2, -1);
            if (coincide) d(0, 2) = d(0, 0), d(0, 3) = d(0, 1);
            const core::RftraFit f = core::rftra_fit(d, t);
            const auto [scale, angle] = stated_scale_and_angle(d, t);
            EXPECT_EQ(f.scale, scale) << k << (coincide ? " coinciding" : "");
            EXPECT_EQ(f.rotangle, angle) << k << (coincide ? " coinciding" : "");
        }
    }
}

// Landmarks on a grid, the data an exact double of the target with a few
// landmarks moved: most ratios and angle differences are equal, so the lists'
// middle keys are picked from among many ties.
TEST(Rftra, MediansAmongManyEqualValuesAsStated) {
    for (const int k : {16, 25}) {
        rt::Matrix t(1, 2 * k + 1), d(1, 2 * k + 1);
        for (int i = 0; i < k; ++i) {
            t(0, 2 * i) = i % 5;
            t(0, 2 * i + 1) = i / 5;
        }
        t(0, 2 * k) = 1;
        d = 2 * t;
        for (const int moved : {1, 7, 12}) d(0, 2 * moved) += 0.37 * moved;
        const core::RftraFit f = core::rftra_fit(d, t);
        const auto [scale, angle] = stated_scale_and_angle(d, t);
        EXPECT_EQ(f.scale, scale) << k;
        EXPECT_EQ(f.rotangle, angle) << k;
    }
}

}  // namespace
