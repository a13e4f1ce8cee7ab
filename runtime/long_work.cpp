#include "runtime/long_work.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "runtime/frontend.hpp"
#include "runtime/parallel.hpp"

namespace rt {

WorkStopped::WorkStopped(const std::string& what) : std::runtime_error(what) {}

namespace {

std::string with_separators(std::int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    for (std::ptrdiff_t at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return n < 0 ? "-" + digits : digits;
}

constexpr std::chrono::milliseconds report_interval = ReportedWork::report_interval;

// A loop of long work: the blocks (skipped once a stop is asked), how many
// indices are done, what went wrong, and the reports to the front end.
class ReportedLoop {
public:
    ReportedLoop(Index count, Index grain, const std::function<void(Index, Index)>& body)
        : body_(body), count_(count), grain_(grain) {}

    // Runs the whole loop; with `reporting`, this thread also reports
    // between the blocks it runs itself.
    void run(bool reporting) noexcept {
        const std::thread::id reporter = std::this_thread::get_id();
        auto reported = std::chrono::steady_clock::now();
        try {
            parallel_for(count_, grain_, [&](Index begin, Index end) {
                if (stop_.load(std::memory_order_relaxed)) return;
                body_(begin, end);
                done_.fetch_add(end - begin, std::memory_order_relaxed);
                if (reporting && std::this_thread::get_id() == reporter &&
                    std::chrono::steady_clock::now() - reported >= report_interval) {
                    report();
                    reported = std::chrono::steady_clock::now();
                }
            });
        } catch (...) {
            failure_ = std::current_exception();
        }
    }

    // From the thread that started the loop. An error of the front end stops
    // the loop and is kept for the end.
    void report() noexcept {
        try {
            if (frontend().work_progress(done_.load(std::memory_order_relaxed))) stop_ = true;
        } catch (...) {
            if (!report_failure_) report_failure_ = std::current_exception();
            stop_ = true;
        }
    }

    // Once the loop has run: the body's error, the front end's, or the stop
    // (WorkStopped saying `stopped`).
    void finish(const std::string& stopped) const {
        if (failure_) std::rethrow_exception(failure_);
        if (report_failure_) std::rethrow_exception(report_failure_);
        if (done_.load() < count_) throw WorkStopped(stopped);
    }

private:
    const std::function<void(Index, Index)>& body_;
    const Index count_, grain_;
    std::atomic<bool> stop_{false};
    std::atomic<Index> done_{0};
    std::exception_ptr failure_, report_failure_;
};

// The loop run from a thread of its own, so that the thread that started it
// (the window's) is free to report and to hear a request to stop.
struct LoopThread {
    ReportedLoop& loop;
    std::mutex mutex{};
    std::condition_variable finished_cv{};
    bool finished = false;

    static void* run(void* self) noexcept {
        auto& t = *static_cast<LoopThread*>(self);
        t.loop.run(false);
        {
            std::lock_guard<std::mutex> lock(t.mutex);
            t.finished = true;
        }
        t.finished_cv.notify_one();
        return nullptr;
    }

    // Reports until the loop has ended. Throws nothing: the loop's thread
    // works on this caller's objects until it is joined.
    void report_until_finished(pthread_t thread) noexcept {
        {
            std::unique_lock<std::mutex> lock(mutex);
            while (!finished_cv.wait_for(lock, report_interval, [&] { return finished; })) {
                lock.unlock();
                loop.report();
                lock.lock();
            }
        }
        ::pthread_join(thread, nullptr);
    }
};

}  // namespace

namespace {
std::atomic<std::int64_t> report_pause_ms{ReportedWork::report_interval.count()};
}  // namespace

namespace detail {

std::chrono::milliseconds report_pause() {
    return std::chrono::milliseconds(report_pause_ms.load(std::memory_order_relaxed));
}

ReportPauseForTests::ReportPauseForTests(std::chrono::milliseconds pause) : before_(report_pause()) {
    report_pause_ms = pause.count();
}

ReportPauseForTests::~ReportPauseForTests() { report_pause_ms = before_.count(); }

}  // namespace detail

ReportedWork::ReportedWork(std::string what, std::int64_t total, std::string stopped)
    : what_(std::move(what)), stopped_(std::move(stopped)), total_(total), made_(std::chrono::steady_clock::now()) {}

ReportedWork::~ReportedWork() {
    if (!started_) return;
    try {
        frontend().work_ended();
    } catch (...) {
        // Nothing may leave a destructor, and the work has ended either way.
    }
}

void ReportedWork::start() {
    if (started_) return;
    frontend().work_started(what_, total_);
    started_ = true;
    reported_ = std::chrono::steady_clock::now();
}

void ReportedWork::progress(std::int64_t done) {
    const auto now = std::chrono::steady_clock::now();
    const auto pause = detail::report_pause();
    if (!started_) {
        if (now - made_ < pause) return;
        start();
    } else if (now - reported_ < pause) {
        return;
    }
    reported_ = now;
    if (frontend().work_progress(done)) throw WorkStopped(stopped_);
}

std::string progress_text(const std::string& what, std::int64_t done, std::int64_t total) {
    if (total <= 0) return what;
    return what + ": " + with_separators(done) + " of " + with_separators(total);
}

void parallel_for_reporting(const std::string& what, Index count, Index grain,
                            const std::function<void(Index, Index)>& body) {
    detail::parallel_for_reporting(what, count, grain, body, start_loop_thread);
}

namespace detail {

void parallel_for_reporting(const std::string& what, Index count, Index grain,
                            const std::function<void(Index, Index)>& body, const ThreadStart& start) {
    if (count <= 0) return;
    const std::string stopped = what + " stopped; nothing was changed.";
    // The loop's own thread reports (ReportedLoop::report), never throwing.
    ReportedWork report(what, count, stopped);
    report.start();
    ReportedLoop loop(count, grain, body);
    LoopThread loop_thread{loop};
    pthread_t thread;
    bool started = false;
    try {
        started = start(thread, &LoopThread::run, &loop_thread);
    } catch (...) {
        // A start that threw is one that failed.
    }
    // No thread for the loop (no memory for one): this thread runs it and
    // reports as far as it can, between its own blocks.
    if (started)
        loop_thread.report_until_finished(thread);
    else
        loop.run(true);
    loop.finish(stopped);
}

}  // namespace detail

}  // namespace rt
