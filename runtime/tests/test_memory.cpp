#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/memory.hpp"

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

}  // namespace
