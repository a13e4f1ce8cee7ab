// What the machine can still give: read from the system, within the limits
// set on the process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "runtime/memory.hpp"
#include "runtime/memory_available.hpp"
#include "runtime/parallel.hpp"
#include "runtime/tests/address_space.hpp"
#include "runtime/tests/sanitizers.hpp"

namespace {

TEST(MemoryAvailable, IsWhatTheSystemCanGiveWithinTheAddressSpaceLimit) {
    const auto available = rt::memory_available();
    ASSERT_TRUE(available.has_value());
    EXPECT_GT(*available, 0);

    // 100 MB more address space than the process has (once the allocator's
    // free memory is given back, which counts as room): no more than that
    // is available, whatever the machine holds.
    EXPECT_EXIT(
        {
            rt::give_back_free_memory();
            rt_test::limit_address_space(100e6);
            const auto a = rt::memory_available();
            std::_Exit(a && *a <= 100e6 + 1e6 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A program started under a limit of address space, before its loops'
// threads have started: the room it is told of is the room there is once
// they run (their stacks and allocator arenas hold address space for as
// long as the program runs), and they take a small share of the limit.
TEST(MemoryAvailableDeathTest, CountsWhatTheLoopsThreadsTakeBeforeTheyStart) {
    if (rt_test::under_sanitizer) GTEST_SKIP() << "a sanitizer needs more address space than the limit";
    if (rt::memory_available().value_or(0) < 2e9) GTEST_SKIP() << "the machine has less memory free than the limit";
    // A child started afresh, whose threads all start under the limit.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const double limit = rt_test::limit_address_space(1200e6);
            rt::apply_allocator_settings();  // as a program starts
            const double unused = limit - rt_test::status_bytes("VmSize");
            const auto room = rt::memory_available();
            // Every thread allocates, as a loop's blocks do.
            rt::parallel_for(4 * rt::worker_count(), 1, [](rt::Index begin, rt::Index) {
                std::vector<double> block(10000, static_cast<double>(begin));
                if (block.back() < 0) std::abort();
            });
            const double left = limit - rt_test::status_bytes("VmSize");
            const double threads_share = limit / 8 + rt::worker_count() * 2.1e6;
            std::fprintf(stderr, "unused %.1f MB, room %.1f MB, left after the loop %.1f MB\n", unused / 1e6,
                         room.value_or(-1) / 1e6, left / 1e6);
            std::_Exit(limit > 0 && room && *room <= left + 4e6 && *room >= unused - threads_share ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
