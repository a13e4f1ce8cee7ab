// Pallumet in a real window (Qt, offscreen): every tag the program uses is a
// widget or a menu action of the window, the window resizes tidily, and a
// screenshot after a first comparison of the example groups is saved beside
// the test executable.
#include "pallumet_fixture.hpp"
#include "programs/common/testing/window_test.hpp"

namespace {

using PallumetWindow = kit::testing::WindowTest<PallumetTest>;

TEST_F(PallumetWindow, EveryTaggedControlAndMenuItemIsInTheWindow) {
    const auto n = expect_every_tag_in_the_window();
    EXPECT_GE(n.controls, 36u);
    EXPECT_GE(n.menus, 30u);
}

TEST_F(PallumetWindow, ResizingGivesTheRoomToTheAxes) { expect_resizing_gives_the_room_to_the_axes("axes1"); }

TEST_F(PallumetWindow, TheResultBoxHoldsTheLongestResult) {
    load_pair();
    act_with_file("LoadData3", "g1.txt");
    act_with_file("LoadData4", "g2.txt");
    tick("BootBox", 1);
    act("DistanceFour");
    const std::string result = text("OutBox");
    const auto lines = std::count(result.begin(), result.end(), '\n') + 1;
    EXPECT_EQ(lines, 16);
    EXPECT_GE(rt::graphics().control(rt::find_tag("OutBox")).lines, lines);
}

TEST_F(PallumetWindow, ScreenshotOfAFirstComparison) {
    answer_from_examples();
    act_with_file("LoadData1", "group1.txt");
    act_with_file("LoadData2", "group2.txt");
    act("ShowMeanP");
    act("GoodallF");
    save_screenshot("pallumet_window.png");
}

}  // namespace
