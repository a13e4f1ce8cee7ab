// Where a second window opens, as a function of the screen and of what the
// open window shows: beside it where the screen has room, else over it where
// it covers nothing to keep clear, else where it covers least (never the
// menus while anything else will do).
#include <gtest/gtest.h>

#include "gui/window_placement.hpp"

namespace {

struct Case {
    const char* what;
    QRect free;
    QRect open;                        // the open window's frame
    std::vector<gui::KeepClear> keep;  // its menus (weight 100), controls, status line
    QSize frame;                       // the new window's
    QPoint expected;
};

TEST(GuiPlacement, BesideElseClearElseCoveringLeast) {
    const QRect laptop(0, 0, 1366, 768);
    const QRect main(0, 0, 1366, 740);
    const std::vector<gui::KeepClear> main_keep{
        {QRect(0, 0, 1366, 40), 100},   // title and menu bars
        {QRect(760, 40, 600, 600), 1},  // the panel of controls
        {QRect(0, 716, 1366, 24), 1},   // status line
    };
    const std::vector<Case> cases{
        {"room on the right",
         QRect(0, 0, 1920, 1080),
         QRect(0, 0, 1200, 800),
         {{QRect(0, 0, 1200, 40), 100}, {QRect(700, 40, 480, 600), 1}},
         QSize(500, 400),
         QPoint(1200, 0)},
        {"room below only", QRect(0, 0, 1366, 1080), main, main_keep, QSize(560, 300), QPoint(0, 740)},
        {"over the picture, below the menus", laptop, main, main_keep, QSize(560, 452), QPoint(0, 40)},
        {"too tall for the picture: the least of the panel, never the menus",
         QRect(0, 0, 960, 540),
         QRect(0, 0, 960, 540),
         {{QRect(0, 0, 960, 40), 100}, {QRect(400, 40, 560, 500), 1}},
         QSize(560, 452),
         QPoint(0, 40)},
        {"larger than the screen", laptop, main, main_keep, QSize(2000, 900), QPoint(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint at = gui::place_window(c.frame, c.free, c.keep, {c.open});
        EXPECT_EQ(at, c.expected) << at.x() << ", " << at.y();
        if (c.frame.width() <= c.free.width() && c.frame.height() <= c.free.height()) {
            EXPECT_TRUE(c.free.contains(QRect(at, c.frame)));
            EXPECT_FALSE(QRect(at, c.frame).intersects(c.keep.front().rect));
        }
    }
}

}  // namespace
