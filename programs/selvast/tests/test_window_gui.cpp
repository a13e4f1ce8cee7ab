// Selvast in a real window (Qt, offscreen): every tag is a widget or a menu
// action, the window resizes tidily, a screenshot with the example protocol
// drawn on the mean form is saved beside the test executable, and the
// README's walk-through is done by clicks and dialogs as a user does it,
// with a screenshot of every step in selvast_walkthrough/.
#include "core/landmark_files.hpp"
#include "programs/common/testing/walkthrough_test.hpp"
#include "programs/common/testing/window_checks.hpp"
#include "selvast_fixture.hpp"

// The checks every window passes (window_checks.hpp), with the example
// protocol drawn on the mean form.
struct SelvastWindowChecks {
    using Fixture = SelvastTest;
    static constexpr std::size_t least_controls = 12, least_menus = 11;
    static constexpr kit::Tag axes = tags::axes1;
    static constexpr const char* screenshot = "selvast_window.png";
    static void first_session(SelvastTest& t) {
        t.act_with_file("GetTPSScale", "landmarks.tps");
        t.act_with_file("GetLengths", "lengths.txt");
        t.act("CalcLengths");
    }
};

namespace kit::testing {
INSTANTIATE_TYPED_TEST_SUITE_P(Selvast, ProgramWindow, SelvastWindowChecks);
}

namespace {

using SelvastWalkthrough = kit::testing::WalkthroughTest<SelvastTest>;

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
    choose(in_work("two_lengths.txt"));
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
    EXPECT_EQ(status(), "Lengths calculated: 7 lengths of 83 specimens");
    shot("03_calculated");
    choose(in_work("raw.txt"));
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
