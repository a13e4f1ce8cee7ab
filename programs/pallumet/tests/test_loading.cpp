// The four loads and ClearData.
#include <algorithm>

#include "pallumet_fixture.hpp"
#include "programs/common/load_file.hpp"
#include "programs/pallumet/messages.hpp"
#include "runtime/text.hpp"

namespace {

using PallumetLoad = PallumetTest;

TEST_F(PallumetLoad, CancelChangesNothing) {
    load_pair();
    act("GoodallF");
    const std::string result = text(tags::OutBox);
    // Moving into work_ first lets the check below show that a cancelled chooser leaves the
    // current folder where it was.
    rt::cd(work_);
    for (const char* action : {"LoadData1", "LoadData2", "LoadData3", "LoadData4"}) {
        fe().queue_cancel();
        act(action);
    }
    // The last dialog is the file chooser itself, so a cancel shows no message after it.
    EXPECT_EQ(last_dialog().kind, "uigetfile");
    EXPECT_EQ(dialogs(), 6u);
    EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), work_));
    // The GoodallF result taken before the cancels is still in the box: a cancel does not empty it
    // the way a new sample does.
    EXPECT_EQ(text(tags::OutBox), result);
    EXPECT_EQ(text(tags::FileBox1), "File g1.txt \n    5 Samples \n    4 landmarks");
    EXPECT_EQ(state().DATA1.rows(), 5);
    // Group 3 was never loaded, and its cancel must not set it either.
    EXPECT_EQ(state().DATA3.size(), 0);
}

// Each bad file is tried on both LoadData2 and LoadData4, and each try must end in a message box.
// Group 2 keeps its earlier matrix and file text, and group 4, which was never loaded, stays
// empty.
TEST_F(PallumetLoad, FilesThatCannotBeAnalysedAreRefusedAndThePreviousSampleKept) {
    load_pair();
    const rt::Matrix before = state().DATA2;
    const kit::LoadTexts texts;
    struct Case {
        const char* file;
        std::string message;  // the start of the message
    };
    const Case cases[] = {
        {"even.txt", "The file loaded is not a Landmark Data File: it has an even number of columns"},
        {"two_landmarks.txt", "The file loaded is not a Landmark Data File: it has 2 landmarks"},
        {"nan.txt", "The file loaded is not a Landmark Data File: "},
        {"missing.txt", rt::format(texts.cannot_open, "missing.txt")},
        {"ragged.txt", "The file could not be read (Cannot read \""},
        {"words.txt", "The file could not be read (Cannot read \""},
    };
    for (const Case& c : cases) {
        for (const char* action : {"LoadData2", "LoadData4"}) {
            act_with_file(action, c.file);
            EXPECT_EQ(last_dialog().kind, "msgbox") << c.file;
            // rfind at position 0 matches only a prefix, so the rest of the message may vary.
            EXPECT_EQ(last_dialog().text.rfind(c.message, 0), 0u) << c.file << ": " << last_dialog().text;
        }
        // A tolerance of 0 asks for the same values, not values that are merely close.
        EXPECT_TRUE(state().DATA2.isApprox(before, 0)) << c.file;
        EXPECT_EQ(state().DATA4.size(), 0) << c.file;
        EXPECT_EQ(text(tags::FileBox2), "File g2.txt \n    6 Samples \n    4 landmarks") << c.file;
    }
}

// Loading shows the loaded groups 1 and 2 together, and nothing of a sample
// no longer loaded.
TEST_F(PallumetLoad, ANewGroupReplacesItsPictureAndKeepsTheOtherGroup) {
    act_with_file("LoadData2", "g2.txt");
    // Six specimens of 4 landmarks each give 24 points, and the mean form adds 4 more: 28
    // children.
    EXPECT_EQ(axes_children(), 6u * 4 + 4);
    act_with_file("LoadData1", "g1.txt");
    // With group 1 drawn alongside: 5*4+4 = 24, plus group 2's 28, gives 52.
    EXPECT_EQ(axes_children(), 5u * 4 + 4 + 6 * 4 + 4);
    // Group 1's specimens first (oldest child last in "Children").
    const rt::Matrix children = rt::get(rt::gca(), "Children").matrix();
    // The oldest child is group 1's first specimen, a circle, and the newest child is a '*' point.
    EXPECT_EQ(rt::get_text(children(children.size() - 1), "Marker"), "o");
    EXPECT_EQ(rt::get_text(children(0), "Marker"), "*");
    act_with_file("LoadData1", "g1.txt");
    // Loading group 1 again replaces its 24 points and does not add a second copy of them.
    EXPECT_EQ(axes_children(), 5u * 4 + 4 + 6 * 4 + 4);
    act_with_file("LoadData3", "g1.txt");
    // A group 3 load shows only its own 24 points, dropping the pictures of both groups 1 and 2.
    EXPECT_EQ(axes_children(), 5u * 4 + 4);
    EXPECT_EQ(last_dialog().title, "Data File 3 Loaded");
}

// The settings and the display turn are changed first, so the load of group 1 has something to
// reset.
TEST_F(PallumetLoad, ANewSampleEmptiesTheResultAndResetsTheSettingsWithTheirMarks) {
    load_pair();
    act("GoodallF");
    act("SetPlotDensity", rt::Value(50.0));
    act("SetLineWidth", rt::Value(25.0));
    act("SetReferenceSymbol", rt::Value("kd"));
    state().defangle = rt::scalar(33);
    act_with_file("LoadData1", "g1.txt");
    // This text is the empty result box.
    EXPECT_EQ(text(tags::OutBox), "\n \n \n \n");
    EXPECT_EQ(state().vplotdensity(0), 20);
    EXPECT_EQ(state().vlinewidth(0), 1.5);
    EXPECT_EQ(state().vrefsymbol, "ko");
    // The display turn goes back from 33 to 10.
    EXPECT_EQ(state().defangle(0), 10);
    EXPECT_EQ(checked(tags::Density20), "on");
    EXPECT_EQ(checked(tags::Density50), "off");
    EXPECT_EQ(checked(tags::Weight15), "on");
    // The tag name Weigth25 is used as it stands.
    EXPECT_EQ(checked(tags::Weigth25), "off");
    EXPECT_EQ(checked(tags::RefCircle), "on");
    EXPECT_EQ(checked(tags::RefDiamond), "off");
    // Group 2 does not reset them.
    act("SetPlotDensity", rt::Value(30.0));
    act_with_file("LoadData2", "g2.txt");
    // The density of 30, set after the reset, survives the group 2 load.
    EXPECT_EQ(state().vplotdensity(0), 30);
}

TEST_F(PallumetLoad, ClearDataForgetsGroups1And2Only) {
    load_pair();
    act_with_file("LoadData3", "g1.txt");
    act_with_file("LoadData4", "g2.txt");
    act("ClearData");
    EXPECT_EQ(axes_children(), 0u);
    EXPECT_EQ(state().DATA1.size(), 0);
    EXPECT_EQ(state().DATA2.size(), 0);
    // Groups 3 and 4 keep their 5 and 6 rows.
    EXPECT_EQ(state().DATA3.rows(), 5);
    EXPECT_EQ(state().DATA4.rows(), 6);
    EXPECT_EQ(text(tags::FileBox1), "No data loaded");
    EXPECT_EQ(text(tags::FileBox2), "No data loaded");
    EXPECT_EQ(text(tags::OutBox), "\n \n \n \n");
    // Every action on the pair now says what is missing, and nothing more.
    for (const char* action : {"ShowProcrustes", "HotT2", "GoodallFP", "DistanceFour", "Show12", "SaveDummyCode"}) {
        // Each of these actions stops at the pair_missing message, and no other dialog follows it.
        act(action);
        EXPECT_EQ(last_dialog().text, pallumet::messages::pair_missing) << action;
    }
}

// "Load group 2...", off until group 1 is loaded, is off again after Clear,
// as is every other control that was off at start.
TEST_F(PallumetLoad, ClearReturnsEveryControlToItsStateAtStart) {
    // The helper compares each control's enable state after Clear with its state at start, and
    // returns the controls the loads switched. Here that is only Pushbutton2.
    const std::vector<std::string> switched =
        expect_clear_restores_start_enables([&] { load_pair(); }, [&] { act("ClearData"); });
    EXPECT_EQ(switched, std::vector<std::string>{tags::Pushbutton2.name()});
}

}  // namespace
