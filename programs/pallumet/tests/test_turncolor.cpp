// turncolor: the direct line children of one colour take another.
#include "pallumet_fixture.hpp"
#include "programs/pallumet/turncolor.hpp"

namespace {

using PallumetTurncolor = PallumetTest;

rt::Matrix colour(rt::Handle h) { return rt::get(h, "Color").matrix(); }

TEST_F(PallumetTurncolor, OnlyLinesOfExactlyTheTargetColourChange) {
    rt::hold(true);
    const rt::Handle red = rt::plot(0, 0, "r-");
    const rt::Handle almost = rt::plot(1, 1, "k-");
    rt::set(almost, "Color", rt::Value(rt::Matrix{{1, 1e-12, 0}}));
    const rt::Handle black = rt::plot(2, 2, "k-");
    const rt::Handle label = rt::text(0, 0, "red text");
    rt::set(label, "Color", rt::Value(rt::Matrix{{1, 0, 0}}));

    pallumet::turncolor(rt::gca(), rt::Matrix{{1, 0, 0}}, rt::Value(rt::Matrix{{0, 0, 1}}));
    EXPECT_EQ(colour(red), (rt::Matrix{{0, 0, 1}}));
    EXPECT_EQ(colour(almost), (rt::Matrix{{1, 1e-12, 0}}));
    EXPECT_EQ(colour(label), (rt::Matrix{{1, 0, 0}}));

    // One number stands for all three components; the new colour may be a
    // colour letter.
    pallumet::turncolor(rt::gca(), rt::Matrix{{0}}, rt::Value("g"));
    EXPECT_EQ(colour(black), (rt::Matrix{{0, 1, 0}}));

    // The figure's children are axes, controls and menus: nothing changes,
    // also not the lines inside the axes.
    pallumet::turncolor(rt::gcf(), rt::Matrix{{0, 0, 1}}, rt::Value(rt::Matrix{{1, 0, 0}}));
    EXPECT_EQ(colour(red), (rt::Matrix{{0, 0, 1}}));

    // A target of another shape is the runtime's size error.
    EXPECT_THROW(pallumet::turncolor(rt::gca(), rt::Matrix{{1}, {0}, {0}}, rt::Value(rt::Matrix{{0, 0, 0}})),
                 rt::Error);
}

}  // namespace
