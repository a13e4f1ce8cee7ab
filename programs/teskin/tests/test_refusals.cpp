// What Teskin refuses to draw or compute, and how it says so: every hostile
// input gets a message that names what is wrong and where, and leaves the
// analysis, the picture and the results window as they were.
#include <fstream>
#include <set>
#include <utility>
#include <vector>

#include "programs/common/group_symbols.hpp"
#include "programs/common/guards.hpp"
#include "programs/common/reference_choice.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/teskin/messages.hpp"
#include "programs/teskin/program.hpp"
#include "runtime/calls.hpp"
#include "runtime/text.hpp"
#include "teskin_fixture.hpp"

namespace {

using TeskinRefusals = TeskinTest;

struct Snapshot {
    rt::Matrix DATA, reference, CVAScores, UDATA, UCVASCORES, defangle;
    std::size_t drawn;
    bool results_window;
    std::string results;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(TeskinTest& t) {
    const teskin::State& s = t.state();
    const bool open = kit::find(tags::AuxBox) != 0;
    return {s.sample.DATA,
            s.sample.reference,
            s.analysis.CVAScores,
            s.unknowns.UDATA,
            s.unknowns.scores.UCVASCORES,
            s.settings.defangle,
            t.axes_children(),
            open,
            open ? t.text(tags::AuxResults) : ""};
}

// With what the box that names no landmark holds, as typed.
std::string pick_baseline(const char* held) {
    return std::string("Please enter a landmark number from 1 to 4 in each baseline box, not ") + held;
}
const std::string range_refusal =
    "Please enter a grid range factor above 0.5 and at most 1000000 in the Range box, not ";

TEST_F(TeskinRefusals, HostileInputsAreRefusedInASentenceAndChangeNothing) {
    struct Case {
        const char* unknowns;  // loaded and scored after the analysis, or none
        std::vector<std::pair<kit::Tag, const char*>> boxes;
        const char* action;
        double fpass;  // the superimposition of ShowPCADeformation
        std::string message;
    };
    const Case cases[] = {
        // Baseline boxes that name no baseline, before anything is drawn.
        {nullptr, {{tags::BaseBox1, "0"}}, "ShowBC", 0, pick_baseline("0")},
        {nullptr, {{tags::BaseBox2, "1.5"}}, "ShowSBR", 0, pick_baseline("1.5")},
        {nullptr, {{tags::BaseBox2, "13"}}, "ShowPCADeformation", 0, pick_baseline("13")},
        {nullptr, {{tags::BaseBox1, "abc"}}, "ShowPCADeformation", 1, pick_baseline("\"abc\"")},
        {nullptr,
         {{tags::BaseBox1, "1 2"}, {tags::MarkerSuperList, "1"}},
         "ShowMarker1PCA",
         0,
         pick_baseline("\"1 2\"")},
        {nullptr,
         {{tags::BaseBox1, "2"}},
         "ShowBC",
         0,
         "The baseline boxes both hold landmark 2, Please enter two different landmark numbers from 1 to 4"},
        // An unknown specimen with landmarks 1 and 2 at one point.
        {"unknowns_twins.txt",
         {},
         "ShowSBR",
         0,
         "Specimen 2 of the unknown specimens has its baseline landmarks 1 and 2 at one point, so it cannot be "
         "registered on them, Please choose two other baseline landmarks"},
        // Deformation scales and ranges that draw nothing.
        {nullptr, {{tags::ExagerationBox, "NaN"}}, "ShowPCADeformation", 2, rt::format(kit::scale_value_text, "NaN")},
        {nullptr,
         {{tags::ExagerationBox, "abc"}},
         "ShowPCADeformation",
         2,
         rt::format(kit::scale_value_text, "\"abc\"")},
        {nullptr,
         {{tags::ExagerationBox, "1e308"}},
         "ShowPCADeformation",
         2,
         rt::format(kit::scale_too_large_text, "1e308")},
        {nullptr, {{tags::MarkerScaleBox, "Inf"}}, "ShowMarkerDif", 0, rt::format(kit::marker_scale_value_text, "Inf")},
        {nullptr, {{tags::RangeBox, "1e308"}}, "ShowMarker2PCA", 0, range_refusal + "1e308"},
        {nullptr, {{tags::RangeBox, "NaN"}}, "ShowPCADeformation", 2, range_refusal + "NaN"},
        // Axis numbers beyond the axes.
        {nullptr, {{tags::XBox, "9"}}, "ShowMarker1PCA", 0, "Please enter a canonical axis number from 1 to 4, not 9"},
        {nullptr,
         {{tags::XBox, "4.0000001"}},
         "ShowMarker1PCA",
         0,
         "Please enter a canonical axis number from 1 to 4, not 4.0000001"},
        // Angles whose turn cannot be drawn, where the forms turn by them.
        {nullptr, {{tags::RefAngleBox, "1e308"}}, "ShowPCADeformation", 2, rt::format(kit::angle_value_text, "1e308")},
        {nullptr, {{tags::RefAngleBox, "-1e308"}}, "ShowProcrustes", 0, rt::format(kit::angle_value_text, "-1e308")},
        {nullptr, {{tags::RefAngleBox, "NaN"}}, "ShowPCADeformation", 3, rt::format(kit::angle_value_text, "NaN")},
        {nullptr,
         {{tags::RefAngleBox, "361"}, {tags::MarkerSuperList, "3"}},
         "ShowMarker2PCA",
         0,
         rt::format(kit::angle_value_text, "361")},
        {"unknowns.txt", {{tags::RefAngleBox, "Inf"}}, "ShowProcrustes", 0, rt::format(kit::angle_value_text, "Inf")},
    };
    std::vector<std::pair<kit::Tag, std::string>> typed_at_start;
    for (const kit::Tag tag : {tags::BaseBox1, tags::BaseBox2, tags::ExagerationBox, tags::MarkerScaleBox,
                               tags::RangeBox, tags::XBox, tags::RefAngleBox})
        typed_at_start.emplace_back(tag, text(tag));
    for (const Case& c : cases) {
        for (const auto& [tag, typed] : typed_at_start) type(tag, typed);
        tick(tags::MarkerSuperList, 3);
        SCOPED_TRACE(std::string(c.action) + " " + (c.boxes.empty() ? "" : c.boxes[0].second));
        analyse();
        if (c.unknowns) load_unknowns(c.unknowns);
        act("ShowProcrustes");
        act("CheckSig");  // the results window open, showing the tests
        for (const auto& [tag, typed] : c.boxes) {
            if (tag == tags::MarkerSuperList)
                tick(tag, std::stod(typed));
            else
                type(tag, typed);
        }
        const Snapshot before = snapshot(*this);
        fe().clear_shown();
        act(c.action, rt::Value(c.fpass));
        ASSERT_EQ(dialogs(), 1u);
        EXPECT_EQ(last_dialog().kind, "msgbox");
        EXPECT_EQ(last_dialog().text, c.message);
        EXPECT_TRUE(snapshot(*this) == before);
    }
}

// A reference form whose landmarks are not all apart is refused by name, and
// the analysis goes back to the consensus form.
TEST_F(TeskinRefusals, AReferenceWithLandmarksAtOnePointIsRefused) {
    act_with_file("LoadData", "sample.txt");
    act_with_file("LoadReference", "ref_twins.txt");
    EXPECT_EQ(last_dialog().title, "Reference Error");
    EXPECT_EQ(last_dialog().text,
              rt::format(kit::reference_values_text,
                         "landmarks 1 and 2 of the reference form lie at one point, where the thin-plate spline needs "
                         "distinct landmarks"));
    EXPECT_EQ(state().settings.referencetype(0), 0);
    act_with_file("LoadGroupList", "groups.txt");
    EXPECT_TRUE(state().tests.vstats);
}

// 2 specimens of a million landmarks load, but their spline matrices would
// need terabytes: refused before the group list is asked for, with the need
// stated, and the analysis in force stays.
TEST_F(TeskinRefusals, AnalysesTooBigForTheMachineAreRefusedUpFront) {
    analyse();
    const rt::Matrix scores = state().analysis.CVAScores;
    rt::Matrix big = rt::Matrix::Zero(2, 2000001);
    for (rt::Index j = 0; j < 2000000; ++j) big(0, j) = big(1, j) = static_cast<double>(j % 7);
    state().sample.DATA = big;
    fe().clear_shown();
    act("LoadGroupList");
    ASSERT_EQ(dialogs(), 1u);
    const std::string& refusal = last_dialog().text;
    EXPECT_EQ(refusal.rfind("The canonical variates analysis of 2 specimens of 1000000 landmarks needs at least ", 0),
              0u)
        << refusal;
    EXPECT_NE(refusal.find(" TB of memory, more than this computer can give"), std::string::npos) << refusal;
    EXPECT_EQ(state().analysis.CVAScores, scores);
}

// With no sample the group list buttons are off: every action that needs a
// sample or an analysis names loading the landmark data as the step to take,
// at start and after Clear, before any dialog; none draws. Clear keeps the
// last tests of significance, which CheckSig and WriteSig still give. The
// results window's Append, with nothing in it, says what puts something there.
TEST_F(TeskinRefusals, EveryActionWithoutASampleSaysToLoadOne) {
    std::set<std::string> need_nothing = {"LoadData",     "LoadUData",       "ClearData",      "CodeLoad",
                                          "SetBWCode",    "ShowSymbolCodes", "SetPlotDensity", "ArrowHeads",
                                          "NoArrowHeads", "SetLineWidth",    "SetLineFormat1", "SetReferenceSymbol"};
    const auto& actions = teskin::definition().switchyard.actions;
    expect_every_action_says(actions, need_nothing, kit::no_sample_text, "at start");
    EXPECT_EQ(axes_children(), 0u);
    fe().clear_shown();
    rt::feval("AuxBoxsw", 0, {});
    ASSERT_EQ(dialogs(), 1u);
    EXPECT_EQ(last_dialog().text, teskin::messages::results_window_empty);

    analyse();
    load_unknowns();
    act("ShowPCAAxis");
    fe().queue_pick(0.1, 0.2);
    act("PlaceM1");
    act("CheckSig");
    const std::string tests = text(tags::AuxResults);
    act("ClearData");
    need_nothing.insert({"CheckSig", "WriteSig"});
    expect_every_action_says(actions, need_nothing, kit::no_sample_text, "after Clear");
    EXPECT_EQ(axes_children(), 0u);
    rt::set(kit::find(tags::AuxResults), "String", rt::Value(""));
    act("CheckSig");
    EXPECT_EQ(text(tags::AuxResults), tests);
}

// A group code table whose rows cannot be drawn is refused at load, naming
// the row, and the symbols in force stay.
TEST_F(TeskinRefusals, GroupCodeTablesOutOfTheSymbolsRangeAreRefused) {
    const std::pair<const char*, std::string> cases[] = {
        {"0.1 0.2 0.9 6 1e308 0", "row 2 has marker size 1e+308, where sizes run above 0 to 100"},
        {"0.1 0.2 0.9 6 101 0", "row 2 has marker size 101, where sizes run above 0 to 100"},
        {"0.1 0.2 0.9 6 -7 0", "row 2 has marker size -7, where sizes run above 0 to 100"},
        {"0.1 0.2 0.9 6 NaN 0", "row 2 has marker size NaN, where sizes run above 0 to 100"},
        // Never a value the table takes: the digits that tell it from one.
        {"0.1 0.2 0.9 6 100.0000001 0", "row 2 has marker size 100.0000001, where sizes run above 0 to 100"},
        {"0.1 0.2 1.00000000001 6 7 0", "row 2 has blue 1.00000000001, where colours run from 0 to 1"},
        {"0.1 0.2 0.9 13.0000001 7 0", "row 2 has marker number 13.0000001, where markers run from 1 to 13"},
        {"0.1 0.2 0.9 6 7 1.0000001", "row 2 has fill flag 1.0000001, where the flag is 0 (open) or 1 (filled)"},
        {"0.1 0.2 0.9 6 7 0.5", "row 2 has fill flag 0.5, where the flag is 0 (open) or 1 (filled)"},
        {"0.1 0.2 0.9 6 7 -1", "row 2 has fill flag -1, where the flag is 0 (open) or 1 (filled)"},
        {"0.1 0.2 0.9 6 7 NaN", "row 2 has fill flag NaN, where the flag is 0 (open) or 1 (filled)"},
        {"0.1 0.2 0.9 6 7 Inf", "row 2 has fill flag Inf, where the flag is 0 (open) or 1 (filled)"},
    };
    analyse();
    act_with_file("CodeLoad", "codes.txt");
    const rt::Matrix table = state().symbols.codearray;
    ASSERT_EQ(table.rows(), 5);
    for (const auto& [row, fault] : cases) {
        std::ofstream(work_ / "codes.txt", std::ios::binary) << "0.9 0.1 0.1 2 7 1\n"
                                                             << row << "\n0.1 0.6 0.2 9 100 1\n";
        act_with_file("CodeLoad", (work_ / "codes.txt").string());
        EXPECT_EQ(last_dialog().text, rt::format(kit::code_values_text, fault)) << row;
        EXPECT_EQ(state().symbols.codearray, table) << row;
        EXPECT_EQ(label(tags::BWButton), "Return to Default Symbols") << row;
    }
    // Sizes up to 100 and either flag are taken.
    std::ofstream(work_ / "codes.txt", std::ios::binary) << "0.9 0.1 0.1 2 0.5 1\n0.1 0.2 0.9 6 100 0\n0 0 0 1 8 1\n";
    act_with_file("CodeLoad", (work_ / "codes.txt").string());
    EXPECT_EQ(state().symbols.codearray.rows(), 3);
}

}  // namespace
