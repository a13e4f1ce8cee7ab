// Memory running out in a load, a view or an analysis, at each allocation in
// turn: the window and the state stay as they were, a message box says so,
// and the next load works.
#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "dorvane_fixture.hpp"
#include "programs/common/testing/export_checks.hpp"
#include "programs/common/testing/out_of_memory.hpp"
#include "runtime/program_run.hpp"

namespace {

using kit::testing::exact;
using OutOfMemory = DorvaneTest;

std::string state_text(const dorvane::State& s) {
    const auto& [DATA, GLIST, reference] = s.sample;
    const auto& [pwscores, Vmatrix, Dmatrix, percentexp, PCAScores, NumPCA] = s.analysis;
    const auto& [marker1x, marker1y, marker2x, marker2y, plotsign1, plotsign2, plot] = s.markers;
    const auto& settings = s.settings;
    return exact(DATA) + exact(GLIST) + exact(reference) + exact(pwscores) + exact(Vmatrix) + exact(Dmatrix) +
           exact(percentexp) + exact(PCAScores) + exact(NumPCA) + exact(marker1x) + exact(marker1y) + exact(marker2x) +
           exact(marker2y) + exact(plotsign1) + exact(plotsign2) + exact(plot) + exact(settings.ColorList) +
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
    kit::testing::expect_load_names_its_file(load_said, "There is not enough memory to load sample12.txt.",
                                             "load a landmark data file");
    EXPECT_NE(text(tags::FileBox).find("sample12.txt"), std::string::npos);

    const std::set<std::string> view_said = kit::testing::expect_running_out_of_memory_changes_nothing(
        {analysed, [&] { act("ShowProcrustes"); }, program_state});
    EXPECT_EQ(view_said, (std::set<std::string>{"There is not enough memory to show the Procrustes superimposition."}));

    kit::testing::expect_each_action_changes_nothing(
        {{"CodeLoad", "codes.txt", "There is not enough memory to load codes.txt.", 0, "load a group code table"}},
        [&](const kit::testing::ActionCase&) { analysed(); }, [&](const std::string& a) { act(a); }, program_state);
}

// The address space the process holds now, in bytes.
double address_space_used() {
    std::ifstream in("/proc/self/status");
    std::string key;
    double kb = 0;
    while (in >> key)
        if (key == "VmSize:" && in >> kb) return kb * 1024;
    return 0;
}

// A file whose numbers do not fit into the address space left, as a machine
// short of memory meets it: the reader runs out where it stores them, and
// the box names the file as every load that runs out of memory does, never
// as a file that cannot be read.
TEST_F(OutOfMemory, ASampleTooBigForTheMemoryLeftIsRefusedByName) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "a sanitizer's allocator keeps address space of its own";
    // A child started afresh, whose threads all start under the limit: a
    // forked one would lack the threads that read the file's blocks, and the
    // memory pools of threads started before would take what the limit
    // keeps from the reader.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    act_with_file("LoadData", "sample.txt");
    // 400,000 specimens of 3 landmarks: 5.6 MB of text, 22 MB of numbers.
    {
        std::string rows;
        for (int i = 0; i < 400000; ++i) rows += "1 2 3 4 5 6 7\n";
        std::ofstream(work_ / "n400k.txt", std::ios::binary) << rows;
    }
    const std::string before = state_text(state());
    EXPECT_EXIT(
        {
            // Memory the heap holds free would otherwise take the reader's
            // numbers whatever the limit.
            malloc_trim(0);
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(address_space_used() + 8e6);
            setrlimit(RLIMIT_AS, &limit);
            try {
                act_with_file("LoadData", (work_ / "n400k.txt").string());
            } catch (const rt::Error&) {
                // The action ends with the box's text as its error.
            }
            std::fprintf(stderr, "%s\n", last_dialog().text.c_str());
            std::_Exit(state_text(state()) == before ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^There is not enough memory to load n400k.txt.\n$");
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
            // The list is named while it is read and checked; the analysis
            // that follows says what it is.
            {"LoadGroupList", "groups.txt", "There is not enough memory to load groups.txt.", 0,
             "analyse the sample with its group list"},
            {"LoadReference", "ref.txt", "There is not enough memory to load ref.txt.", 0, "load a reference form"},
        },
        [&](const kit::testing::ActionCase&) { analyse(); }, [&](const std::string& a) { act(a); }, program_state);
}

// A start without the memory it needs, at each of its allocations in turn
// (the window built from its layout, its colour, handles and reference
// angle): a sentence on stderr, there being no window yet, and a failed
// status; never a bare error. A start that got round the failure opens the
// window.
TEST_F(OutOfMemory, AStartWithoutTheMemoryItNeedsSaysSoAndFails) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
    const std::string sentence = "There is not enough memory to start the program.\n";
    int status = 0;
    std::size_t said = 0;
    // The font library does not survive a failed allocation of its own (it
    // crashes, loading its configuration or matching a font): out of the
    // program's reach, so its allocations are left alone.
    rt_test::spare_allocations_under({"libfontconfig"});
    const std::size_t failed = rt_test::fail_each_allocation(
        [&] {
            rt::graphics().reset();
            console();
            ::testing::internal::CaptureStderr();
        },
        [&] { status = rt::run_headless(program_->figure_module(), program_->record(), {}); },
        [&](std::size_t n) {
            SCOPED_TRACE("allocation " + std::to_string(n));
            const std::string stderr_text = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(console(), "");
            if (status == 0) {
                EXPECT_EQ(stderr_text, "");
                EXPECT_EQ(rt::graphics().figures().size(), 1u);
                return;
            }
            EXPECT_EQ(status, 1);
            EXPECT_EQ(stderr_text, sentence);
            ++said;
        });
    ::testing::internal::GetCapturedStderr();  // the run that did not fail
    rt_test::spare_allocations_under({});
    EXPECT_GT(failed, 0u);
    EXPECT_GT(said, 0u);
}

// Each export of the Procrustes view of a sample, at each of its allocations in turn: the
// window keeps its view and says that memory ran out, and the next export
// works.
class ExportOutOfMemory : public DorvaneTest {
protected:
    using Export = kit::testing::ExportChecks::Export;
    void expect_survives(Export kind) {
        const kit::testing::ExportChecks checks{dorvane::definition().figure_tools, work_};
        checks.expect_export_survives_running_out_of_memory(kind, [&] {
            analyse();
            act("ShowProcrustes");
        });
    }
};

TEST_F(ExportOutOfMemory, TheClipboardCopy) { expect_survives(Export::Clipboard); }
TEST_F(ExportOutOfMemory, TheEpsExport) { expect_survives(Export::Eps); }

}  // namespace
