#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <cstdlib>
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

// The calling thread (and what it starts) may run on its first processor only.
void pin_to_one_processor() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    ASSERT_EQ(::sched_getaffinity(0, sizeof(mask), &mask), 0);
    int first = 0;
    while (!CPU_ISSET(first, &mask)) ++first;
    CPU_ZERO(&mask);
    CPU_SET(first, &mask);
    ASSERT_EQ(::sched_setaffinity(0, sizeof(mask), &mask), 0);
}

TEST(ThreadCount, FollowsTheUsableProcessorsUnlessTheSettingChoosesIt) {
    struct Case {
        int processors;
        const char* setting;
        int threads;
    };
    const Case cases[] = {
        {1, nullptr, 1},   {8, nullptr, 8}, {64, nullptr, 16}, {8, "3", 3},    {1, "40", 40},
        {8, "1024", 1024}, {8, "1025", 8},  {8, "0", 8},       {8, "-2", 8},   {8, "2.5", 8},
        {8, "", 8},        {8, " 4", 8},    {8, "4x", 8},      {8, "0x10", 8}, {8, "99999999999", 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt::thread_count(c.processors, c.setting), c.threads)
            << c.processors << " processors, setting " << (c.setting ? c.setting : "unset");

    int pinned = 0;
    std::thread t([&] {
        pin_to_one_processor();
        pinned = rt::usable_processors();
    });
    t.join();
    EXPECT_EQ(pinned, 1);
    EXPECT_GE(rt::usable_processors(), 1);
}

// A process started on one processor (taskset -c 0) runs its loops on one
// thread, still block by block; SHAPES_THREADS still chooses the count.
TEST(ThreadCountDeathTest, AProcessOnOneProcessorStartsOneThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            pin_to_one_processor();
            ::unsetenv("SHAPES_THREADS");
            int blocks = 0;
            rt::parallel_for(95, 10, [&](rt::Index, rt::Index) { ++blocks; });
            std::exit(rt::worker_count() == 1 ? blocks : -1);
        },
        ::testing::ExitedWithCode(10), "");
    EXPECT_EXIT(
        {
            pin_to_one_processor();
            ::setenv("SHAPES_THREADS", "3", 1);
            std::exit(rt::worker_count());
        },
        ::testing::ExitedWithCode(3), "");
}

}  // namespace
