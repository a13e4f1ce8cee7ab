#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "runtime/memory.hpp"
#include "runtime/tests/address_space.hpp"
#include "runtime/tests/sanitizers.hpp"

namespace {

// A block holding a huge page starts on one, so that its huge pages are whole;
// a smaller block starts on a page.
TEST(MemoryPolicy, BlocksAreAlignedSoThatTheirPagesAreWhole) {
    struct Case {
        std::size_t bytes;
        bool huge;
        std::size_t alignment;
    };
    const std::size_t page = rt::page_size();
    ASSERT_EQ(page & (page - 1), 0u) << "a page size is a power of two";
    for (const Case& c :
         {Case{100, false, page}, Case{rt::kHugePage - 1, true, page}, Case{rt::kHugePage, false, rt::kHugePage},
          Case{3 * rt::kHugePage + 5, true, rt::kHugePage}}) {
        void* block = rt::page_block(c.bytes, c.huge);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % c.alignment, 0u) << c.bytes;
        std::memset(block, 1, c.bytes);  // every byte asked for is there
        std::free(block);
    }
}

// Only the pages wholly inside the range go back (they read as zeros); the
// pages it only touches keep what they hold.
TEST(MemoryPolicy, PagesGivenBackReadAsZerosAndTheirNeighboursAreKept) {
    const std::size_t page = rt::page_size();
    auto* block = static_cast<unsigned char*>(rt::page_block(4 * page, false));
    std::memset(block, 0xAB, 4 * page);
    rt::give_back_pages(block + 1, 3 * page);  // wholly inside: pages 1 and 2
    EXPECT_EQ(block[page - 1], 0xAB);
    for (std::size_t i = page; i < 3 * page; i += page / 4) EXPECT_EQ(block[i], 0) << i;
    EXPECT_EQ(block[3 * page], 0xAB);
    std::free(block);
}

// Under a limit of address space the arenas other than the program's own
// take at most an eighth of it (64 MB each), and never more than one for
// each thread.
TEST(MemoryPolicy, ArenasTakeASmallShareOfAnAddressSpaceLimit) {
    struct Case {
        int threads;
        std::optional<double> mb;
        int arenas;
    };
    for (const Case& c : {Case{8, std::nullopt, 9}, Case{8, 600, 2}, Case{8, 300, 1}, Case{8, 2048, 5},
                          Case{8, 4608, 9}, Case{1, 2048, 2}, Case{16, 8192, 17}}) {
        const std::optional<double> limit = c.mb ? std::optional<double>(*c.mb * (1 << 20)) : std::nullopt;
        EXPECT_EQ(rt::allocator_arenas(c.threads, limit), c.arenas) << c.threads << " threads, " << c.mb.value_or(0);
    }
}

// A block of `mb` MB written and freed behind a block that stays (as an
// action's results do), so that the heap keeps it; the block that stays.
void* free_behind_kept(double mb) {
    const auto bytes = static_cast<std::size_t>(mb * (1 << 20));
    // Through volatile pointers, so that the compiler keeps the writes and
    // the order of the calls.
    volatile char* volatile block = static_cast<char*>(std::malloc(bytes));
    for (std::size_t i = 0; i < bytes; i += 512) block[i] = 1;
    void* volatile kept = std::malloc(std::size_t{256} << 10);
    std::free(const_cast<char*>(block));
    return kept;
}

// Memory an action took and freed goes back to the system as it ends: after
// an action that failed, and after one that grew the resident memory by
// kGiveBackLeast and left kFreeKept or more free; less stays for the next.
// Whether each case went as it should.
bool freed_memory_goes_back_as_it_should() {
    rt::apply_allocator_settings();  // as a program starts
    struct Case {
        double mb;
        bool failed, given_back;
    };
    bool all_right = true;
    for (const Case& c : {Case{8, false, false}, Case{8, true, true}, Case{24, false, false}, Case{48, false, true}}) {
        rt::give_back_free_memory();
        void* kept_block = free_behind_kept(c.mb);
        const double before = rt_test::status_bytes("VmRSS");
        rt::give_back_after_action(c.failed);
        const double back = (before - rt_test::status_bytes("VmRSS")) / (1 << 20);
        if ((back > c.mb / 2) != c.given_back) {
            std::fprintf(stderr, "%g MB, failed %d: %g MB back\n", c.mb, int{c.failed}, back);
            all_right = false;
        }
        std::free(kept_block);
    }
    return all_right;
}

// The allocator's count of free memory includes pages given back before, so
// the cases run in a process of their own, on a heap no other test has used.
TEST(MemoryPolicy, FreedMemoryGoesBackAfterAFailedActionAndAfterLargeWork) {
    if (rt_test::under_sanitizer) GTEST_SKIP() << "a sanitizer's allocator keeps freed memory in its own way";
    const double least = rt::kGiveBackLeast / (1 << 20), kept = rt::kFreeKept / (1 << 20);
    ASSERT_TRUE(8 < least && least < 24 && 24 < kept && kept < 48);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(freed_memory_goes_back_as_it_should() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
