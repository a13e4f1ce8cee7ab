// Under a limit of address space, as shared computers set (ulimit -v): an
// analysis that runs on one thread runs on the default count of threads
// too, the threads' stacks and allocator arenas taking a small share of the
// limit.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "graphics/dispatch.hpp"
#include "programs/common/testing/address_space_test.hpp"
#include "programs/dorvane/program.hpp"
#include "runtime/parallel.hpp"
#include "runtime/program_run.hpp"
#include "runtime/tests/address_space.hpp"

namespace {

using AddressSpaceLimit = kit::testing::AddressSpaceTest;

// 40,006 specimens of 12 landmarks, loaded and analysed in a program started
// in a fresh child under a limit of 250 MB more than the child holds: on the
// default threads the arenas alone would have taken 450 MB, and the analysis was
// refused ("... more than this computer can give").
TEST_F(AddressSpaceLimit, AnAnalysisThatRunsOnOneThreadRunsOnTheDefaultThreads) {
    const std::string sample = (work_ / "n40k.txt").string();
    {
        // The 83 specimens of the examples' landmark file, over and over.
        const std::string rows = file_bytes(examples_folder() / "landmarks.txt");
        std::string many;
        for (int i = 0; i < 482; ++i) many += rows;
        std::ofstream(sample, std::ios::binary) << many;
    }
    for (const char* threads : {"1", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(threads ? threads : "default threads");
        EXPECT_EXIT(
            {
                if (threads)
                    ::setenv("SHAPES_THREADS", threads, 1);
                else
                    ::unsetenv("SHAPES_THREADS");
                rt_test::limit_address_space(250e6);
                dorvane::Program program;
                rt::Index analysed = 0;
                rt::run_headless(program.figure_module(), program.record(), [&] {
                    fe().queue_file(sample);
                    rt::run_callback_text("Dorvanesw('LoadData')", 0);
                    rt::run_callback_text("Dorvanesw('NoGroupList')", 0);
                    analysed = program.state.analysis.PCAScores.rows();
                });
                // What went wrong, for the failure's message.
                for (const rt::ShownDialog& d : fe().shown()) std::fprintf(stderr, "%s\n", d.text.c_str());
                std::fprintf(stderr, "%s%d threads\n", console().c_str(), rt::worker_count());
                const int by_default = rt::thread_count(rt::usable_processors(), nullptr);
                std::_Exit(analysed == 40006 && rt::worker_count() == (threads ? 1 : by_default) ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
