// Memory running out in a load, a view or an analysis, at each allocation in
// turn: the windows and the state stay as they were, a message box says so,
// and the next load works.
#include <filesystem>
#include <fstream>

#include "programs/common/testing/export_checks.hpp"
#include "programs/common/testing/out_of_memory.hpp"
#include "runtime/files.hpp"
#include "runtime/tests/test_support.hpp"
#include "teskin_fixture.hpp"

namespace {

using kit::testing::exact;
using OutOfMemory = TeskinTest;

std::string state_text(const teskin::State& s) {
    const auto& [DATA, GLIST, reference, FNAME1] = s.sample;
    const auto& [pwscores, Vmatrix, Dmatrix, CVAScores, NumCVA] = s.analysis;
    const auto& [vstats, d, p] = s.tests;
    const auto& [UPWSCORES, UCVASCORES, NUCVASCORES, UNKNOWNACTIVE] = s.unknowns.scores;
    const auto& [marker1x, marker1y, marker2x, marker2y, plot] = s.markers;
    const auto& settings = s.settings;
    return exact(DATA) + exact(GLIST) + exact(reference) + exact(std::vector<std::string>{FNAME1}) + exact(pwscores) +
           exact(Vmatrix) + exact(Dmatrix) + exact(CVAScores) + exact(NumCVA) + exact(vstats.has_value()) + exact(d) +
           exact(p) + exact(s.unknowns.UDATA) + exact(s.unknowns.UGLIST) + exact(UPWSCORES) + exact(UCVASCORES) +
           exact(NUCVASCORES) + exact(UNKNOWNACTIVE) + exact(marker1x) + exact(marker1y) + exact(marker2x) +
           exact(marker2y) + exact(plot) + exact(settings.ColorList) + exact(settings.defangle) +
           exact(settings.referencetype) + exact(settings.vplotdensity) + exact(settings.vlinewidth) +
           exact(settings.vaheads) + exact(std::vector<std::string>{settings.vlineformat1, settings.vrefsymbol}) +
           exact(s.symbols.altcode) + exact(s.symbols.codearray);
}

TEST_F(OutOfMemory, ALoadOrAViewThatRunsOutOfMemoryChangesNothing) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
    auto program_state = [&] { return state_text(state()); };
    // A sample analysed: a new load forgets the results.
    auto analysed = [&] { analyse(); };

    const std::set<std::string> load_said =
        kit::testing::expect_running_out_of_memory_changes_nothing({[&] {
                                                                        analysed();
                                                                        fe().queue_file("sample5.txt");
                                                                    },
                                                                    [&] { act("LoadData"); }, program_state});
    kit::testing::expect_load_names_its_file(load_said, "There is not enough memory to load sample5.txt.",
                                             "load a landmark data file");
    EXPECT_NE(text(tags::FileBox).find("sample5.txt"), std::string::npos);

    const std::set<std::string> view_said = kit::testing::expect_running_out_of_memory_changes_nothing(
        {analysed, [&] { act("ShowProcrustes"); }, program_state});
    EXPECT_EQ(view_said, (std::set<std::string>{"There is not enough memory to show the Procrustes superimposition."}));

    kit::testing::expect_each_action_changes_nothing(
        {{"CodeLoad", "codes.txt", "There is not enough memory to load codes.txt.", 0, "load a group code table"}},
        [&](const kit::testing::ActionCase&) { analysed(); }, [&](const std::string& a) { act(a); }, program_state);
}

// A marker is kept only once it is drawn: a pick whose drawing runs out of
// memory leaves the marker where it was.
TEST_F(OutOfMemory, AMarkerThatCannotBeDrawnIsNotKept) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
    const std::set<std::string> said = kit::testing::expect_running_out_of_memory_changes_nothing(
        {[&] {
             analyse();
             act("ShowPCAAxis");
             fe().queue_pick(0.02, -0.01);
         },
         [&] { act("PlaceM1"); }, [&] { return state_text(state()); }});
    EXPECT_FALSE(said.empty());
    EXPECT_EQ(state().markers.marker1x(0), 0.02);
}

// An analysis stores the superimposed sample, its results, their tests and
// the unknowns scored on its axes together, and only once all are computed.
TEST_F(OutOfMemory, AnAnalysisThatRunsOutOfMemoryChangesNothing) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
    auto program_state = [&] { return state_text(state()); };
    // `before`: the unknowns loaded first: none, their data, or their data
    // and groups (scored).
    auto analysed = [&](const kit::testing::ActionCase& c) {
        analyse();
        if (c.before >= 1) act_with_file("LoadUData", "unknowns.txt");
        if (c.before >= 2) act_with_file("LoadUGroup", "ugroups.txt");
    };
    kit::testing::expect_each_action_changes_nothing(
        {
            // The list is named while it is read and checked; the analysis
            // that follows says what it is.
            {"LoadGroupList", "groups.txt", "There is not enough memory to load groups.txt.", 2,
             "analyse the sample with its group list"},
            {"LoadReference", "ref.txt", "There is not enough memory to load ref.txt.", 2, "load a reference form"},
            {"CheckSig", nullptr, "There is not enough memory to test the canonical axes.", 0},
            {"LoadUData", "unknowns.txt", "There is not enough memory to load unknowns.txt.", 2,
             "load the unknown specimens"},
            {"LoadUGroup", "ugroups.txt", "There is not enough memory to load ugroups.txt.", 1,
             "load the group list of the unknown specimens"},
        },
        analysed, [&](const std::string& a) { act(a); }, program_state);
}

// An append that has written its file never reports a failure: memory
// running out at each allocation of the grouping table's append either
// leaves the file as it was and says so, or appends the table once and says
// nothing of memory; the folder changes only with the table written.
TEST_F(OutOfMemory, AnAppendIsEitherNotWrittenAndSaysSoOrWrittenAndSaysNothing) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
    analyse();
    const std::filesystem::path folder = work_ / "tables", file = folder / "grouping.txt";
    std::filesystem::create_directories(folder);
    const std::filesystem::path start = rt::pwd();
    const auto before = [&] {
        std::ofstream(file, std::ios::binary) << "old\n";
        rt::cd(start);
        fe().clear_shown();
        fe().queue_file(file.string());
    };
    const auto append = [&] {
        try {
            act("WriteGrouping");
        } catch (const rt::Error&) {
            // Memory ran out: the action ends with the box's text as its error.
        }
    };
    before();
    append();
    const std::string appended = file_bytes(file);
    ASSERT_GT(appended.size(), 4u);
    const std::size_t failures = rt_test::fail_each_allocation(before, append, [&](std::size_t n) {
        fe().clear_pending();
        bool told = false;
        for (const rt::ShownDialog& d : fe().shown())
            told = told || d.text.find("not enough memory") != std::string::npos;
        if (told) {
            EXPECT_EQ(file_bytes(file), "old\n") << "allocation " << n << ": said to fail, but written";
            EXPECT_EQ(rt::pwd(), start) << "allocation " << n;
        } else {
            EXPECT_EQ(file_bytes(file), appended) << "allocation " << n;
            EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), folder)) << "allocation " << n;
        }
        EXPECT_EQ(rt_test::other_files(folder, {"grouping.txt"}), std::vector<std::string>{}) << "allocation " << n;
    });
    EXPECT_GT(failures, 0u);
    rt::cd(start);
}
// The assignment test with unknowns writes the distance file and then asks
// for its own file (cancelled here): every allocation of the test's text
// comes before the distance file is written, so once that file is there the
// action only fails in the record of the second file dialog.
TEST_F(OutOfMemory, TheAssignmentTestNeverFailsAfterItsDistanceFileIsWritten) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
    analyse();
    load_unknowns();
    const std::filesystem::path distances = work_ / "distances.txt";
    const std::filesystem::path start = rt::pwd();
    const auto before = [&] {
        std::filesystem::remove(distances);
        rt::cd(start);
        fe().clear_pending();
        fe().clear_shown();
        fe().queue_button("Yes");
        fe().queue_file(distances.string());
        fe().queue_cancel();
    };
    const std::string action = "RunAssignmentTest";  // made here: the name is too long to sit in the string
    const auto run = [&] {
        try {
            act(action);
        } catch (const rt::Error&) {
        }
    };
    std::size_t written_then_failed = 0;
    rt_test::fail_each_allocation(before, run, [&](std::size_t) {
        bool told = false;
        for (const rt::ShownDialog& d : fe().shown())
            told = told || d.text.find("not enough memory") != std::string::npos;
        written_then_failed += told && std::filesystem::exists(distances);
    });
    // The test front end's record of the dialog: its vector and its title.
    EXPECT_LE(written_then_failed, 2u);
    rt::cd(start);
}

// Each export of the Procrustes view of a sample, at each of its allocations in turn: the
// window keeps its view and says that memory ran out, and the next export
// works.
class ExportOutOfMemory : public TeskinTest {
protected:
    using Export = kit::testing::ExportChecks::Export;
    void expect_survives(Export kind) {
        const kit::testing::ExportChecks checks{teskin::definition().figure_tools, work_};
        checks.expect_export_survives_running_out_of_memory(kind, [&] {
            analyse();
            act("ShowProcrustes");
        });
    }
};

TEST_F(ExportOutOfMemory, TheClipboardCopy) { expect_survives(Export::Clipboard); }
TEST_F(ExportOutOfMemory, TheEpsExport) { expect_survives(Export::Eps); }

}  // namespace
