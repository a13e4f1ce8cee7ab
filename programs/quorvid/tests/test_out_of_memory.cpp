// Memory running out in a load, a view, the rescaling or a choice of the
// mean form, at each allocation in turn: the window and the state stay as
// they were, a message box says so, and the next load works.
#include <fstream>

#include "programs/common/testing/export_checks.hpp"
#include "programs/common/testing/out_of_memory.hpp"
#include "quorvid_fixture.hpp"

namespace {

using kit::testing::exact;
using OutOfMemory = QuorvidTest;

std::string state_text(const quorvid::State& s) {
    return exact(s.data) + exact(s.rdata) + exact(s.dlabels) + exact(s.landmark) + exact(s.nspecimen) + exact(s.sdata) +
           exact(s.meantype) + exact(s.nmean) + exact(s.outformat) + exact(s.USERFORM) + exact(s.userformactive) +
           exact(s.ruler_labels) + exact(s.ruler_pending);
}

TEST_F(OutOfMemory, ALoadOrAViewThatRunsOutOfMemoryChangesNothing) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
    // Another landmark data file of 3 landmarks and a size.
    std::ofstream(work_ / "other.txt") << "0 0 3 0 1 2 3.1\n0 0 2 0 1 1 2.2\n1 1 4 1 2 3 3.3\n";
    auto load_first = [&] { act_with_file("LoadBCXY", "bcxy.txt"); };
    auto program_state = [&] { return state_text(state()); };

    const std::set<std::string> load_said =
        kit::testing::expect_running_out_of_memory_changes_nothing({[&] {
                                                                        load_first();
                                                                        fe().queue_file((work_ / "other.txt").string());
                                                                    },
                                                                    [&] { act("LoadBCXY"); }, program_state});
    kit::testing::expect_load_names_its_file(load_said, "There is not enough memory to load other.txt.",
                                             "load a landmark data file");
    EXPECT_NE(text(tags::FileBox).find("other.txt"), std::string::npos);

    const std::set<std::string> view_said = kit::testing::expect_running_out_of_memory_changes_nothing(
        {load_first, [&] { act("ShowProcrustes"); }, program_state});
    EXPECT_EQ(view_said, (std::set<std::string>{"There is not enough memory to show the Procrustes superimposition."}));
}

// The sample rescaled by its ruler and the mean form chosen are stored only
// once shown.
TEST_F(OutOfMemory, RescalingOrChoosingTheMeanThatRunsOutOfMemoryChangesNothing) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
    auto program_state = [&] { return state_text(state()); };
    // A sample rescaled by its ruler, its smallest specimens' mean in force.
    auto rescaled = [&](const kit::testing::ActionCase&) {
        act_with_file("LoadTPSRuler", "ruler.tps");
        type(tags::RulerBox, "10");
        act("Rescale");
        type(tags::RefNumber, "2");
        act("RefSmall");
        type(tags::RulerBox, "20");
        type(tags::RefNumber, "3");
    };
    kit::testing::expect_each_action_changes_nothing(
        {
            {"Rescale", nullptr, "There is not enough memory to rescale the sample by its ruler."},
            {"EnableSave", nullptr, "There is not enough memory to switch the saves on."},
            {"AllMean", nullptr, "There is not enough memory to use the mean of all specimens."},
            {"RefSmall", nullptr, "There is not enough memory to use the mean of the smallest specimens."},
            {"RefLarge", nullptr, "There is not enough memory to use the mean of the largest specimens."},
            {"UserMean", "user.txt", "There is not enough memory to load user.txt.", 0, "load a reference form"},
        },
        rescaled, [&](const std::string& a) { act(a); }, program_state);
}

// Every other kind of load names its file when memory runs out in it.
TEST_F(OutOfMemory, EveryLoadThatRunsOutOfMemoryNamesItsFile) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
    kit::testing::expect_each_action_changes_nothing(
        {
            {"LoadTPSScale", "scale.tps", "There is not enough memory to load scale.tps.", 0,
             "load a TPS file with its scale factors"},
            {"LoadTPSRuler", "ruler.tps", "There is not enough memory to load ruler.tps.", 0,
             "load a TPS file with a ruler"},
            {"LoadXYRaw", "raw_ruler.txt", "There is not enough memory to load raw_ruler.txt.", 0,
             "load a coordinate file with a ruler"},
            {"LoadXYNoCS", "raw.txt", "There is not enough memory to load raw.txt.", 0, "load a coordinate file"},
        },
        [&](const kit::testing::ActionCase&) { act_with_file("LoadBCXY", "bcxy.txt"); },
        [&](const std::string& a) { act(a); }, [&] { return state_text(state()); });
}

// Each export of a view of the example fish, at each of its allocations in
// turn: the window keeps its view and says that memory ran out, and the next
// export works.
class ExportOutOfMemory : public QuorvidTest {
protected:
    using Export = kit::testing::ExportChecks::Export;
    void expect_survives(Export kind) {
        const kit::testing::ExportChecks checks{quorvid::definition().figure_tools, work_, [&] { act("SaveImage"); }};
        checks.expect_export_survives_running_out_of_memory(kind, [&] {
            act_with_file("LoadTPS", (examples_folder() / "fish.tps").string());
            act("ShowProcrustes");
        });
    }
};

TEST_F(ExportOutOfMemory, TheClipboardCopy) { expect_survives(Export::Clipboard); }
TEST_F(ExportOutOfMemory, TheEpsExport) { expect_survives(Export::Eps); }
TEST_F(ExportOutOfMemory, TheTiffExport) { expect_survives(Export::Tiff); }

}  // namespace
