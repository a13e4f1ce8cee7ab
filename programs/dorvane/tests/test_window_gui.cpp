// Dorvane in a real window (Qt, offscreen): every tag the program uses is a
// widget or a menu action of the window; a screenshot after a first analysis
// of the example data is saved beside the test executable.
#include "dorvane_fixture.hpp"
#include "programs/common/testing/program_window_test.hpp"

namespace {

using DorvaneWindow = kit::testing::WindowTest<DorvaneTest>;

TEST_F(DorvaneWindow, EveryTaggedControlAndMenuItemIsInTheWindow) { expect_every_tag_in_window(41, 21); }

TEST_F(DorvaneWindow, ResizingGivesTheRoomToTheAxes) { expect_resizing_gives_room_to_axes("axes1", 1180, 780); }

TEST_F(DorvaneWindow, ScreenshotOfAFirstAnalysis) {
    const std::filesystem::path examples = std::filesystem::path(SHAPES_SOURCE_DIR) / "examples";
    fe().set_base_folder(examples);
    act_with_file("LoadData", "landmarks.txt");
    act_with_file("CodeLoad", "groupcodes.txt");
    act_with_file("LoadGroupList", "groups.txt");
    tick("CentroidButton", 1);
    act("ShowPCAAxis");
    save_screenshot(1180, 780, "dorvane_window.png");
}

}  // namespace
