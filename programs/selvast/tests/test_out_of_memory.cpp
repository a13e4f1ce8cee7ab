// Memory running out in a load, a view or a measurement, at each allocation
// in turn: the window and the state stay as they were, a message box says
// so, and the next load works.
#include "programs/common/testing/export_checks.hpp"
#include "programs/common/testing/out_of_memory.hpp"
#include "selvast_fixture.hpp"

namespace {

using kit::testing::exact;
using OutOfMemory = SelvastTest;

TEST_F(OutOfMemory, ALoadOrAViewThatRunsOutOfMemoryChangesNothing) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
    auto program_state = [&] { return exact(state().data) + exact(state().tlengths) + exact(state().traddata); };
    // A sample with its protocol and lengths measured.
    auto measured = [&] {
        act_with_file("GetData", "sample.txt");
        act_with_file("GetLengths", "protocol.txt");
        act("CalcLengths");
    };

    const std::set<std::string> load_said =
        kit::testing::expect_running_out_of_memory_changes_nothing({[&] {
                                                                        measured();
                                                                        fe().queue_file("sample.tps");
                                                                    },
                                                                    [&] { act("GetTPSData"); }, program_state});
    kit::testing::expect_load_names_its_file(load_said, "There is not enough memory to load sample.tps.",
                                             "load a TPS file");
    EXPECT_NE(text(tags::DataBox).find("sample.tps"), std::string::npos);

    const std::set<std::string> view_said = kit::testing::expect_running_out_of_memory_changes_nothing(
        {measured, [&] { act("PlotProtocol"); }, program_state});
    EXPECT_EQ(view_said, (std::set<std::string>{"There is not enough memory to draw the length protocol."}));
}

// A new protocol and the lengths measured with it are stored only once
// shown: a protocol replacing another one drops the lengths measured before.
TEST_F(OutOfMemory, AMeasurementThatRunsOutOfMemoryChangesNothing) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
    auto program_state = [&] { return exact(state().data) + exact(state().tlengths) + exact(state().traddata); };
    auto measured = [&](const kit::testing::ActionCase&) {
        act_with_file("GetData", "sample.txt");
        act_with_file("GetLengths", "protocol.txt");
        act("CalcLengths");
    };
    kit::testing::expect_each_action_changes_nothing(
        {
            {"GetLengths", "protocol.txt", "There is not enough memory to load protocol.txt.", 0,
             "load a length protocol"},
            {"GetData", "sample.txt", "There is not enough memory to load sample.txt.", 0, "load a landmark data file"},
            {"CalcLengths", nullptr, "There is not enough memory to compute the lengths."},
        },
        measured, [&](const std::string& a) { act(a); }, program_state);
}

// Each export of a sample with its lengths, at each of its allocations in turn: the
// window keeps its view and says that memory ran out, and the next export
// works.
class ExportOutOfMemory : public SelvastTest {
protected:
    using Export = kit::testing::ExportChecks::Export;
    void expect_survives(Export kind) {
        const kit::testing::ExportChecks checks{selvast::definition().figure_tools, work_};
        checks.expect_export_survives_running_out_of_memory(kind, [&] {
            act_with_file("GetData", "sample.txt");
            act_with_file("GetLengths", "protocol.txt");
        });
    }
};

TEST_F(ExportOutOfMemory, TheClipboardCopy) { expect_survives(Export::Clipboard); }

}  // namespace
