// Memory running out in a load or a view, at each allocation in turn: the
// window and the state stay as they were, a message box says so, and the
// next load works.
#include "dorvane_fixture.hpp"
#include "programs/common/testing/out_of_memory.hpp"

namespace {

using kit::testing::exact;
using OutOfMemory = DorvaneTest;

std::string state_text(const dorvane::State& s) {
    return exact(s.DATA) + exact(s.GLIST) + exact(s.ColorList) + exact(s.Vmatrix) + exact(s.Dmatrix) +
           exact(s.percentexp) + exact(s.PCAScores) + exact(s.pwscores) + exact(s.NumPCA) + exact(s.reference) +
           exact(s.referencetype) + exact(s.marker1x) + exact(s.marker1y) + exact(s.marker2x) + exact(s.marker2y) +
           exact(s.defangle) + exact(s.altcode) + exact(s.codearray) + exact(s.plotsign1) + exact(s.plotsign2) +
           exact(s.vplotdensity) + exact(s.vlinewidth) + exact(s.vaheads) +
           exact(std::vector<std::string>{s.vlineformat1, s.vrefsymbol});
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

}  // namespace
