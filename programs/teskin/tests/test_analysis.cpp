// The analysis and the unknown specimens: what a load commits, what a refusal
// or a Cancel leaves alone, and the frame the unknowns are scored in.
#include <algorithm>
#include <functional>
#include <vector>

#include "core/geometry.hpp"
#include "graphics/dispatch.hpp"
#include "programs/common/result_files.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/teskin/canonical_variates.hpp"
#include "runtime/tests/test_support.hpp"
#include "runtime/text.hpp"
#include "teskin_fixture.hpp"

namespace {

using TeskinAnalysis = TeskinTest;

// Every global a load may change, for comparing before and after.
struct Snapshot {
    rt::Matrix DATA, GLIST, reference, pwscores, Vmatrix, CVAScores, UDATA, UGLIST, UCVASCORES;
    bool vstats;
    std::string FNAME1, group_box, file_box, load_reference;
    std::size_t children;
    std::filesystem::path folder;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const TeskinTest& t, const teskin::State& s) {
    return {s.sample.DATA,
            s.sample.GLIST,
            s.sample.reference,
            s.analysis.pwscores,
            s.analysis.Vmatrix,
            s.analysis.CVAScores,
            s.unknowns.UDATA,
            s.unknowns.UGLIST,
            s.unknowns.scores.UCVASCORES,
            s.tests.vstats.has_value(),
            s.sample.FNAME1,
            t.text(tags::GroupBox),
            t.text(tags::FileBox),
            rt::get_text(kit::find(tags::LoadReference), "Enable"),
            t.axes_children(),
            rt::pwd()};
}

TEST_F(TeskinAnalysis, AGroupListCommitsEveryResultTogether) {
    act_with_file("LoadData", "sample.txt");
    const rt::Matrix raw = state().sample.DATA;
    act_with_file("LoadGroupList", "groups.txt");
    const teskin::State& s = state();
    EXPECT_EQ(s.sample.FNAME1, "groups.txt");
    EXPECT_EQ(s.sample.GLIST.rows(), 15);
    // The consensus form of the sample, centred at unit size, and the sample on it.
    EXPECT_NEAR(core::centsize(s.sample.reference)(0), 1.0, 1e-12);
    EXPECT_NEAR(core::centpos(s.sample.reference)(0), 0.0, 1e-12);
    EXPECT_EQ(s.sample.DATA.col(8), raw.col(8));  // cs kept
    ASSERT_EQ(s.analysis.pwscores.cols(), 5);
    ASSERT_EQ(s.analysis.Vmatrix.rows(), 4);
    ASSERT_EQ(s.analysis.Vmatrix.cols(), 4);
    for (rt::Index j = 0; j < 4; ++j) EXPECT_NEAR(s.analysis.Vmatrix.col(j).norm(), 1.0, 1e-12);
    EXPECT_EQ(s.analysis.Dmatrix, s.tests.vstats->eigenval);
    EXPECT_GE(s.analysis.Dmatrix(0), s.analysis.Dmatrix(1));
    EXPECT_EQ(s.analysis.NumCVA, s.tests.d);
    // The known scores have mean 0 on every axis.
    for (rt::Index j = 0; j < 4; ++j) EXPECT_NEAR(s.analysis.CVAScores.col(j).mean(), 0.0, 1e-12);
    // Every specimen drawn, every landmark a line, markers filled.
    EXPECT_EQ(axes_children(), 15u * 4u);
    EXPECT_EQ(rt::get_text(main_window(), "Pointer"), "arrow");
}

TEST_F(TeskinAnalysis, ARefusedOrCancelledLoadChangesNothing) {
    analyse();
    const Snapshot before = snapshot(*this, state());
    for (const char* file : {"groups_short.txt", "groups_frac.txt", "groups_big.txt", "groups_one.txt", "even.txt"}) {
        act_with_file("LoadGroupList", file);
        EXPECT_EQ(snapshot(*this, state()), before) << file;
    }
    fe().queue_cancel();
    act("LoadGroupList");
    fe().queue_cancel();
    act("LoadData");
    fe().queue_cancel();
    act("LoadReference");
    fe().queue_cancel();
    act("LoadUData");
    fe().queue_cancel();
    act("CodeLoad");
    EXPECT_EQ(snapshot(*this, state()), before);
    EXPECT_FALSE(state().symbols.altcode.size());
    EXPECT_EQ(rt::get_text(main_window(), "Pointer"), "arrow");
}

TEST_F(TeskinAnalysis, AnAnalysisThatCannotBeComputedChangesNothingAndSaysWhy) {
    act_with_file("LoadData", "copies.txt");
    const Snapshot before = snapshot(*this, state());
    act_with_file("LoadGroupList", "groups.txt");
    EXPECT_EQ(last_dialog().text,
              "The canonical variates could not be calculated: there is no shape variation within the groups (the "
              "specimens of each group all have one shape)");
    EXPECT_EQ(snapshot(*this, state()), before);
    EXPECT_EQ(rt::get_text(main_window(), "Pointer"), "arrow");
}

TEST_F(TeskinAnalysis, AnUnknownEqualToAKnownSpecimenGetsItsCanonicalScores) {
    analyse();
    load_unknowns();  // unknown 1 is known specimen 1
    const teskin::State& s = state();
    ASSERT_EQ(s.unknowns.scores.UNKNOWNACTIVE(0), 1);
    ASSERT_EQ(s.unknowns.scores.UCVASCORES.rows(), 4);
    for (rt::Index j = 0; j < 4; ++j) {
        EXPECT_NEAR(s.unknowns.scores.UCVASCORES(0, j), s.analysis.CVAScores(0, j), 1e-12) << j;
        EXPECT_NEAR(s.unknowns.scores.NUCVASCORES(0, j), s.tests.vstats->canon(0, j), 1e-10) << j;
    }
    EXPECT_EQ(s.unknowns.scores.UPWSCORES.row(0), s.analysis.pwscores.row(0));
    // Drawn: the unknowns and the known specimens.
    EXPECT_EQ(axes_children(), (4u + 15u) * 4u);
    EXPECT_EQ(rt::get_text(main_window(), "Pointer"), "arrow");

    // A new sample forgets them with the analysis; loaded again after an
    // analysis on a loaded reference, they are scored in its frame.
    act_with_file("LoadData", "sample.txt");
    EXPECT_EQ(s.unknowns.scores.UNKNOWNACTIVE(0), 0);
    EXPECT_EQ(s.unknowns.scores.UCVASCORES.size(), 0);
    EXPECT_EQ(s.unknowns.UDATA.size(), 0);
    act_with_file("LoadReference", "ref.txt");
    act_with_file("LoadGroupList", "groups.txt");
    EXPECT_EQ(s.unknowns.scores.UNKNOWNACTIVE(0), 0);
    load_unknowns();
    ASSERT_EQ(s.unknowns.scores.UNKNOWNACTIVE(0), 1);
    for (rt::Index j = 0; j < 4; ++j)
        EXPECT_NEAR(s.unknowns.scores.UCVASCORES(0, j), s.analysis.CVAScores(0, j), 1e-12) << j;
    EXPECT_EQ(axes_children(), (15u + 4u) * 4u);
}

TEST_F(TeskinAnalysis, ALoadedReferenceIsDrawnAsLoadedAndUsedCentredAtUnitSize) {
    act_with_file("LoadData", "sample.txt");
    act_with_file("LoadReference", "ref.txt");
    EXPECT_EQ(last_dialog().title, "Reference Loaded");
    EXPECT_EQ(state().settings.referencetype(0), 1);
    // Drawn in its file's coordinates: landmark 3 at (1.05, 0.95).
    const rt::Handles lines = rt::graphics().object(main_axes()).children;
    ASSERT_EQ(lines.size(), 4u);
    bool found = false;
    for (const rt::Handle h : lines)
        found |= rt::get(h, "XData").scalar() == 1.05 && rt::get(h, "YData").scalar() == 0.95;
    EXPECT_TRUE(found);
    const rt::Matrix standard = core::refstandardize(rt::Matrix{{0, 0, 1, 0, 1.05, 0.95, 0, 1, 1}});
    EXPECT_EQ(state().sample.reference, standard);
    act_with_file("LoadGroupList", "groups.txt");
    EXPECT_NEAR((state().sample.reference - standard).cwiseAbs().maxCoeff(), 0.0, 1e-15);
    // A rejected file goes back to the consensus form.
    act_with_file("LoadData", "sample.txt");
    act_with_file("LoadReference", "ref.txt");
    act_with_file("LoadReference", "ref_two.txt");
    EXPECT_EQ(state().settings.referencetype(0), 0);
    act_with_file("LoadGroupList", "groups.txt");
    EXPECT_GT((state().sample.reference - standard).cwiseAbs().maxCoeff(), 1e-3);
}

// ClearData forgets the sample and its analysis but keeps the last tests of
// significance, which CheckSig still shows; a new sample forgets them too.
TEST_F(TeskinAnalysis, ANewSampleForgetsTheResultsOfTheLastButClearDataKeepsTheTests) {
    analyse();
    const std::string tests = text(tags::AuxResults);
    act("ClearData");
    EXPECT_EQ(state().analysis.CVAScores.size(), 0);
    EXPECT_EQ(state().sample.DATA.size(), 0);
    EXPECT_EQ(text(tags::FileBox), "No File Loaded");
    rt::set(kit::find(tags::AuxResults), "String", rt::Value(""));
    act("CheckSig");
    EXPECT_EQ(text(tags::AuxResults), tests);
    analyse();
    // A new sample: nothing of the last analysis is left to show or save.
    act_with_file("LoadData", "sample.txt");
    EXPECT_EQ(text(tags::AuxResults), "");
    EXPECT_FALSE(state().tests.vstats);
    EXPECT_EQ(state().sample.GLIST.size(), 0);
    const std::size_t shown = dialogs();
    act("CheckSig");
    act("SavePCA");
    ASSERT_EQ(dialogs(), shown + 2);
    EXPECT_EQ(last_dialog().kind, "msgbox");
}

TEST_F(TeskinAnalysis, DrawingAlwaysTakesTheMainWindowsAxes) {
    analyse();
    const rt::Handle aux = kit::find(tags::AuxBox);
    rt::figure(aux);
    act("ShowProcrustes");
    EXPECT_EQ(rt::current_figure(), main_window());
    EXPECT_EQ(axes_children(), 15u * 4u);
    EXPECT_EQ(rt::findobj(aux, {{"Type", rt::Value("axes")}}).size(), 0u);
    // The marker deformations close the results window; the tests show it
    // again without taking the drawing away from the main window.
    act("ShowMarker1PCA");
    EXPECT_FALSE(results_shown());
    EXPECT_EQ(rt::current_figure(), main_window());
    act("CheckSig");
    ASSERT_TRUE(results_shown());
    EXPECT_EQ(rt::current_figure(), main_window());
    EXPECT_NE(text(tags::AuxResults).find("Results from CVA/Manova"), std::string::npos);
    act("ShowBC");
    EXPECT_EQ(rt::findobj(kit::find(tags::AuxBox), {{"Type", rt::Value("axes")}}).size(), 0u);
}

// Every action that writes into the results window, and the menu item that
// shows it, bring it forward (opening it again when it was closed); actions
// that draw in the main window leave the windows as they are.
TEST_F(TeskinAnalysis, WritingIntoTheResultsWindowBringsItForward) {
    const auto brought_by = [&](const std::function<void()>& step) {
        const std::size_t before = fe().brought_forward().size();
        step();
        return std::vector<double>(fe().brought_forward().begin() + std::ptrdiff_t(before),
                                   fe().brought_forward().end());
    };
    const rt::Handle aux = kit::find(tags::AuxBox);
    const std::vector<double> results{aux};
    EXPECT_EQ(brought_by([&] { analyse(); }), results);
    EXPECT_EQ(brought_by([&] { act("CheckSig"); }), results);
    EXPECT_EQ(brought_by([&] { act("ShowGrouping"); }), results);
    EXPECT_EQ(brought_by([&] { rt::run_callback(kit::find(tags::ResultsWindowItem)); }), results);
    EXPECT_EQ(brought_by([&] { act("ShowProcrustes"); }), std::vector<double>{});
    EXPECT_EQ(rt::current_figure(), main_window());
    // Closed by a marker deformation, it shows again in front.
    act("ShowMarker1PCA");
    ASSERT_FALSE(results_shown());
    EXPECT_EQ(brought_by([&] { act("CheckSig"); }), results);
    EXPECT_TRUE(results_shown());
    EXPECT_EQ(rt::current_figure(), main_window());
}

TEST_F(TeskinAnalysis, TestsAreAppendedToFilesAndAFileThatCannotBeOpenedIsNamed) {
    analyse();
    const std::string tests = text(tags::AuxResults);
    std::string crlf;
    for (char c : "\n" + tests + " \n\n") {
        if (c == '\n') crlf += '\r';
        if (c) crlf += c;
    }
    fe().queue_file((work_ / "tests.txt").string());
    act("WriteSig");
    fe().queue_file((work_ / "tests.txt").string());
    act("WriteSig");
    EXPECT_EQ(file_bytes(work_ / "tests.txt"), crlf + crlf);
    // The results window's own save: every line, a blank and a line end.
    rt::set(kit::find(tags::AuxResults), "String", rt::Value(rt::List{rt::Value("ab"), rt::Value("c")}));
    fe().queue_file((work_ / "window.txt").string());
    rt::feval("AuxBoxsw", 0, {});
    fe().queue_file((work_ / "window.txt").string());
    rt::feval("AuxBoxsw", 0, {});
    EXPECT_EQ(file_bytes(work_ / "window.txt"), "ab \r\nc  \r\nab \r\nc  \r\n");

    const std::filesystem::path folder = rt::pwd();
    const std::size_t shown = dialogs();
    fe().queue_cancel();
    act("WriteSig");
    EXPECT_EQ(dialogs(), shown + 1);
    EXPECT_EQ(rt::pwd(), folder);
    const std::filesystem::path bad = work_ / "no such folder" / "tests.txt";
    fe().queue_file(bad.string());
    act("WriteSig");
    EXPECT_EQ(last_dialog().text,
              "The file " + bad.string() + " could not be opened for writing (its folder does not exist)");
    fe().queue_file(bad.string());
    rt::feval("AuxBoxsw", 0, {});
    EXPECT_EQ(last_dialog().text,
              "The file " + bad.string() + " could not be opened for writing (its folder does not exist)");
    // An append that cannot be completed keeps the old file and names it.
    const std::filesystem::path kept = work_ / "kept.txt";
    std::ofstream(kept) << "the old file\n";
    expect_full_disk_keeps(
        kept, 16,
        "The file " + kept.string() +
            " could not be written (the file is larger than this system allows), so nothing was saved and any "
            "earlier file of that name is unchanged",
        [&] { act("WriteSig"); });
    // With the results window closed there is nothing to save.
    rt::close(kit::find(tags::AuxBox));
    rt::feval("AuxBoxsw", 0, {});
    EXPECT_EQ(last_dialog().text, "The results window is not open: there is no text to save");
}

// "Group list and CVA..." and "Unknowns...", off until a sample is loaded,
// are off again after Clear, as is every other control that was off at start.
TEST_F(TeskinAnalysis, ClearReturnsEveryControlToItsStateAtStart) {
    const std::vector<std::string> switched = expect_clear_restores_start_enables(
        [&] {
            analyse();
            load_unknowns();
        },
        [&] { act("ClearData"); });
    EXPECT_NE(std::find(switched.begin(), switched.end(), tags::LoadGroup.name()), switched.end());
    EXPECT_NE(std::find(switched.begin(), switched.end(), tags::NoLoadGroup.name()), switched.end());
}

}  // namespace
