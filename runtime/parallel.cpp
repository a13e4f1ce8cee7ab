#include "runtime/parallel.hpp"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace rt {

namespace {

// Set on the pool's threads, and on a caller while its loop runs.
thread_local bool inside_loop = false;

// Threads started once and kept: starting threads for every loop costs more
// than a short loop on some machines (each new thread's stack and memory
// pool come as fresh pages). One loop runs on the pool at a time; a loop
// started while another runs (from a body, or from a second caller thread)
// runs on its caller alone.
class WorkerPool {
public:
    explicit WorkerPool(int helpers) {
        try {
            for (int t = 0; t < helpers; ++t) threads_.emplace_back([this] { serve(); });
        } catch (const std::system_error&) {
            // Fewer helpers than asked for: the loops run on those there are.
        }
    }
    ~WorkerPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs job on every helper and on the caller; returns once every helper
    // has finished it. False when the pool is taken by another loop.
    bool run(const std::function<void()>& job) {
        if (inside_loop || threads_.empty()) return false;
        std::unique_lock<std::mutex> taken(taken_, std::try_to_lock);
        if (!taken.owns_lock()) return false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = &job;
            pending_ = static_cast<int>(threads_.size());
            ++generation_;
        }
        wake_.notify_all();
        inside_loop = true;
        job();
        inside_loop = false;
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
        job_ = nullptr;
        return true;
    }

private:
    void serve() {
        inside_loop = true;
        std::uint64_t seen = 0;
        for (;;) {
            const std::function<void()>* job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
                if (stopping_) return;
                seen = generation_;
                job = job_;
            }
            (*job)();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                --pending_;
            }
            done_.notify_one();
        }
    }

    std::mutex taken_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void()>* job_ = nullptr;
    std::uint64_t generation_ = 0;
    int pending_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

WorkerPool& worker_pool() {
    static WorkerPool pool(worker_count() - 1);
    return pool;
}

}  // namespace

int usable_processors() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (::sched_getaffinity(0, sizeof(mask), &mask) != 0)
        return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    return std::max(1, CPU_COUNT(&mask));
}

int thread_count(int processors, const char* setting) {
    constexpr int most_by_default = 16;
    constexpr int most_asked = 1024;
    if (setting != nullptr) {
        const std::string_view text(setting);
        int asked = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), asked);
        if (error == std::errc() && end == text.data() + text.size() && asked >= 1 && asked <= most_asked) return asked;
    }
    return std::clamp(processors, 1, most_by_default);
}

int worker_count() {
    static const int count = thread_count(usable_processors(), std::getenv("SHAPES_THREADS"));
    return count;
}

void parallel_for(Index count, Index grain, const std::function<void(Index, Index)>& body) {
    if (count <= 0) return;
    grain = std::max<Index>(grain, 1);
    const Index blocks = (count + grain - 1) / grain;
    // One thread still takes the loop block by block: the blocks are the
    // same on every machine, and a long loop can be stopped between them.
    if (blocks <= 1) {
        body(0, count);
        return;
    }
    std::atomic<Index> next{0};
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(blocks));
    std::atomic<bool> failed{false};
    const std::function<void()> work = [&] {
        for (Index b = next++; b < blocks && !failed.load(std::memory_order_relaxed); b = next++) {
            try {
                body(b * grain, std::min(count, (b + 1) * grain));
            } catch (...) {
                failures[static_cast<std::size_t>(b)] = std::current_exception();
                failed = true;
            }
        }
    };
    if (!worker_pool().run(work)) work();
    for (const std::exception_ptr& e : failures)
        if (e) std::rethrow_exception(e);
}

}  // namespace rt
