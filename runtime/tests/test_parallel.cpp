#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/long_work.hpp"
#include "runtime/memory.hpp"
#include "runtime/parallel.hpp"
#include "runtime/tests/sanitizers.hpp"
#include "runtime/tests/thread_checks.hpp"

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

// Every index of a loop once, and the first failure by block order passed on.
void expect_loops_work(rt::WorkerPool& pool) {
    std::vector<std::atomic<int>> seen(300);
    pool.parallel_for(300, 7, [&](rt::Index begin, rt::Index end) {
        for (rt::Index i = begin; i < end; ++i) ++seen[static_cast<std::size_t>(i)];
    });
    for (auto& s : seen) ASSERT_EQ(s.load(), 1);
    try {
        pool.parallel_for(40, 1, [](rt::Index begin, rt::Index) {
            if (begin == 6 || begin == 30) throw std::runtime_error("block " + std::to_string(begin));
        });
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "block 6");
    }
}

// Threads that cannot be started (no memory for their stacks, too many
// threads) mean fewer threads, never an error: half of those started are
// stopped again to leave memory for the work, and the loops run on those
// there are, the caller's at least.
TEST(WorkerPool, ThreadsThatCannotStartMeanFewerThreads) {
    struct Case {
        const char* name;
        int helpers, starts;  // the starts that succeed, then one fails
        bool throws;          // the failing start throws instead of answering false
        int threads;
    };
    const Case cases[] = {
        {"every start works", 5, 5, false, 6}, {"none starts", 5, 0, false, 1},
        {"the fifth fails", 5, 4, false, 3},   {"the fourth fails", 5, 3, false, 3},
        {"the third throws", 5, 2, true, 2},   {"the second fails", 5, 1, false, 2},
        {"the first throws", 5, 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        const rt::ThreadStart start = [&](pthread_t& thread, void* (*entry)(void*), void* arg) {
            ++asked;
            if (asked > c.starts) {
                if (c.throws) throw std::bad_alloc();
                return false;
            }
            return rt::start_loop_thread(thread, entry, arg);
        };
        rt::WorkerPool pool(c.helpers, start);
        EXPECT_EQ(pool.threads(), c.threads);
        EXPECT_EQ(asked, std::min(c.starts + 1, c.helpers));  // no start after a failed one
        expect_loops_work(pool);
    }
}

// An error in one block on a helper while others run: no block starts after
// it, every thread has ended its block when it leaves, it is the one error
// that leaves, and the pool's next loop works.
TEST(WorkerPool, AFailureOnAHelperStopsTheLoopAndLeavesAfterEveryThread) {
    rt::WorkerPool pool(3);
    ASSERT_EQ(pool.threads(), 4);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> started{0}, running{0};
    std::atomic<bool> helper_ran{false}, thrown{false}, others_ran_meanwhile{false};
    try {
        pool.parallel_for(400, 1, [&](rt::Index, rt::Index) {
            ++started;
            const rt_test::RunningBlock counted(running);
            if (std::this_thread::get_id() == caller) {
                // The caller leaves blocks to the helpers too.
                rt_test::wait_until([&] { return helper_ran.load(); });
            } else {
                helper_ran = true;
                if (!thrown.exchange(true)) {
                    others_ran_meanwhile = rt_test::wait_until([&] { return running.load() >= 2; });
                    throw rt_test::InjectedOutOfMemory();
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        FAIL() << "no exception";
    } catch (const std::bad_alloc& e) {
        EXPECT_STREQ(e.what(), "injected");
    }
    EXPECT_TRUE(others_ran_meanwhile);
    EXPECT_EQ(running.load(), 0);
    const int after = started.load();
    EXPECT_LT(after, 400);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(started.load(), after);  // no block started after the call returned
    expect_loops_work(pool);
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

    // Under a limit of address space, where every stack takes room the work
    // could use: the count by processors kept unless its stacks would take
    // over a quarter, and a larger count set only while all the stacks take
    // at most a sixteenth (so 64 threads take no more room than 17 do under
    // 400 MB).
    struct Limited {
        int processors;
        const char* setting;
        double mb;
        int threads;
    };
    const Limited limited[] = {
        {8, nullptr, 100, 8},  {8, "17", 100, 8},   {8, "64", 100, 8},      {8, "1", 100, 1},
        {8, "17", 400, 13},    {8, "64", 400, 13},  {8, nullptr, 400, 8},   {8, "64", 2048, 64},
        {8, "1024", 2048, 64}, {8, nullptr, 40, 5}, {16, nullptr, 200, 16},
    };
    for (const Limited& c : limited)
        EXPECT_EQ(rt::thread_count(c.processors, c.setting, c.mb * (1 << 20)), c.threads)
            << c.processors << " processors, setting " << (c.setting ? c.setting : "unset") << ", " << c.mb << " MB";

    // What is said of a setting that is ignored: the setting, what it takes
    // and the count used instead; nothing of one that is taken.
    EXPECT_EQ(rt::ignored_setting_text(nullptr, 8), "");
    EXPECT_EQ(rt::ignored_setting_text("1024", 1024), "");
    EXPECT_EQ(
        rt::ignored_setting_text("0", 8),
        "SHAPES_THREADS=\"0\" is ignored: it takes a whole number from 1 to 1024. The analyses run on 8 threads.\n");
    EXPECT_EQ(
        rt::ignored_setting_text("", 1),
        "SHAPES_THREADS=\"\" is ignored: it takes a whole number from 1 to 1024. The analyses run on 1 thread.\n");
    EXPECT_EQ(rt::ignored_setting_text("4\tx\xff 12345678901234567890123456789012345678901234567890", 16),
              "SHAPES_THREADS=\"4\\x09x\\xFF 12345678901234567890123456789012345\"... is ignored: it takes a whole "
              "number from 1 to 1024. The analyses run on 16 threads.\n");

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

// A setting that is ignored is named once, on stderr, however often the
// count is asked for and from whichever thread.
TEST(ThreadCountDeathTest, AnIgnoredSettingIsNamedOnceOnStderr) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("SHAPES_THREADS", "many", 1);
            std::thread first([] { rt::worker_count(); });
            first.join();
            rt::parallel_for(100, 1, [](rt::Index, rt::Index) {});
            std::exit(rt::worker_count() == rt::thread_count(rt::usable_processors(), nullptr) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "^SHAPES_THREADS=\"many\" is ignored: it takes a whole number from 1 to 1024\\. The analyses run on [0-9]+ "
        "threads?\\.\n$");
}

// Loop after loop on 1024 threads under a limit of 2,000 MB of address
// space, as a program started with SHAPES_THREADS=1024 runs its bootstraps:
// their stacks alone would take 2 GB, so fewer threads start, and every loop
// works and leaves room for an analysis's own matrices. The allocator's
// arenas hold 64 MB of address space each for good: unbounded, the threads
// made more of them loop after loop until they had taken all the room.
TEST(WorkerPoolDeathTest, LoopAfterLoopOn1024ThreadsLeavesRoomForTheWork) {
    if (rt_test::under_sanitizer) GTEST_SKIP() << "a sanitizer needs more address space than the limit";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int runs = 20;
    EXPECT_EXIT(
        {
            ::setenv("SHAPES_THREADS", "1024", 1);
            rt::apply_allocator_settings();  // as a program starts
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = rlim_t{2000} << 20;
            ::setrlimit(RLIMIT_AS, &limit);
            int worked = 0;
            try {
                for (; worked < runs; ++worked) {
                    rt::parallel_for_reporting("Replicates", 1000, 1, [](rt::Index begin, rt::Index) {
                        std::vector<double> replicate(1000, static_cast<double>(begin));
                        if (replicate.back() < 0) std::abort();
                    });
                    // Through a volatile pointer, so that the compiler keeps the allocation.
                    void* volatile room = std::malloc(std::size_t{256} << 20);
                    if (room == nullptr) break;
                    std::free(room);
                }
            } catch (const std::bad_alloc&) {
                // The runs that worked are counted.
            }
            std::_Exit(worked);
        },
        ::testing::ExitedWithCode(runs), "");
}

}  // namespace
