// Under a limit of address space, as shared computers set (ulimit -v): the
// memory a load that ran out of it had taken is free for the next one.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "graphics/dispatch.hpp"
#include "programs/common/testing/address_space_test.hpp"
#include "programs/pallumet/program.hpp"
#include "programs/pallumet/tags.hpp"
#include "runtime/parallel.hpp"
#include "runtime/program_run.hpp"
#include "runtime/tests/address_space.hpp"

namespace {

using AddressSpaceLimit = kit::testing::AddressSpaceTest;

// In a program started in a fresh child under a limit of 120 MB more than
// the child holds: two loads of 200,000 specimens run out of memory, and
// then the address space they took is free again but for what the loops'
// threads they started hold (their stacks, and allocator arenas of at most
// an eighth of the limit) and a graphics chunk of 10 MB; a load of 30
// specimens works. The failed loads used to leave all but a few MB of the
// limit held, the threads' arenas most of it.
TEST_F(AddressSpaceLimit, ASmallLoadFollowsLargeLoadsThatRanOutOfMemory) {
    const std::string large = (work_ / "n200k.txt").string();
    {
        // One specimen of 12 landmarks and its scale, 200,000 times.
        const std::string row = "10 0 5 8.7 -5 8.7 -10 0 -5 -8.7 5 -8.7 12 1 6 9 -4 8 -11 1 -6 -8 4 -9 1\n";
        std::string rows;
        rows.reserve(row.size() * 200000);
        for (int i = 0; i < 200000; ++i) rows += row;
        std::ofstream(large, std::ios::binary) << rows;
    }
    EXPECT_EXIT(
        {
            const double limit = rt_test::limit_address_space(120e6);
            pallumet::Program program;
            double held = 0;
            std::string small_box;
            rt::run_headless(program.figure_module(), program.record(), [&] {
                const double before = rt_test::status_bytes("VmSize");
                for (int i = 0; i < 2; ++i) {
                    fe().queue_file(large);
                    rt::run_callback_text("Pallumetsw('LoadData1')", 0);
                }
                held = rt_test::status_bytes("VmSize") - before;
                fe().queue_file((examples_folder() / "group1.txt").string());
                rt::run_callback_text("Pallumetsw('LoadData1')", 0);
                small_box = text(pallumet::tags::FileBox1);
            });
            // What the user was told, and what was held, for the failure's message.
            for (const rt::ShownDialog& d : fe().shown())
                if (d.kind == "msgbox") std::fprintf(stderr, "%s\n", d.text.c_str());
            std::fprintf(stderr, "%s%s\nheld after the failed loads: %.1f MB of %.1f MB\n", console().c_str(),
                         small_box.c_str(), held / 1e6, limit / 1e6);
            const double threads_hold = limit / 8 + rt::worker_count() * 2.1e6;
            std::_Exit(held < threads_hold + 16e6 && small_box.find("group1.txt") != std::string::npos ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "^There is not enough memory to load n200k.txt.\nThere is not enough memory to load n200k.txt.\n");
}

}  // namespace
