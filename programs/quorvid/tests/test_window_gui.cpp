// Quorvid in a real window (Qt, offscreen): every tag of the window is a
// widget or a menu action, the axes take the room when the window grows, and
// a screenshot after a first session with the example ruler file is saved
// beside the test executable.
#include "quorvid_fixture.hpp"

#include "programs/common/testing/window_test.hpp"

namespace {

using QuorvidWindow = kit::testing::WindowTest<QuorvidTest>;

TEST_F(QuorvidWindow, EveryTaggedControlAndMenuItemIsInTheWindow) {
    const auto n = expect_every_tag_in_the_window();
    EXPECT_GT(n.controls, 40u);
    EXPECT_GT(n.menus, 12u);
}

TEST_F(QuorvidWindow, ResizingGivesTheRoomToTheAxes) { expect_resizing_gives_the_room_to_the_axes("axes1"); }

TEST_F(QuorvidWindow, ScreenshotOfAFirstSession) {
    fe().set_base_folder(std::filesystem::path(SHAPES_SOURCE_DIR) / "examples");
    act_with_file("LoadTPSRuler", "fish_ruler.tps");
    type("RulerBox", "10");
    act("Rescale");
    tick("NumberButton", 1);
    act("ShowProcrustes");
    save_screenshot("quorvid_window.png");
}

}  // namespace
