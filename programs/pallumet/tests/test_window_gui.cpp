// Pallumet in a real window (Qt, offscreen): every tag the program uses is a
// widget or a menu action of the window, the window resizes tidily, a
// screenshot after a first comparison of the example groups is saved beside
// the test executable, and the README's walk-through is done by clicks,
// typing and dialogs as a user does it, with a screenshot of every step in
// pallumet_walkthrough/ beside the test executable.
#include <QComboBox>

#include "pallumet_fixture.hpp"
#include "programs/common/testing/walkthrough_test.hpp"
#include "programs/common/testing/window_checks.hpp"

// The checks every window passes (window_checks.hpp), with a first comparison.
struct PallumetWindowChecks {
    using Fixture = PallumetTest;
    static constexpr std::size_t least_controls = 36, least_menus = 30;
    static constexpr kit::Tag axes = tags::axes1;
    static constexpr const char* screenshot = "pallumet_window.png";
    static void first_session(PallumetTest& t) {
        t.act_with_file("LoadData1", "group1.txt");
        t.act_with_file("LoadData2", "group2.txt");
        t.act("ShowMeanP");
        t.act("GoodallF");
    }
};

namespace kit::testing {
INSTANTIATE_TYPED_TEST_SUITE_P(Pallumet, ProgramWindow, PallumetWindowChecks);
}

namespace {

using PallumetWindow = kit::testing::WindowTest<PallumetTest>;

TEST_F(PallumetWindow, TheResultBoxHoldsTheLongestResult) {
    load_pair();
    act_with_file("LoadData3", "g1.txt");
    act_with_file("LoadData4", "g2.txt");
    tick(tags::BootBox, 1);
    act("DistanceFour");
    const std::string result = text(tags::OutBox);
    const auto lines = std::count(result.begin(), result.end(), '\n') + 1;
    EXPECT_EQ(lines, 16);
    EXPECT_GE(rt::graphics().control(kit::find(tags::OutBox)).lines, lines);
}

using PallumetWalkthrough = kit::testing::WalkthroughTest<PallumetTest>;

TEST_F(PallumetWalkthrough, TheReadmeWalkThroughInARealWindow) {
    // 1. Group 2 waits for group 1.
    EXPECT_FALSE(on(tags::Pushbutton2));
    choose(example("group1.txt"));
    press(tags::LoadGroup1Button);
    EXPECT_EQ(state().DATA1.rows(), 30);
    EXPECT_TRUE(on(tags::Pushbutton2));
    choose(example("group2.txt"));
    press(tags::Pushbutton2);
    EXPECT_EQ(state().DATA2.rows(), 25);
    EXPECT_EQ(status(), "");
    shot("01_two_groups");

    // 2. The specimens and the means.
    for (const kit::Tag view : {tags::ProcrustesButton, tags::BCButton, tags::MeanPButton, tags::MeanSBRButton}) {
        press(view);
        EXPECT_GT(drawn(), 0u) << view;
        shot(QString("02_view_") + view.name());
    }

    // 3. Goodall's F of the example groups.
    press(tags::GoodallFButton);
    EXPECT_NE(text(tags::OutBox).find("17.2"), std::string::npos) << text(tags::OutBox);
    shot("03_goodall");

    // 5. The change from group 1 to group 2, enlarged three times; the
    // window shows the deformation buttons without scrolling.
    type_in(tags::ExagerationBox, "3");
    QWidget* show12 = child(tags::Show12Button);
    EXPECT_TRUE(window()->canvas()->rect().contains(show12->geometry()));
    press(tags::Show12Button);
    EXPECT_GT(drawn(), 20u);
    shot("05_group_1_to_group_2");
    EXPECT_TRUE(boxes().empty());

    // Clear: group 2 waits for group 1 again, as at start.
    press(tags::ClearDataButton);
    EXPECT_EQ(widget_enables(), start_enables_);
    EXPECT_FALSE(on(tags::Pushbutton2));
    EXPECT_EQ(drawn(), 0u);
    shot("06_cleared");
}

}  // namespace
