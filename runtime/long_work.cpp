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

// Tells the front end the work ended on every path out.
class WorkReport {
public:
    WorkReport(const std::string& what, std::int64_t total) { frontend().work_started(what, total); }
    ~WorkReport() { frontend().work_ended(); }
    WorkReport(const WorkReport&) = delete;
    WorkReport& operator=(const WorkReport&) = delete;
};

}  // namespace

std::string progress_text(const std::string& what, std::int64_t done, std::int64_t total) {
    return what + ": " + with_separators(done) + " of " + with_separators(total);
}

void parallel_for_reporting(const std::string& what, Index count, Index grain,
                            const std::function<void(Index, Index)>& body) {
    if (count <= 0) return;
    WorkReport report(what, count);
    std::atomic<bool> stop{false};
    std::atomic<Index> done{0};
    std::exception_ptr failure;
    std::mutex mutex;
    std::condition_variable finished_cv;
    bool finished = false;

    // The loop runs from a thread of its own, so that this thread (the
    // window's) is free to report and to hear a request to stop.
    std::thread runner([&] {
        try {
            parallel_for(count, grain, [&](Index begin, Index end) {
                if (stop.load(std::memory_order_relaxed)) return;
                body(begin, end);
                done.fetch_add(end - begin, std::memory_order_relaxed);
            });
        } catch (...) {
            failure = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            finished = true;
        }
        finished_cv.notify_one();
    });

    std::unique_lock<std::mutex> lock(mutex);
    while (!finished) {
        if (finished_cv.wait_for(lock, std::chrono::milliseconds(100), [&] { return finished; })) break;
        lock.unlock();
        bool asked_to_stop = false;
        try {
            asked_to_stop = frontend().work_progress(done.load(std::memory_order_relaxed));
        } catch (...) {
            asked_to_stop = true;
        }
        if (asked_to_stop) stop = true;
        lock.lock();
    }
    lock.unlock();
    runner.join();
    if (failure) std::rethrow_exception(failure);
    if (done.load() < count) throw WorkStopped(what + " stopped; nothing was changed.");
}

}  // namespace rt
