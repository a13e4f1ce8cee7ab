// The statistics toolbox routines that draw: error bars, and group means with
// their confidence intervals from grpstats.
#include <gtest/gtest.h>

#include "graphics/errorbar.hpp"
#include "graphics/register_routines.hpp"
#include "graphics/tests/test_support.hpp"
#include "runtime/calls.hpp"
#include "runtime/distributions.hpp"
#include "runtime/error.hpp"

namespace {

using rt::List;
using rt::Matrix;
using rt::Value;
using rt_test::column;
using rt_test::row;

class StatisticsPlots : public rt_test::FreshGraphics {
protected:
    void SetUp() override {
        FreshGraphics::SetUp();
        rt::register_graphics_routines(rt::catalogue());
    }
};

TEST_F(StatisticsPlots, ErrorbarDrawsBarsWithTeesThenTheData) {
    const rt::Handles h = rt::errorbar(row({1, 2, 3}), row({2, 4, 6}), row({1, 1, 1}), row({0.5, 0.5, 0.5}), "ro");
    ASSERT_EQ(h.size(), 2u);
    const Matrix bx = rt::get(h[0], "XData").matrix();
    const Matrix by = rt::get(h[0], "YData").matrix();
    ASSERT_EQ(bx.size(), 27);
    // The first point's bar, gap, upper tee (a fiftieth of the x range wide), gap, lower tee.
    EXPECT_EQ(by(0), 1);
    EXPECT_EQ(by(1), 2.5);
    EXPECT_TRUE(std::isnan(bx(2)));
    EXPECT_NEAR(bx(4) - bx(3), 0.04, 1e-15);
    EXPECT_EQ(by(3), 2.5);
    EXPECT_EQ(by(6), 1);
    EXPECT_EQ(rt::get(h[0], "Color").matrix(), rt::rgb(1, 0, 0));
    EXPECT_EQ(rt::get(h[1], "YData").matrix(), row({2, 4, 6}));
    EXPECT_EQ(rt::get(h[1], "Marker").text(), "o");
    EXPECT_FALSE(rt::ishold());  // left as it was

    // By name: Y and E, with one bar length for every point.
    List l = rt::feval_any("errorbar", 1, {Value(column({3, 5})), Value(column({1, 2}))});
    const Matrix handles = l[0].matrix();
    ASSERT_EQ(handles.size(), 2);
    EXPECT_EQ(rt::get(handles(1), "XData").matrix(), row({1, 2}));
    EXPECT_THROW(rt::feval_any("errorbar", 1, {Value(row({1, 2}))}), rt::Error);
    EXPECT_THROW(rt::errorbar(row({1, 2}), row({1, 2}), row({1, 2, 3}), row({1, 2})), rt::Error);
}

TEST_F(StatisticsPlots, GrpstatsWithALevelPlotsTheMeansAndTheirIntervals) {
    const Matrix x = column({1, 3, 5, 9});
    List r = rt::feval_any("grpstats", 4, {Value(x), Value(row({1, 1, 2, 2})), Value(0.05)});
    EXPECT_EQ(r[0].matrix(), column({2, 7}));
    EXPECT_EQ(r[3].list()[1].text(), "2");
    const auto& kids = rt::graphics().axes(rt::gca()).children;
    ASSERT_EQ(kids.size(), 2u);
    // Group 1: mean 2, sem 1, half-width tinv(0.975, 1).
    const Matrix by = rt::get(kids[0], "YData").matrix();
    EXPECT_NEAR(by(1) - 2, rt::tinv(0.975, 1), 1e-12);
    EXPECT_EQ(rt::get(rt::get(rt::gca(), "XLabel").scalar(), "String").text(), "Group");
    EXPECT_EQ(rt::get(rt::get(rt::gca(), "YLabel").scalar(), "String").text(), "Mean");

    // Without a level nothing is drawn.
    rt::graphics().reset();
    List plain = rt::feval_any("grpstats", 3, {Value(x), Value(row({1, 1, 2, 2}))});
    EXPECT_EQ(plain[2].matrix(), column({2, 2}));
    const rt::FunctionEntry* e = rt::catalogue().find("grpstats");
    ASSERT_EQ(e->locals->count, 1);
    EXPECT_EQ(e->locals->entries[0].name, "resizefcn");
}

}  // namespace
