#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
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
    explicit ReportingFrontEnd(bool stop_at_once) : stop_at_once_(stop_at_once) {}
    void work_started(const std::string& what, std::int64_t total) override {
        what_ = what;
        total_ = total;
    }
    bool work_progress(std::int64_t done) override {
        reports.push_back(done);
        return stop_at_once_;
    }
    void work_ended() override { ended = true; }

    std::vector<std::int64_t> reports;
    bool ended = false;
    std::string what_;
    std::int64_t total_ = 0;

private:
    bool stop_at_once_;
};

class LongWork : public ::testing::Test {
protected:
    void install(bool stop_at_once) {
        auto fe = std::make_unique<ReportingFrontEnd>(stop_at_once);
        fe_ = fe.get();
        previous_ = rt::set_frontend(std::move(fe));
    }
    void TearDown() override {
        if (previous_) rt::set_frontend(std::move(previous_));
    }
    ReportingFrontEnd* fe_ = nullptr;
    std::unique_ptr<rt::FrontEnd> previous_;
};

TEST(ProgressText, CountsWithThousandsSeparators) {
    EXPECT_EQ(rt::progress_text("Bootstrap F", 1200, 2500), "Bootstrap F: 1,200 of 2,500");
    EXPECT_EQ(rt::progress_text("Test", 0, 999), "Test: 0 of 999");
    EXPECT_EQ(rt::progress_text("Test", 1234567, 10000000), "Test: 1,234,567 of 10,000,000");
}

TEST_F(LongWork, RunsEveryIndexOnceAndReportsWhileItRuns) {
    install(false);
    std::vector<std::atomic<int>> seen(256);
    rt::parallel_for_reporting("Loop", 256, 1, [&](rt::Index begin, rt::Index end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (rt::Index i = begin; i < end; ++i) ++seen[static_cast<std::size_t>(i)];
    });
    for (auto& s : seen) EXPECT_EQ(s.load(), 1);
    EXPECT_EQ(fe_->what_, "Loop");
    EXPECT_EQ(fe_->total_, 256);
    EXPECT_TRUE(fe_->ended);
    EXPECT_FALSE(fe_->reports.empty());  // 256 blocks of 10 ms on at most 16 threads take over 100 ms
}

TEST_F(LongWork, StopsWhenTheFrontEndSaysSoAndThrowsWorkStopped) {
    install(true);
    std::atomic<int> blocks{0};
    EXPECT_THROW(rt::parallel_for_reporting("Loop", 1000, 1,
                                            [&](rt::Index, rt::Index) {
                                                ++blocks;
                                                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                            }),
                 rt::WorkStopped);
    EXPECT_LT(blocks.load(), 1000);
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

}  // namespace
