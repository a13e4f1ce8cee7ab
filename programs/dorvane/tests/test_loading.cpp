// Loading a sample, a group list and a reference form; clearing the state.
#include <algorithm>
#include <set>

#include "dorvane_fixture.hpp"
#include "programs/common/load_file.hpp"
#include "programs/common/load_rules.hpp"
#include "programs/common/reference_choice.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/dorvane/messages.hpp"
#include "runtime/tests/source_paths.hpp"
#include "runtime/text.hpp"

namespace {

using DorvaneLoad = DorvaneTest;

// Loading sample.txt of 6 specimens of 5 landmarks fills the file box with those counts and turns
// on the group list and reference buttons, which are off until then.
TEST_F(DorvaneLoad, LoadDataReportsTheSampleAndEnablesTheAnalysis) {
    act_with_file("LoadData", "sample.txt");
    EXPECT_EQ(text(tags::FileBox), "File: sample.txt \n   6 Specimens \n   5 Landmarks");
    for (const kit::Tag tag : {tags::LoadGroup, tags::NoLoadGroup, tags::LoadReference})
        EXPECT_EQ(rt::get_text(kit::find(tag), "Enable"), "on") << tag;
    // The default symbols stay in use after a load, so the alternative code is 0.
    EXPECT_EQ(state().sample.DATA.rows(), 6);
    EXPECT_EQ(state().symbols.altcode(0), 0);
    // After the load the working folder is the test data folder. equivalent() is used so that two
    // spellings of one folder still match.
    EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), SHAPES_TEST_DATA));
}

// One good sample is loaded first, so each refusal can be checked against it: the data and the
// file box must stay exactly as they were.
TEST_F(DorvaneLoad, FilesThatCannotBeAnalysedAreRefusedWithoutChange) {
    act_with_file("LoadData", "sample.txt");
    const rt::Matrix before = state().sample.DATA;
    struct Case {
        const char* file;
        std::string message;
    };
    // Each refusal names the rule the file breaks.
    auto refusal = [](const char* fault) { return rt::format(kit::landmark_data_text, fault); };
    // ref_narrow.txt holds a reference form of 4 landmarks on one line, so as a sample it fails on
    // the count of specimens before anything else. A missing file gets the cannot-open text
    // instead of a landmark rule.
    const Case cases[] = {
        {"even.txt", refusal("it has an even number of columns (10), where x and y of each landmark and then the "
                             "centroid size make an odd number")},
        {"one.txt", refusal("it has 1 specimen, fewer than 2")},
        {"ref_narrow.txt", refusal("it has 1 specimen, fewer than 2")},  // 4 landmarks and one specimen
        {"degenerate.txt", refusal("specimen 3 has all its landmarks at one point, so its centroid size is 0")},
        {"missing.txt", rt::format(kit::LoadTexts{}.cannot_open, "missing.txt")},
    };
    for (const Case& c : cases) {
        act_with_file("LoadData", c.file);
        EXPECT_EQ(last_dialog().kind, "msgbox") << c.file;
        EXPECT_EQ(last_dialog().text, c.message) << c.file;
        // With a precision of 0, isApprox passes only when the two matrices are equal entry for
        // entry.
        EXPECT_TRUE(state().sample.DATA.isApprox(before, 0)) << c.file;
        EXPECT_EQ(text(tags::FileBox), "File: sample.txt \n   6 Specimens \n   5 Landmarks") << c.file;
    }
    // The message for a file of words carries the reader's own detail after its opening. The test
    // therefore checks only that it starts with the fixed prefix (rfind at position 0) and names
    // the file.
    act_with_file("LoadData", "words.txt");
    EXPECT_EQ(last_dialog().text.rfind("The file could not be read (", 0), 0u) << last_dialog().text;
    EXPECT_NE(last_dialog().text.find("words.txt"), std::string::npos);
}

// Each queued cancel answers the next file dialog. The 6-row sample and the empty group list must
// survive both cancels, and the last dialog must be the file chooser, not a message.
TEST_F(DorvaneLoad, CancelChangesNothing) {
    act_with_file("LoadData", "sample.txt");
    fe().queue_cancel();
    act("LoadData");
    fe().queue_cancel();
    act("LoadGroupList");
    EXPECT_EQ(state().sample.DATA.rows(), 6);
    EXPECT_EQ(state().sample.GLIST.size(), 0);
    EXPECT_EQ(last_dialog().kind, "uigetfile");
}

// A density of 50 and no arrow heads are set before the reload, so the reload can be seen to put
// both menus back to their defaults.
TEST_F(DorvaneLoad, ANewSampleEmptiesTheEarlierResultsAndResetsTheMenus) {
    analyse();
    act("SetPlotDensity", rt::Value(50.0));
    act("NoArrowHeads");
    act_with_file("LoadData", "sample.txt");
    // Each save must open exactly one dialog, a message box rather than a file dialog. The last
    // one, from SaveRef, says the reference is not calculated.
    for (const char* save : {"SavePCA", "SaveWarp", "SaveRef"}) {
        const std::size_t before = dialogs();
        act(save);
        EXPECT_EQ(dialogs(), before + 1) << save;
        EXPECT_EQ(last_dialog().kind, "msgbox") << save << ": no file dialog";
    }
    EXPECT_EQ(last_dialog().text, dorvane::messages::reference_not_calculated);
    EXPECT_EQ(checked(tags::Density20), "on");
    EXPECT_EQ(checked(tags::Density50), "off");
    EXPECT_EQ(checked(tags::ArrowHeads), "on");
    EXPECT_EQ(checked(tags::NoArrowHeads), "off");
    EXPECT_EQ(state().settings.vplotdensity(0), 20);
}

// Each malformed list must be refused with its rule, and it must leave neither a group list nor
// scores behind.
TEST_F(DorvaneLoad, GroupListsMustNameASymbolForEverySpecimen) {
    act_with_file("LoadData", "sample.txt");
    auto refusal = [](const char* fault) { return rt::format(dorvane::messages::group_list, fault); };
    const std::pair<const char*, std::string> cases[] = {
        {"groups_short.txt", refusal("it has 5 group numbers for the 6 specimens")},
        {"groups_big.txt", refusal("entry 6 is group 14, but there are 13 default symbols, for groups 1 to 13")},
        {"groups_half.txt", refusal("entry 6 (2.5) is not a whole group number of 1 or more")},
    };
    // In this loop, text is the expected message and hides the fixture's text().
    for (const auto& [file, text] : cases) {
        act_with_file("LoadGroupList", file);
        EXPECT_EQ(last_dialog().text, text) << file;
        EXPECT_EQ(state().sample.GLIST.size(), 0) << file;
        EXPECT_EQ(state().analysis.PCAScores.size(), 0) << file;
    }
    // With a table of three group symbols, group 3 is the largest allowed,
    // and a refusal names the table.
    act_with_file("CodeLoad", "codes.txt");
    act_with_file("LoadGroupList", "groups_big.txt");
    EXPECT_EQ(last_dialog().text,
              refusal("entry 6 is group 14, but the group code table in force has 3 rows, for groups 1 to 3"));
    // A good list runs the analysis, giving 6 rows of scores, and switches the reference button
    // off.
    act_with_file("LoadGroupList", "groups.txt");
    EXPECT_EQ(text(tags::GroupBox), "File: groups.txt \n   6 Specimens \n");
    EXPECT_EQ(rt::get_text(kit::find(tags::LoadReference), "Enable"), "off");
    EXPECT_EQ(state().analysis.PCAScores.rows(), 6);

    // The same list written on one line.
    act_with_file("LoadGroupList", "groups_row.txt");
    // A list written across one line is read as the same 6-by-1 column.
    EXPECT_EQ(state().sample.GLIST, (rt::Matrix{{1}, {1}, {2}, {2}, {3}, {3}}));
    act("ShowProcrustes");
    // The Procrustes view draws one child for each landmark of each specimen: 6 × 5 = 30.
    EXPECT_EQ(axes_children(), 6u * 5u);
}

// Nothing of the earlier sample stays on screen after a new one is loaded,
// the title included; a refused file leaves the picture as it was.
TEST_F(DorvaneLoad, ANewSampleClearsThePicture) {
    analyse();
    act("ShowPCAAxis");
    ASSERT_GT(axes_children(), 0u);
    // A refused file must leave the earlier picture on screen, so children remain.
    act_with_file("LoadData", "even.txt");
    EXPECT_GT(axes_children(), 0u);
    // A good load removes every child and the title handle, which reads 0.
    act_with_file("LoadData", "sample.txt");
    EXPECT_EQ(axes_children(), 0u);
    EXPECT_EQ(rt::graphics().axes(rt::gca()).title, 0);
    // A reference loaded next is drawn alone.
    act_with_file("LoadReference", "ref.txt");
    // The reference alone gives two children for each of its 5 landmarks.
    EXPECT_EQ(axes_children(), 2u * 5u);
}

// With nothing loaded, both group-list actions stop at the no-data message.
TEST_F(DorvaneLoad, AnalysisWithoutASampleSaysSo) {
    for (const char* action : {"NoGroupList", "LoadGroupList"}) {
        act(action);
        EXPECT_EQ(last_dialog().text, dorvane::messages::no_data) << action;
    }
}

// With no sample, the group list buttons are off: every action that needs a
// sample or a result names loading the landmark data as the step to take,
// at start and after Clear, before any dialog (the reference's file and the
// markers' picks included).
TEST_F(DorvaneLoad, EveryActionWithoutASampleSaysToLoadOne) {
    // These actions work without a sample. Every other action in the switchyard must answer with
    // the no-data message and nothing more.
    const std::set<std::string> need_nothing = {
        "LoadData",   "ClearData",    "CodeLoad",     "SetBWCode",      "ShowSymbolCodes",   "SetPlotDensity",
        "ArrowHeads", "NoArrowHeads", "SetLineWidth", "SetLineFormat1", "SetReferenceSymbol"};
    const auto& actions = dorvane::definition().switchyard.actions;
    expect_every_action_says(actions, need_nothing, dorvane::messages::no_data, "at start");
    analyse();
    act("ShowPCAAxis");
    // The queued pick answers PlaceM1, so a marker exists before Clear. The axes must still be
    // empty afterwards.
    fe().queue_pick(0.1, 0.2);
    act("PlaceM1");
    act("ClearData");
    expect_every_action_says(actions, need_nothing, dorvane::messages::no_data, "after Clear");
    EXPECT_EQ(axes_children(), 0u);  // the markers of the sample cleared are not drawn again
}

// A good reference sets the reference type to 1 and is kept as the one that later refusals must
// not replace.
TEST_F(DorvaneLoad, ReferenceFilesOfTheWrongShapeRevertToTheConsensus) {
    act_with_file("LoadData", "sample.txt");
    act_with_file("LoadReference", "ref.txt");
    EXPECT_EQ(last_dialog().title, "Reference Loaded");
    EXPECT_EQ(last_dialog().text, "Successfully loaded reference file ref.txt with 5.000000 landmarks");
    EXPECT_EQ(state().settings.referencetype(0), 1);
    const rt::Matrix loaded = state().sample.reference;

    const std::pair<const char*, std::string> refusals[] = {
        {"ref_narrow.txt", kit::reference_width_text},
        {"ref_two.txt", kit::reference_rows_text},
        {"ref_nan.txt", rt::format(kit::reference_values_text, "the reference form holds NaN, which is not a number")},
        {"ref_point.txt",
         rt::format(kit::reference_values_text,
                    "the reference form has all its landmarks at one point, so its centroid size is 0")},
        {"ref_twin.txt", rt::format(kit::reference_values_text,
                                    "landmarks 1 and 3 of the reference form lie at one point, where the thin-plate "
                                    "spline needs distinct landmarks")},
    };
    for (const auto& [file, message] : refusals) {
        // Each failure sets the type back to 0, so it is set to 1 again first. Otherwise the check
        // of 0 after a later file would pass without that file doing anything.
        state().settings.referencetype = rt::scalar(1);
        act_with_file("LoadReference", file);
        EXPECT_EQ(last_dialog().title, "Reference Error") << file;
        EXPECT_EQ(last_dialog().text, message) << file;
        EXPECT_EQ(state().settings.referencetype(0), 0) << file;
        // The refused file must not overwrite the reference loaded earlier, not even in one entry.
        EXPECT_TRUE(state().sample.reference.isApprox(loaded, 0)) << file;
    }
}

TEST_F(DorvaneLoad, AReferenceLoadedAfterAnAnalysisRetiresItsResults) {
    analyse();
    // Showing component 1 fills the variance box, so its emptying after the reference load can be
    // seen.
    type(tags::ShowBox, "1");
    act("UpDisplay");
    ASSERT_NE(text(tags::VarianceBox), "");
    act_with_file("LoadReference", "ref.txt");
    for (const kit::Tag tag : {tags::XBoxExp, tags::YBoxExp, tags::VarianceBox}) EXPECT_EQ(text(tag), "") << tag;
    // Every action that uses scores must report them as not calculated until the analysis is run
    // again.
    for (const char* action : {"SavePCA", "ShowPCADeformationPS", "ShowPCAAxis"}) {
        act(action);
        EXPECT_EQ(last_dialog().text, dorvane::messages::scores_not_calculated) << action;
    }
    // Running the analysis again without groups restores the scores for all 6 specimens.
    act("NoGroupList");
    EXPECT_EQ(state().analysis.PCAScores.rows(), 6);
}

TEST_F(DorvaneLoad, ClearDataForgetsTheSampleAndTheSymbolTable) {
    // With no sample, SetBWCode leaves the button on its first label. After a load it toggles it.
    act("SetBWCode");  // no value yet: switches to the default symbols
    EXPECT_EQ(label(tags::BWButton), "Use BW Symbols");
    act_with_file("LoadData", "sample.txt");
    act("SetBWCode");
    EXPECT_EQ(label(tags::BWButton), "Return to Default Symbols");
    act("NoGroupList");
    // Clear empties both file boxes and the expression box, puts the symbols back to default and
    // leaves the axes empty. Saving afterwards then finds no data.
    act("ClearData");
    EXPECT_EQ(text(tags::FileBox), "No File Loaded");
    EXPECT_EQ(text(tags::GroupBox), "No File Loaded");
    EXPECT_EQ(text(tags::XBoxExp), "");
    EXPECT_EQ(label(tags::BWButton), "Use BW Symbols");
    EXPECT_EQ(state().symbols.altcode(0), 0);
    EXPECT_EQ(axes_children(), 0u);
    act("SavePCA");
    EXPECT_EQ(last_dialog().text, dorvane::messages::no_data);
}

// The group list buttons, off until a sample is loaded, are off again after
// Clear, as is every other control that was off at start.
TEST_F(DorvaneLoad, ClearReturnsEveryControlToItsStateAtStart) {
    // The helper runs the first function and then the second, and returns the names of the
    // controls whose enable state the first one changed.
    const std::vector<std::string> switched = expect_clear_restores_start_enables(
        [&] {
            act_with_file("LoadData", "sample.txt");
            act_with_file("LoadGroupList", "groups.txt");
        },
        [&] { act("ClearData"); });
    // Both group-list buttons must be among the controls that the load switched and that Clear
    // switched back.
    EXPECT_NE(std::find(switched.begin(), switched.end(), tags::LoadGroup.name()), switched.end());
    EXPECT_NE(std::find(switched.begin(), switched.end(), tags::NoLoadGroup.name()), switched.end());
}

}  // namespace
