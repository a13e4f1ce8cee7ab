// ClearData, EnableSave, the reference-form choice with the user form, and
// the output format.
#include <algorithm>

#include "core/tests/test_support.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/quorvid/registrations.hpp"
#include "quorvid_fixture.hpp"
#include "runtime/console.hpp"
#include "runtime/text.hpp"

namespace {

using core_test::near;
using core_test::row;

class Settings : public QuorvidTest {
protected:
    // Checks the four reference-form radio buttons at once, in the order all, smallest, largest,
    // user.
    void expect_radios(double mean, double small, double large, double user) {
        EXPECT_EQ(value(tags::RefMean), mean);
        EXPECT_EQ(value(tags::RefSmall), small);
        EXPECT_EQ(value(tags::RefLarge), large);
        EXPECT_EQ(value(tags::RefUser), user);
    }
    // Counts only the file-open dialogs shown so far, so a later count shows whether an action
    // asked for a file.
    static std::size_t file_dialogs() {
        std::size_t n = 0;
        for (const rt::ShownDialog& d : fe().shown()) n += d.kind == "uigetfile";
        return n;
    }
};

// The mean type is coded 0 for all, 1 for smallest and 2 for largest, and nmean holds the count
// from the box.
TEST_F(Settings, ReferenceChoices) {
    type(tags::RefNumber, "3");
    act("RefSmall");
    EXPECT_EQ(state().meantype, 1);
    EXPECT_TRUE(near(state().nmean, row({3}), 0));
    expect_radios(0, 1, 0, 0);
    act("RefLarge");
    EXPECT_EQ(state().meantype, 2);
    expect_radios(0, 0, 1, 0);
    // Text that is not a number leaves nmean empty instead of keeping the last count.
    type(tags::RefNumber, "many");
    act("RefSmall");
    EXPECT_EQ(state().nmean.size(), 0);
    act("AllMean");
    EXPECT_EQ(state().meantype, 0);
    // Choosing the mean of all sets the count back to 0.
    EXPECT_TRUE(near(state().nmean, row({0}), 0));
    expect_radios(1, 0, 0, 0);
    // A load that builds a sample resets the choice, and the radio buttons show it.
    act("RefSmall");
    // RefSmall is chosen first so that the reset by the load can be seen.
    act_with_file("LoadTPS", "plain.tps");
    EXPECT_EQ(state().meantype, 0);
    expect_radios(1, 0, 0, 0);
}

// The output format is 0 for TPS and 1 for X1Y1, and the two radio buttons always show the
// opposite values.
TEST_F(Settings, OutputFormat) {
    act("OutTPSSet");
    EXPECT_EQ(state().outformat, 0);
    EXPECT_EQ(value(tags::OutTPS), 1);
    EXPECT_EQ(value(tags::OutX1Y1), 0);
    // ClearData keeps the chosen output format.
    act("ClearData");
    EXPECT_EQ(state().outformat, 0);
    EXPECT_EQ(value(tags::OutTPS), 1);
    act("OutX1Y1Set");
    EXPECT_EQ(state().outformat, 1);
    EXPECT_EQ(value(tags::OutX1Y1), 1);
    EXPECT_EQ(value(tags::OutTPS), 0);
}

// Mean type 3 is the user form, stored after pcaalign has aligned it; userformactive records that
// a form is in hand.
TEST_F(Settings, UserFormAcceptedOnceAndAlignedAgainAfter) {
    act_with_file("LoadTPS", "plain.tps");
    act_with_file("UserMean", "user.txt");
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(state().meantype, 3);
    EXPECT_TRUE(near(state().userformactive, row({1}), 0));
    expect_radios(0, 0, 0, 1);
    EXPECT_TRUE(near(state().USERFORM, quorvid::pcaalign(row({0, 0, 1, 0, 1, 0.6, 0, 0.55, 1})), 0));
    EXPECT_EQ(axes_children(), 4u);
    // Again: no file asked for; the stored form aligned and drawn again.
    act("AllMean");
    // The file-dialog count before the second UserMean; an equal count after it shows the stored
    // form was used and no file was asked for.
    const std::size_t asked = file_dialogs();
    act("UserMean");
    EXPECT_EQ(file_dialogs(), asked);
    EXPECT_EQ(state().meantype, 3);
    EXPECT_EQ(axes_children(), 4u);
    // A new load asks for the form again.
    act_with_file("LoadTPS", "plain.tps");
    EXPECT_TRUE(near(state().userformactive, row({0}), 0));
}

// Each refused file must leave the mean type at 0, only the all radio set, no stored form, and the
// drawing as it was.
TEST_F(Settings, RefusedUserFormIsNotKept) {
    act_with_file("LoadTPS", "plain.tps");
    const std::size_t drawn = axes_children();
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {{"user_narrow.txt", "Number of landmarks in reference does not match data"},
                          {"user_two.txt", "Number of specimens in reference form not equal to 1"},
                          {"gone.txt", "The file gone.txt could not be opened, Please try another file"},
                          {"user_nan.txt",
                           "The user form in the file user_nan.txt holds NaN, which is not a finite number, Please try "
                           "another file"},
                          {"user_point.txt",
                           "The user form in the file user_point.txt has all its landmarks at one point, so its "
                           "centroid size is 0, Please try another file"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The radio is set first, as a click would set it, so the test shows that the refusal
        // clears it again.
        tick(tags::RefUser, 1);  // the click itself
        act_with_file("UserMean", c.file);
        EXPECT_EQ(messages(), c.message);
        EXPECT_EQ(state().meantype, 0);
        expect_radios(1, 0, 0, 0);
        EXPECT_EQ(state().USERFORM.size(), 0);
        EXPECT_EQ(axes_children(), drawn);
    }
    // A cancelled file dialog gives no message and leaves the choice of all.
    fe().queue_cancel();
    act("UserMean");
    EXPECT_EQ(messages(), "");
    expect_radios(1, 0, 0, 0);
    // After ClearData there is no sample to match: no file is asked for.
    act("ClearData");
    // The one extra dialog is the message box naming the missing data.
    const std::size_t shown = dialogs();
    act("UserMean");
    EXPECT_EQ(dialogs(), shown + 1);
    EXPECT_EQ(messages(),
              "No landmark data have been loaded at this point.  Please load a data file before proceeding");
}

// A user form and the TPS format are set first, so the test shows ClearData resetting the
// reference choice along with the sample.
TEST_F(Settings, ClearDataForgetsTheSampleAndTheChoice) {
    act_with_file("LoadTPS", "plain.tps");
    act_with_file("UserMean", "user.txt");
    act("OutTPSSet");
    act("ClearData");
    EXPECT_EQ(text(tags::FileBox), "No data loaded\n \n ");
    EXPECT_EQ(state().data.size(), 0);
    EXPECT_EQ(state().rdata.size(), 0);
    EXPECT_EQ(state().sdata.size(), 0);
    EXPECT_TRUE(state().dlabels.empty());
    EXPECT_EQ(axes_children(), 0u);
    EXPECT_EQ(state().meantype, 0);
    EXPECT_TRUE(near(state().nmean, row({0}), 0));
    EXPECT_TRUE(near(state().userformactive, row({0}), 0));
    expect_radios(1, 0, 0, 0);
    for (const kit::Tag tag :
         {tags::ShowBC, tags::ShowRF, tags::SaveRF, tags::SaveGLSRef2, tags::ProShow, tags::SaveImage})
        EXPECT_FALSE(enabled(tag)) << tag;
    // EnableSave right after switches on nothing that needs a sample.
    act("EnableSave");
    EXPECT_EQ(last_dialog().text, kit::no_sample_text);
    for (const kit::Tag tag :
         {tags::ShowBC, tags::ShowRF, tags::SaveRF, tags::SaveGLSRef2, tags::ProShow, tags::SaveImage})
        EXPECT_FALSE(enabled(tag)) << tag;
    EXPECT_EQ(state().sdata.size(), 0);
}

// The intermediate values go to the debug channel only when echoes are on.
TEST_F(Settings, EchoesOnlyWhenSwitchedOn) {
    act_with_file("LoadTPS", "plain.tps");
    type(tags::RefNumber, "3");
    // The text that echoing prints for the handle of the control with this tag.
    const auto handle = [](kit::Tag tag) { return rt::disp(rt::Value(kit::find(tag))); };
    rt::Console& c = rt::console();
    c.set_echo_enabled(true);
    act("RefSmall");
    // The echo gives the variable name, a blank line, the value and a blank line.
    EXPECT_EQ(console(), "nmean =\n\n3\n\n");
    act("AllMean");
    // AllMean echoes the handles of the smallest and largest radio buttons, in that order.
    EXPECT_EQ(console(), handle(tags::RefSmall) + handle(tags::RefLarge));
    act("EnableSave");
    // EnableSave echoes the handles of ShowRF and then SaveRF.
    EXPECT_EQ(console(), handle(tags::ShowRF) + handle(tags::SaveRF));
    c.set_echo_enabled(false);
    // With echoing off, none of these actions writes anything to the console.
    for (const char* action : {"RefSmall", "AllMean", "EnableSave", "ClearData"}) act(action);
    EXPECT_EQ(console(), "");
}

TEST_F(Settings, ClearReturnsEveryControlToItsStateAtStart) {
    const std::vector<std::string> switched = expect_clear_restores_start_enables(
        [&] {
            act_with_file("LoadTPS", "plain.tps");
            act("EnableSave");
        },
        [&] { act("ClearData"); });
    // The helper returns the controls that the setup changed; more than 15 shows that the setup
    // really changed the window, so the check that ClearData restores it tests something.
    EXPECT_GT(switched.size(), 15u);
}

}  // namespace
