#include "runtime/parallel.hpp"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <string_view>
#include <thread>
#include <utility>

#include "runtime/memory.hpp"
#include "runtime/text.hpp"

namespace rt {

namespace {

// Set on the pool's threads, and on a caller while its loop runs.
thread_local bool inside_loop = false;

constexpr int most_by_default = 16;
constexpr int most_asked = 1024;

// The count a setting asks for, or 0 when it asks for none that is taken.
int asked_count(const char* setting) {
    if (setting == nullptr) return 0;
    const std::string_view text(setting);
    int asked = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), asked);
    if (error == std::errc() && end == text.data() + text.size() && asked >= 1 && asked <= most_asked) return asked;
    return 0;
}

// One loop on the threads of a pool: the blocks handed out in order, and the
// error of the first block that failed.
class Loop {
public:
    Loop(Index count, Index grain, const std::function<void(Index, Index)>& body)
        : body_(body), count_(count), grain_(grain), blocks_((count + grain - 1) / grain) {}

    // Runs blocks until none is left or one has failed. Every block before a
    // failed one has been handed out (they go in order), so the first failure
    // by block order is among those that ran whatever the threads did.
    void work() noexcept {
        for (Index b = next_++; b < blocks_ && !failed_.load(std::memory_order_relaxed); b = next_++) {
            try {
                body_(b * grain_, std::min(count_, (b + 1) * grain_));
            } catch (...) {
                fail(b);
            }
        }
    }

    // Once every thread has left work().
    void rethrow_failure() {
        if (failure_) std::rethrow_exception(failure_);
        // The runtime made no object of the error (a foreign exception).
        if (failed_.load()) throw std::bad_exception();
    }

private:
    // Called from a handler. Only the first failure by block order is kept:
    // the others' exceptions are freed at once, which matters when every
    // thread runs out of memory together.
    void fail(Index b) noexcept {
        std::exception_ptr e = std::current_exception();
        failed_.store(true);
        std::lock_guard<std::mutex> lock(mutex_);
        if (b < failed_block_) {
            failed_block_ = b;
            failure_ = std::move(e);
        }
    }

    const std::function<void(Index, Index)>& body_;
    const Index count_, grain_, blocks_;
    std::atomic<Index> next_{0};
    std::atomic<bool> failed_{false};
    std::mutex mutex_;
    Index failed_block_ = std::numeric_limits<Index>::max();
    std::exception_ptr failure_;
};

WorkerPool& worker_pool() {
    static WorkerPool pool(worker_count() - 1);
    return pool;
}

// Runs a loop of one block (or none) in the caller; false for a longer loop.
// One thread still takes a longer loop block by block: the blocks are the
// same on every machine, and a long loop can be stopped between them.
bool ran_as_one_block(Index count, Index grain, const std::function<void(Index, Index)>& body) {
    if (count > std::max<Index>(grain, 1)) return false;
    if (count > 0) body(0, count);
    return true;
}

}  // namespace

bool start_loop_thread(pthread_t& thread, void* (*entry)(void*), void* arg) {
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) return false;
    const bool started = ::pthread_attr_setstacksize(&attributes, loop_thread_stack) == 0 &&
                         ::pthread_create(&thread, &attributes, entry, arg) == 0;
    ::pthread_attr_destroy(&attributes);
    return started;
}

WorkerPool::WorkerPool(int helpers, const ThreadStart& start) {
    bool refused = false;
    // As many helpers as the allocator makes arenas take theirs before more
    // start: under a limit of address space, the arenas' share is then taken
    // before the stacks fill the rest, and the halving below leaves the room
    // it frees to the work. The later helpers share those arenas.
    const int arenas = allocator_arenas();
    try {
        threads_.reserve(static_cast<std::size_t>(std::max(helpers, 0)));
        retired_.reserve(threads_.capacity());
        for (int t = 0; t < helpers && !refused; ++t) {
            pthread_t thread;
            refused = !start(thread, &WorkerPool::serve_thread, this);
            if (!refused) {
                threads_.push_back(thread);  // reserved: cannot throw
                if (t + 1 == arenas) await_arenas();
            }
        }
    } catch (...) {
        refused = true;  // a start that threw is one that failed
    }
    // The system had no room for another thread, which most often means that
    // memory ran out on the stacks: half of the threads are stopped again,
    // so that the loops have memory to work in.
    if (refused) retire(threads_.size() / 2);
}

void WorkerPool::await_arenas() noexcept {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return with_arena_ >= threads_.size(); });
}

void WorkerPool::retire(std::size_t leaving) noexcept {
    if (leaving == 0) return;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        retiring_ = leaving;
        wake_.notify_all();
        done_.wait(lock, [&] { return retired_.size() == leaving; });
    }
    for (const pthread_t gone : retired_) {
        ::pthread_join(gone, nullptr);
        threads_.erase(
            std::find_if(threads_.begin(), threads_.end(), [&](pthread_t t) { return ::pthread_equal(t, gone) != 0; }));
    }
    retired_.clear();
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (const pthread_t thread : threads_) ::pthread_join(thread, nullptr);
}

void WorkerPool::parallel_for(Index count, Index grain, const std::function<void(Index, Index)>& body) {
    if (ran_as_one_block(count, grain, body)) return;
    Loop loop(count, std::max<Index>(grain, 1), body);
    const std::function<void()> work = [&loop] { loop.work(); };
    if (!run(work)) work();
    loop.rethrow_failure();
}

// Runs job on every helper and on the caller; returns once every helper has
// finished it. False when the pool is taken by another loop. The job throws
// nothing, so no helper can outlive the call.
bool WorkerPool::run(const std::function<void()>& job) noexcept {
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

void* WorkerPool::serve_thread(void* pool) noexcept {
    static_cast<WorkerPool*>(pool)->serve();
    return nullptr;
}

void WorkerPool::serve() noexcept {
    inside_loop = true;
    take_allocator_arena();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++with_arena_;
    }
    done_.notify_all();
    std::uint64_t seen = 0;
    for (;;) {
        const std::function<void()>* job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || retiring_ > 0 || generation_ != seen; });
            if (stopping_) return;
            if (retiring_ > 0) {
                --retiring_;
                retired_.push_back(::pthread_self());  // reserved: cannot throw
                done_.notify_all();
                return;
            }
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

int usable_processors() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (::sched_getaffinity(0, sizeof(mask), &mask) != 0)
        return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    return std::max(1, CPU_COUNT(&mask));
}

int thread_count(int processors, const char* setting, std::optional<double> address_space) {
    const int by_processors = std::clamp(processors, 1, most_by_default);
    const int asked = asked_count(setting);
    const int count = asked > 0 ? asked : by_processors;
    if (!address_space) return count;
    // Each thread's stack and its guard page, in the address space's share.
    const auto threads_within = [&](double share) {
        return static_cast<int>(std::min<double>(
            most_asked, 1 + std::floor(*address_space * share / static_cast<double>(loop_thread_stack + page_size()))));
    };
    return std::min(count, std::max(threads_within(1.0 / 16), std::min(by_processors, threads_within(1.0 / 4))));
}

std::string ignored_setting_text(const char* setting, int threads) {
    if (setting == nullptr || asked_count(setting) > 0) return {};
    return "SHAPES_THREADS=" + quoted_excerpt(setting) + " is ignored: it takes a whole number from 1 to " +
           std::to_string(most_asked) + ". The analyses run on " + std::to_string(threads) +
           (threads == 1 ? " thread.\n" : " threads.\n");
}

int worker_count() {
    // Fixed on whichever thread asks first (a loop's worker too), where the
    // console may not be written: the word on an ignored setting goes to
    // stderr, which a user who started the program from a terminal sees.
    static const int count = [] {
        const char* setting = std::getenv("SHAPES_THREADS");
        const int threads = thread_count(usable_processors(), setting, address_space_limit());
        const std::string ignored = ignored_setting_text(setting, threads);
        if (!ignored.empty()) std::fputs(ignored.c_str(), stderr);
        return threads;
    }();
    return count;
}

void start_loop_threads() { worker_pool(); }

void parallel_for(Index count, Index grain, const std::function<void(Index, Index)>& body) {
    // The pool is started by the first loop that needs it.
    if (!ran_as_one_block(count, grain, body)) worker_pool().parallel_for(count, grain, body);
}

}  // namespace rt
