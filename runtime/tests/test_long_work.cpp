#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "runtime/frontend.hpp"
#include "runtime/long_work.hpp"
#include "runtime/scripted_frontend.hpp"

namespace {

// A front end that records the reports and asks to stop at the first one
// when told to.
class ReportingFrontEnd : public rt::ScriptedFrontEnd {
public:
    explicit ReportingFrontEnd(bool stop_at_once, bool fail = false) : stop_at_once_(stop_at_once), fail_(fail) {}
    void work_started(const std::string& what, std::int64_t total) override {
        what_ = what;
        total_ = total;
    }
    bool work_progress(std::int64_t done) override {
        reports.push_back(done);
        if (fail_) throw std::runtime_error("front end failed");
        return stop_at_once_;
    }
    void work_ended() override { ended = true; }

    std::vector<std::int64_t> reports;
    bool ended = false;
    std::string what_;
    std::int64_t total_ = 0;

private:
    bool stop_at_once_, fail_;
};

class LongWork : public ::testing::Test {
protected:
    void install(bool stop_at_once, bool fail = false) {
        auto fe = std::make_unique<ReportingFrontEnd>(stop_at_once, fail);
        fe_ = fe.get();
        std::unique_ptr<rt::FrontEnd> replaced = rt::set_frontend(std::move(fe));
        if (!previous_) previous_ = std::move(replaced);
    }
    void TearDown() override {
        if (previous_) rt::set_frontend(std::move(previous_));
    }
    ReportingFrontEnd* fe_ = nullptr;
    std::unique_ptr<rt::FrontEnd> previous_;
};

// A loop of `n` blocks for each thread, so that with bodies that sleep each
// thread runs as long on any number of threads (reports come every 100 ms).
rt::Index blocks_for_each_thread(int n) { return n * static_cast<rt::Index>(rt::worker_count()); }

TEST(ProgressText, CountsWithThousandsSeparators) {
    EXPECT_EQ(rt::progress_text("Bootstrap F", 1200, 2500), "Bootstrap F: 1,200 of 2,500");
    EXPECT_EQ(rt::progress_text("Test", 0, 999), "Test: 0 of 999");
    EXPECT_EQ(rt::progress_text("Test", 1234567, 10000000), "Test: 1,234,567 of 10,000,000");
}

TEST_F(LongWork, RunsEveryIndexOnceAndReportsWhileItRuns) {
    install(false);
    const rt::Index count = blocks_for_each_thread(20);
    std::vector<std::atomic<int>> seen(static_cast<std::size_t>(count));
    rt::parallel_for_reporting("Loop", count, 1, [&](rt::Index begin, rt::Index end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (rt::Index i = begin; i < end; ++i) ++seen[static_cast<std::size_t>(i)];
    });
    for (auto& s : seen) EXPECT_EQ(s.load(), 1);
    EXPECT_EQ(fe_->what_, "Loop");
    EXPECT_EQ(fe_->total_, count);
    EXPECT_TRUE(fe_->ended);
    EXPECT_FALSE(fe_->reports.empty());
}

TEST_F(LongWork, StopsWhenTheFrontEndSaysSoAndThrowsWorkStopped) {
    install(true);
    const rt::Index many = blocks_for_each_thread(100);  // 500 ms for each thread
    std::atomic<int> blocks{0};
    EXPECT_THROW(rt::parallel_for_reporting("Loop", many, 1,
                                            [&](rt::Index, rt::Index) {
                                                ++blocks;
                                                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                            }),
                 rt::WorkStopped);
    EXPECT_LT(blocks.load(), many);
    EXPECT_TRUE(fe_->ended);
}

TEST_F(LongWork, AFailingBodyIsRethrownAndTheReportEnded) {
    install(false);
    EXPECT_THROW(rt::parallel_for_reporting("Loop", 10, 1,
                                            [&](rt::Index begin, rt::Index) {
                                                if (begin == 3) throw std::runtime_error("bad block");
                                            }),
                 std::runtime_error);
    EXPECT_TRUE(fe_->ended);
}

// An error of the front end's report stops the loop like the user's stop,
// and is what comes out: a failure is not passed off as a stop.
TEST_F(LongWork, AnErrorOfTheReportStopsTheLoopAndComesOut) {
    install(false, true);
    const rt::Index many = blocks_for_each_thread(100);  // 500 ms for each thread
    std::atomic<int> blocks{0};
    try {
        rt::parallel_for_reporting("Loop", many, 1, [&](rt::Index, rt::Index) {
            ++blocks;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "front end failed");
    }
    EXPECT_LT(blocks.load(), many);
    EXPECT_TRUE(fe_->ended);
}

// With no thread for the loop (its start fails or throws), the calling
// thread runs it: every index once, reported between the blocks the caller
// runs, still stopped by the front end, a body's error still passed on.
TEST_F(LongWork, ALoopWhoseThreadCannotStartRunsFromTheCaller) {
    const rt::ThreadStart refused = [](pthread_t&, void* (*)(void*), void*) { return false; };
    const rt::ThreadStart throwing = [](pthread_t&, void* (*)(void*), void*) -> bool { throw std::bad_alloc(); };
    for (const rt::ThreadStart* start : {&refused, &throwing}) {
        SCOPED_TRACE(start == &refused ? "refused" : "throwing");
        install(false);
        const rt::Index count = blocks_for_each_thread(20);
        std::vector<std::atomic<int>> seen(static_cast<std::size_t>(count));
        rt::detail::parallel_for_reporting(
            "Loop", count, 1,
            [&](rt::Index begin, rt::Index end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                for (rt::Index i = begin; i < end; ++i) ++seen[static_cast<std::size_t>(i)];
            },
            *start);
        for (auto& s : seen) EXPECT_EQ(s.load(), 1);
        EXPECT_EQ(fe_->total_, count);
        EXPECT_FALSE(fe_->reports.empty());
        EXPECT_TRUE(fe_->ended);

        install(true);
        const rt::Index many = blocks_for_each_thread(100);  // 500 ms for each thread
        std::atomic<int> blocks{0};
        EXPECT_THROW(rt::detail::parallel_for_reporting(
                         "Loop", many, 1,
                         [&](rt::Index, rt::Index) {
                             ++blocks;
                             std::this_thread::sleep_for(std::chrono::milliseconds(5));
                         },
                         *start),
                     rt::WorkStopped);
        EXPECT_LT(blocks.load(), many);
        EXPECT_TRUE(fe_->ended);

        install(false);
        EXPECT_THROW(rt::detail::parallel_for_reporting(
                         "Loop", 10, 1,
                         [](rt::Index begin, rt::Index) {
                             if (begin == 3) throw std::runtime_error("bad block");
                         },
                         *start),
                     std::runtime_error);
        EXPECT_TRUE(fe_->ended);
    }
}

// Work reported step by step: with no pause between reports, each step
// reports, the first one starting the work; with a pause longer than the
// work, work that started itself never tells the front end anything, and
// work started by its caller reports when the pause has passed. A stop asked
// at a report throws WorkStopped with the work's words; the front end hears
// of the end only of work it heard start.
TEST_F(LongWork, ReportedWorkStartsItselfOnceItHasLasted) {
    using std::chrono::hours;
    using std::chrono::milliseconds;
    struct Case {
        milliseconds pause;
        bool started_by_caller;
        std::vector<std::int64_t> reports;
    };
    for (const Case& c : {Case{milliseconds(0), false, {1, 2, 3}}, Case{milliseconds(0), true, {1, 2, 3}},
                          Case{hours(1), false, {}}, Case{hours(1), true, {}}}) {
        SCOPED_TRACE(std::to_string(c.pause.count()) + (c.started_by_caller ? " ms, started" : " ms"));
        install(false);
        {
            const rt::detail::ReportPauseForTests pause(c.pause);
            rt::ReportedWork work("Drawing", 3, "Drawing stopped.");
            if (c.started_by_caller) work.start();
            for (std::int64_t step = 1; step <= 3; ++step) work.progress(step);
        }
        EXPECT_EQ(fe_->reports, c.reports);
        EXPECT_EQ(fe_->what_, c.reports.empty() && !c.started_by_caller ? "" : "Drawing");
        EXPECT_EQ(fe_->ended, !c.reports.empty() || c.started_by_caller);
    }
    install(true);
    const rt::detail::ReportPauseForTests no_pause(milliseconds(0));
    try {
        rt::ReportedWork work("Drawing", 3, "Drawing stopped.");
        work.progress(1);
        FAIL() << "not stopped";
    } catch (const rt::WorkStopped& e) {
        EXPECT_STREQ(e.what(), "Drawing stopped.");
    }
    EXPECT_EQ(fe_->reports, std::vector<std::int64_t>{1});
    EXPECT_TRUE(fe_->ended);
}

}  // namespace
