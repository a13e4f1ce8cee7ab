// Memory running out in a load, a view, a test or a deformation, at each
// allocation in turn: the window and the state stay as they were, a message
// box says so, and the next load works.
#include "pallumet_fixture.hpp"
#include "programs/common/testing/export_checks.hpp"
#include "programs/common/testing/out_of_memory.hpp"

namespace {

using kit::testing::exact;
using OutOfMemory = PallumetTest;

std::string state_text(const pallumet::State& s) {
    return exact(s.DATA1) + exact(s.DATA2) + exact(s.DATA3) + exact(s.DATA4) +
           exact(std::vector<std::string>{s.group1spec, s.mean1spec, s.group2spec, s.mean2spec, s.vlineformat1,
                                          s.vrefsymbol}) +
           exact(s.vplotdensity) + exact(s.vlinewidth) + exact(s.vaheads) + exact(s.defangle);
}

TEST_F(OutOfMemory, ALoadOrAViewThatRunsOutOfMemoryChangesNothing) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
    auto program_state = [&] { return state_text(state()); };
    auto pair = [&] {
        act_with_file("LoadData1", "g1.txt");
        act_with_file("LoadData2", "g2.txt");
    };

    // A new group 1: drawn with group 2, the settings back to their defaults.
    const std::set<std::string> load_said =
        kit::testing::expect_running_out_of_memory_changes_nothing({[&] {
                                                                        pair();
                                                                        act("SetPlotDensity", rt::Value(50.0));
                                                                        fe().queue_file("far.txt");
                                                                    },
                                                                    [&] { act("LoadData1"); }, program_state});
    kit::testing::expect_load_names_its_file(load_said, "There is not enough memory to load far.txt.", "load group 1");
    EXPECT_NE(text(tags::FileBox1).find("far.txt"), std::string::npos);

    const std::set<std::string> view_said = kit::testing::expect_running_out_of_memory_changes_nothing(
        {pair, [&] { act("ShowProcrustes"); }, program_state});
    EXPECT_EQ(
        view_said,
        (std::set<std::string>{"There is not enough memory to show the groups in the Procrustes superimposition."}));
}

// A test shows its result and keeps nothing; a deformation keeps the display
// turn it drew with only once drawn.
TEST_F(OutOfMemory, ATestOrADeformationThatRunsOutOfMemoryChangesNothing) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
    auto program_state = [&] { return state_text(state()); };
    auto pair_turned = [&] {
        act_with_file("LoadData1", "g1.txt");
        act_with_file("LoadData2", "g2.txt");
        type(tags::RefAngleBox, "90");
        tick(tags::DeFormat, 3);  // landmark vectors
        tick(tags::SuperBox, 3);  // Procrustes: the turn of the reference angle
    };
    kit::testing::expect_each_action_changes_nothing(
        {
            {"HotT2", nullptr, "There is not enough memory to compute Hotelling's T-square."},
            {"Show12", nullptr, "There is not enough memory to show the deformation from group 1 to group 2."},
        },
        [&](const kit::testing::ActionCase&) { pair_turned(); }, [&](const std::string& a) { act(a); }, program_state);
}

// Each export of the Procrustes view of two groups, at each of its allocations in turn: the
// window keeps its view and says that memory ran out, and the next export
// works.
class ExportOutOfMemory : public PallumetTest {
protected:
    using Export = kit::testing::ExportChecks::Export;
    void expect_survives(Export kind) {
        const kit::testing::ExportChecks checks{pallumet::definition().figure_tools, work_};
        checks.expect_export_survives_running_out_of_memory(kind, [&] {
            load_pair();
            act("ShowProcrustes");
        });
    }
};

TEST_F(ExportOutOfMemory, TheClipboardCopy) { expect_survives(Export::Clipboard); }
TEST_F(ExportOutOfMemory, TheEpsExport) { expect_survives(Export::Eps); }

}  // namespace
