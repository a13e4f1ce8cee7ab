// Selvast in a real window (Qt, offscreen): every tag is a widget or a menu
// action, the window resizes tidily, and a screenshot with the example
// protocol drawn on the mean form is saved beside the test executable.
#include "selvast_fixture.hpp"

#include "programs/common/testing/window_test.hpp"

namespace {

using SelvastWindow = kit::testing::WindowTest<SelvastTest>;

TEST_F(SelvastWindow, EveryTaggedControlAndMenuItemIsInTheWindow) {
    const auto n = expect_every_tag_in_the_window();
    EXPECT_GE(n.controls, 12u);
    EXPECT_GE(n.menus, 11u);
}

TEST_F(SelvastWindow, ResizingGivesTheRoomToTheAxes) { expect_resizing_gives_the_room_to_the_axes("axes1"); }

TEST_F(SelvastWindow, ScreenshotWithTheExampleProtocol) {
    answer_from_examples();
    act_with_file("GetTPSScale", "landmarks.tps");
    act_with_file("GetLengths", "lengths.txt");
    act("CalcLengths");
    save_screenshot("selvast_window.png");
}

}  // namespace
