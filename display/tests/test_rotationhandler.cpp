#include "core/geometry.hpp"
#include "display/rotationhandler.hpp"
#include "display/tests/display_fixture.hpp"

namespace display {
namespace {

using testing::DisplayTest;

constexpr double kPi = 3.141592653589793;
const rt::Matrix kForm{{1, 0, 0, 2, -1, -1, 4.5}};

class RotationHandler : public DisplayTest {};

TEST_F(RotationHandler, AnswersAddUpUntilZero) {
    fe().queue_answer({"30"});
    fe().queue_answer({"30"});
    fe().queue_answer({"0"});
    const RotationResult r = rotationhandler(fig_, ax_, kForm, 25);
    EXPECT_NEAR(r.theta, 2 * (kPi * 30 / 180), 1e-15);
    EXPECT_TRUE(r.reference.isApprox(core::formrotate(kForm, kPi / 3), 1e-12));
    EXPECT_EQ(r.reference(0, 6), 4.5);
    // The form is drawn anew as magenta stars after every answer.
    const auto ls = lines();
    ASSERT_EQ(ls.size(), 3u);
    EXPECT_EQ(ls[0]->marker, rt::Marker::Star);
    EXPECT_EQ(ls[0]->color, (rt::Color{1, 0, 1}));
    EXPECT_EQ(fe().pending(), 0u);
    // While the dialog asks, the status line says how to turn and how to end.
    ASSERT_EQ(fe().prompts().size(), 2u);
    EXPECT_NE(fe().prompts()[0].find("0 or Cancel ends"), std::string::npos) << fe().prompts()[0];
    EXPECT_EQ(fe().prompts()[1], "");
}

// The dialog offers defangle (10 for 0), then the last answer; an answer
// list that leaves the prompt empty takes the offered default.
TEST_F(RotationHandler, DefaultAnswers) {
    struct Case {
        double defangle;
        double first_turn;  // degrees of the default offered first
    };
    for (const Case& c : {Case{0, 10}, Case{25, 25}, Case{-90, -90}}) {
        fe().queue_answer({});  // accepts the default
        fe().queue_answer({"0"});
        const RotationResult r = rotationhandler(fig_, ax_, kForm, c.defangle);
        EXPECT_NEAR(r.theta, kPi * c.first_turn / 180, 1e-15) << c.defangle;
    }
    fe().queue_answer({"-90"});
    fe().queue_answer({});  // offers the last answer again
    fe().queue_answer({"0"});
    const RotationResult r = rotationhandler(fig_, ax_, kForm, 10);
    EXPECT_NEAR(r.theta, -kPi, 1e-15);
    EXPECT_NEAR(r.reference(0, 0), -1, 1e-12);  // (1, 0) -> (0, -1) -> (-1, 0)
    EXPECT_NEAR(r.reference(0, 1), 0, 1e-12);
}

TEST_F(RotationHandler, CancelAndUnreadableAnswers) {
    fe().queue_answer({"45"});
    fe().queue_answer_cancel();
    RotationResult r = rotationhandler(fig_, ax_, kForm, 10);
    EXPECT_NEAR(r.theta, kPi / 4, 1e-15);

    // A word or two numbers are asked for again; nothing turns for them.
    fe().queue_answer({"left"});
    fe().queue_answer({"10 20"});
    fe().queue_answer({""});
    fe().queue_answer({"0"});
    r = rotationhandler(fig_, ax_, kForm, 10);
    EXPECT_EQ(r.theta, 0);
    EXPECT_EQ(r.reference, kForm);
    EXPECT_EQ(fe().pending(), 0u);
    EXPECT_EQ(message_boxes(), 0u);
}

TEST_F(RotationHandler, DialogTextsAndAFailedDialog) {
    fe().queue_answer({"0"});
    rotationhandler(fig_, ax_, kForm, 10);
    ASSERT_EQ(fe().shown().size(), 1u);
    EXPECT_EQ(fe().shown()[0].title, "Reference Rotation Selection, Positive is Counter-Clockwise");
    EXPECT_EQ(fe().shown()[0].text, "Enter Desired Rotation, or Zero to end rotation");

    // A dialog that cannot be shown: a message box, then the loop ends.
    fe().clear_shown();
    const RotationResult r = rotationhandler(fig_, ax_, kForm, 10);
    EXPECT_EQ(r.theta, 0);
    EXPECT_EQ(r.reference, kForm);
    ASSERT_EQ(fe().shown().size(), 2u);
    EXPECT_EQ(fe().shown()[1].kind, "msgbox");
    EXPECT_EQ(fe().shown()[1].text, "Sorry, Failure on input dialog Box");
    EXPECT_EQ(fe().shown()[1].title, "");
}

TEST_F(RotationHandler, LandmarkNumbersWhenAsked) {
    number_button(1);
    fe().queue_answer({"0"});
    rotationhandler(fig_, ax_, kForm, 10);
    const auto ts = texts();
    ASSERT_EQ(ts.size(), 3u);
    EXPECT_EQ(ts[2]->lines.at(0), "3");
    EXPECT_NEAR(ts[2]->x, -0.98, 1e-15);
}

}  // namespace
}  // namespace display
