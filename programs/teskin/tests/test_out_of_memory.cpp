// Memory running out in a load, a view or an analysis, at each allocation in
// turn: the windows and the state stay as they were, a message box says so,
// and the next load works.
#include "programs/common/testing/export_checks.hpp"
#include "programs/common/testing/out_of_memory.hpp"
#include "teskin_fixture.hpp"

namespace {

using kit::testing::exact;
using OutOfMemory = TeskinTest;

std::string state_text(const teskin::State& s) {
    const auto& [DATA, GLIST, reference, FNAME1] = s.sample;
    const auto& [pwscores, Vmatrix, Dmatrix, CVAScores, NumCVA] = s.analysis;
    const auto& [vstats, d, p] = s.tests;
    const auto& [UPWSCORES, UCVASCORES, NUCVASCORES, UNKNOWNACTIVE] = s.unknowns.scores;
    const auto& [marker1x, marker1y, marker2x, marker2y] = s.markers;
    const auto& settings = s.settings;
    return exact(DATA) + exact(GLIST) + exact(reference) + exact(std::vector<std::string>{FNAME1}) + exact(pwscores) +
           exact(Vmatrix) + exact(Dmatrix) + exact(CVAScores) + exact(NumCVA) + exact(vstats.has_value()) + exact(d) +
           exact(p) + exact(s.unknowns.UDATA) + exact(s.unknowns.UGLIST) + exact(UPWSCORES) + exact(UCVASCORES) +
           exact(NUCVASCORES) + exact(UNKNOWNACTIVE) + exact(marker1x) + exact(marker1y) + exact(marker2x) +
           exact(marker2y) + exact(settings.ColorList) + exact(settings.defangle) + exact(settings.referencetype) +
           exact(settings.vplotdensity) + exact(settings.vlinewidth) + exact(settings.vaheads) +
           exact(std::vector<std::string>{settings.vlineformat1, settings.vrefsymbol}) + exact(s.symbols.altcode) +
           exact(s.symbols.codearray);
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
    EXPECT_TRUE(load_said.count("There is not enough memory to load sample5.txt."));
    EXPECT_NE(text(tags::FileBox).find("sample5.txt"), std::string::npos);

    const std::set<std::string> view_said = kit::testing::expect_running_out_of_memory_changes_nothing(
        {analysed, [&] { act("ShowProcrustes"); }, program_state});
    EXPECT_EQ(view_said, (std::set<std::string>{"There is not enough memory to show the Procrustes superimposition."}));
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
            {"LoadGroupList", "groups.txt", "There is not enough memory to analyse the sample with its group list.", 2},
            {"LoadReference", "ref.txt", "There is not enough memory to load a reference form.", 2},
            {"CheckSig", nullptr, "There is not enough memory to test the canonical axes.", 0},
            {"LoadUData", "unknowns.txt", "There is not enough memory to load unknowns.txt.", 2},
            {"LoadUGroup", "ugroups.txt", "There is not enough memory to load the group list of the unknown specimens.",
             1},
        },
        analysed, [&](const std::string& a) { act(a); }, program_state);
}

// Each export of the Procrustes view of a sample, at each of its allocations in turn: the
// window keeps its view and says that memory ran out, and the next export
// works.
class ExportOutOfMemory : public TeskinTest {
protected:
    using Export = kit::testing::ExportChecks::Export;
    void expect_survives(Export kind) {
        if (!rt_test::allocation_failures_work())
            GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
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
