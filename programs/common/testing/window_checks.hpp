#pragma once
// The checks every program's window passes, written once as a typed test
// suite: a program's test gives its particulars and instantiates them.
//
//   struct DorvaneWindow {
//       using Fixture = DorvaneTest;                   // its headless fixture
//       static constexpr std::size_t least_controls = 41, least_menus = 21;
//       static constexpr kit::Tag axes = tags::axes1;   // the axes that take the room
//       static constexpr const char* screenshot = "dorvane_window.png";
//       static void first_session(DorvaneTest& t);    // actions before the screenshot
//   };
//   namespace kit::testing {
//   INSTANTIATE_TYPED_TEST_SUITE_P(Dorvane, ProgramWindow, DorvaneWindow);
//   }
//
// Include it from a program's tests/ only (it needs Qt and gui/).
#include <gtest/gtest.h>

#include "programs/common/testing/window_test.hpp"

namespace kit::testing {

template <class Particulars>
class ProgramWindow : public WindowTest<typename Particulars::Fixture> {};

TYPED_TEST_SUITE_P(ProgramWindow);

// Every tagged control is a widget of the window and every tagged menu item
// an action; the counts say the layout was read whole.
TYPED_TEST_P(ProgramWindow, EveryTaggedControlAndMenuItemIsInTheWindow) {
    const auto n = this->expect_every_tag_in_the_window();
    EXPECT_GE(n.controls, TypeParam::least_controls);
    EXPECT_GE(n.menus, TypeParam::least_menus);
}

TYPED_TEST_P(ProgramWindow, ResizingGivesTheRoomToTheAxes) {
    this->expect_resizing_gives_the_room_to_the_axes(TypeParam::axes);
}

// The window after a first session with the example data, saved beside the
// test executable for a person to look at.
TYPED_TEST_P(ProgramWindow, ScreenshotOfAFirstSession) {
    this->answer_from_examples();
    TypeParam::first_session(*this);
    this->save_screenshot(TypeParam::screenshot);
}

REGISTER_TYPED_TEST_SUITE_P(ProgramWindow, EveryTaggedControlAndMenuItemIsInTheWindow, ResizingGivesTheRoomToTheAxes,
                            ScreenshotOfAFirstSession);

}  // namespace kit::testing
