// Memory running out in a load, a view or an analysis, at each allocation in
// turn: the window and the state stay as they were, a message box says so,
// and the next load works.
#include "dorvane_fixture.hpp"
#include "programs/common/testing/out_of_memory.hpp"

namespace {

using kit::testing::exact;
using OutOfMemory = DorvaneTest;

std::string state_text(const dorvane::State& s) {
    const auto& [DATA, GLIST, reference] = s.sample;
    const auto& [pwscores, Vmatrix, Dmatrix, percentexp, PCAScores, NumPCA] = s.analysis;
    const auto& [marker1x, marker1y, marker2x, marker2y, plotsign1, plotsign2] = s.markers;
    const auto& settings = s.settings;
    return exact(DATA) + exact(GLIST) + exact(reference) + exact(pwscores) + exact(Vmatrix) + exact(Dmatrix) +
           exact(percentexp) + exact(PCAScores) + exact(NumPCA) + exact(marker1x) + exact(marker1y) + exact(marker2x) +
           exact(marker2y) + exact(plotsign1) + exact(plotsign2) + exact(settings.ColorList) +
           exact(settings.defangle) + exact(settings.referencetype) + exact(settings.vplotdensity) +
           exact(settings.vlinewidth) + exact(settings.vaheads) +
           exact(std::vector<std::string>{settings.vlineformat1, settings.vrefsymbol}) + exact(s.symbols.altcode) +
           exact(s.symbols.codearray);
}

TEST_F(OutOfMemory, ALoadOrAViewThatRunsOutOfMemoryChangesNothing) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
    auto program_state = [&] { return state_text(state()); };
    // A sample analysed: a new load forgets the results.
    auto analysed = [&] {
        act_with_file("LoadData", "sample.txt");
        act("NoGroupList");
    };

    const std::set<std::string> load_said =
        kit::testing::expect_running_out_of_memory_changes_nothing({[&] {
                                                                        analysed();
                                                                        fe().queue_file("sample12.txt");
                                                                    },
                                                                    [&] { act("LoadData"); }, program_state});
    EXPECT_TRUE(load_said.count("There is not enough memory to load sample12.txt."));
    EXPECT_NE(text(tags::FileBox).find("sample12.txt"), std::string::npos);

    const std::set<std::string> view_said = kit::testing::expect_running_out_of_memory_changes_nothing(
        {analysed, [&] { act("ShowProcrustes"); }, program_state});
    EXPECT_EQ(view_said, (std::set<std::string>{"There is not enough memory to show the Procrustes superimposition."}));
}

// An analysis stores the superimposed sample, its groups, the reference and
// the components together, and only once all are computed.
TEST_F(OutOfMemory, AnAnalysisThatRunsOutOfMemoryChangesNothing) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
    auto program_state = [&] { return state_text(state()); };
    // Analysed once already, so that every part of the state has a value to keep.
    kit::testing::expect_each_action_changes_nothing(
        {
            {"NoGroupList", nullptr, "There is not enough memory to analyse the sample."},
            {"LoadGroupList", "groups.txt", "There is not enough memory to analyse the sample with its group list."},
            {"LoadReference", "ref.txt", "There is not enough memory to load a reference form."},
        },
        [&](const kit::testing::ActionCase&) { analyse(); }, [&](const std::string& a) { act(a); }, program_state);
}

}  // namespace
