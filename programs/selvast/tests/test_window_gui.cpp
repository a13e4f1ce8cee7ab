// Selvast in a real window (Qt, offscreen): every tag is a widget or a menu
// action, the window resizes tidily, and a screenshot with the example
// protocol drawn on the mean form is saved beside the test executable.
#include "programs/common/testing/program_window_test.hpp"
#include "selvast_fixture.hpp"

namespace {

using SelvastWindow = kit::testing::WindowTest<SelvastTest>;

TEST_F(SelvastWindow, EveryTaggedControlAndMenuItemIsInTheWindow) { expect_every_tag_in_window(12, 11); }

TEST_F(SelvastWindow, ResizingGivesTheRoomToTheAxes) { expect_resizing_gives_room_to_axes("axes1", 1100, 720); }

TEST_F(SelvastWindow, ScreenshotWithTheExampleProtocol) {
    fe().set_base_folder(std::filesystem::path(SHAPES_SOURCE_DIR) / "examples");
    act_with_file("GetTPSScale", "landmarks.tps");
    act_with_file("GetLengths", "lengths.txt");
    act("CalcLengths");
    save_screenshot(1100, 720, "selvast_window.png");
}

}  // namespace
