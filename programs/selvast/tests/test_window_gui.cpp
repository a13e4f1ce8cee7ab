// Selvast in a real window (Qt, offscreen): every tag is a widget or a menu
// action, the window resizes tidily, a screenshot with the example protocol
// drawn on the mean form is saved beside the test executable, and the
// README's walk-through is done by clicks and dialogs as a user does it,
// with a screenshot of every step in selvast_walkthrough/.
#include "selvast_fixture.hpp"

#include "core/landmark_files.hpp"
#include "programs/common/testing/walkthrough_test.hpp"

namespace {

using SelvastWindow = kit::testing::WindowTest<SelvastTest>;

TEST_F(SelvastWindow, EveryTaggedControlAndMenuItemIsInTheWindow) {
    const auto n = expect_every_tag_in_the_window();
    EXPECT_GE(n.controls, 12u);
    EXPECT_GE(n.menus, 11u);
}

TEST_F(SelvastWindow, ResizingGivesTheRoomToTheAxes) { expect_resizing_gives_the_room_to_the_axes(tags::axes1); }

TEST_F(SelvastWindow, ScreenshotWithTheExampleProtocol) {
    answer_from_examples();
    act_with_file("GetTPSScale", "landmarks.tps");
    act_with_file("GetLengths", "lengths.txt");
    act("CalcLengths");
    save_screenshot("selvast_window.png");
}

class SelvastWalkthrough : public kit::testing::WalkthroughTest<SelvastTest> {
protected:
    std::string shots_folder() const override { return "selvast_walkthrough"; }
};

TEST_F(SelvastWalkthrough, TheReadmeWalkThroughInARealWindow) {
    // 1. The specimens in millimetres.
    EXPECT_FALSE(on(tags::GetPairs));
    choose(example("landmarks.tps"));
    press(tags::LoadTPSScale);
    EXPECT_EQ(state().data.rows(), 83);
    EXPECT_TRUE(on(tags::GetPairs));
    EXPECT_FALSE(on(tags::Calc));
    shot("01_specimens");

    // 2. A protocol, then another in its place: the button stays usable.
    choose(example("lengths.txt"));
    press(tags::GetPairs);
    EXPECT_EQ(state().tlengths.rows(), 7);
    EXPECT_TRUE(on(tags::GetPairs));
    EXPECT_TRUE(on(tags::Calc));
    std::ofstream(work_ / "two_lengths.txt") << "1 1 7\n2 3 5\n";
    choose(QString::fromStdString((work_ / "two_lengths.txt").string()));
    press(tags::GetPairs);
    EXPECT_EQ(state().tlengths.rows(), 2);
    shot("02_second_protocol");
    choose(example("lengths.txt"));
    press(tags::GetPairs);
    press(tags::PlotProtocolButton);
    shot("02_protocol_on_the_mean_form");

    // 3 and 4. Calculate, then save the raw lengths.
    press(tags::Calc);
    EXPECT_EQ(state().traddata.rows(), 83);
    EXPECT_FALSE(on(tags::Calc));
    EXPECT_TRUE(on(tags::Save));
    choose(QString::fromStdString((work_ / "raw.txt").string()));
    press(tags::Save);
    const std::optional<rt::Matrix> raw = core::read_number_file(work_ / "raw.txt");
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(raw->rows(), 83);
    EXPECT_EQ(raw->cols(), 8);
    EXPECT_TRUE(boxes().empty());

    // Clear: every button as at start; the protocol kept measures the next
    // sample at once.
    press(tags::ClearButton);
    EXPECT_EQ(widget_enables(), start_enables_);
    shot("05_cleared");
    choose(example("landmarks.tps"));
    press(tags::LoadTPSScale);
    EXPECT_TRUE(on(tags::Calc));
}

}  // namespace
