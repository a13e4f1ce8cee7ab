#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/parallel.hpp"

namespace {

TEST(ParallelFor, RunsEveryIndexOnceInBlocksOfTheGrain) {
    struct Case {
        rt::Index count, grain;
    };
    for (const Case c : {Case{0, 4}, Case{1, 4}, Case{7, 0}, Case{1000, 7}, Case{4096, 64}, Case{5, 100}}) {
        std::vector<std::atomic<int>> seen(static_cast<std::size_t>(c.count));
        std::atomic<bool> bad_block{false};
        rt::parallel_for(c.count, c.grain, [&](rt::Index begin, rt::Index end) {
            const rt::Index grain = std::max<rt::Index>(c.grain, 1);
            const bool whole_run = begin == 0 && end == c.count;
            if (!whole_run && (begin % grain != 0 || (end - begin != grain && end != c.count))) bad_block = true;
            for (rt::Index i = begin; i < end; ++i) ++seen[static_cast<std::size_t>(i)];
        });
        for (auto& s : seen) ASSERT_EQ(s.load(), 1) << "count " << c.count << " grain " << c.grain;
        EXPECT_FALSE(bad_block) << "count " << c.count << " grain " << c.grain;
    }
}

TEST(ParallelFor, RethrowsTheFailureOfTheFirstFailingBlock) {
    // Blocks 3 and 9 fail; every block before 3 has run, whatever the threads did.
    std::vector<std::atomic<int>> ran(20);
    try {
        rt::parallel_for(20, 1, [&](rt::Index begin, rt::Index) {
            ++ran[static_cast<std::size_t>(begin)];
            if (begin == 3 || begin == 9) throw std::runtime_error("block " + std::to_string(begin));
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "block 3");
    }
    for (int b = 0; b <= 3; ++b) EXPECT_EQ(ran[static_cast<std::size_t>(b)].load(), 1);
}

TEST(ParallelFor, LoopsInsideLoopsAndSideBySideRunEveryIndexOnce) {
    std::vector<std::atomic<int>> seen(64 * 64);
    const auto nested = [&] {
        rt::parallel_for(64, 4, [&](rt::Index begin, rt::Index end) {
            for (rt::Index i = begin; i < end; ++i)
                rt::parallel_for(64, 8, [&](rt::Index b, rt::Index e) {
                    for (rt::Index j = b; j < e; ++j) ++seen[static_cast<std::size_t>(i * 64 + j)];
                });
        });
    };
    std::thread other(nested);
    nested();
    other.join();
    for (auto& s : seen) ASSERT_EQ(s.load(), 2);
}

}  // namespace
