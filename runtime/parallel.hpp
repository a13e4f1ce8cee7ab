#pragma once
// Work spread over the processor's cores for the heavy loops of an analysis.
#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "runtime/matrix.hpp"

namespace rt {

// Calls body(begin, end) for the blocks [0, grain), [grain, 2 grain), ... of
// [0, count), each block once, on worker_count() threads (the caller's
// included) while blocks are left; one thread takes them in order. The blocks depend on count and
// grain only, never on the number of threads, so a body whose results for
// an index depend only on that index gives the same results on any machine.
// A body must not touch state shared with other blocks (graphics objects,
// the console). An exception thrown by a body stops the loop: no block
// starts after it, and it leaves the call once every thread has ended its
// block. When several blocks throw, only the first by block order leaves
// (every block before it has run); the others' are dropped. With one block,
// or grain < 1 taken as 1, it runs in the caller; so does a loop started
// from a body or while another caller's loop runs.
void parallel_for(Index count, Index grain, const std::function<void(Index, Index)>& body);

// Starts the threads parallel_for runs on, which the first loop that needs
// them starts otherwise: so that the address space their stacks and
// allocator arenas take for as long as the program runs is counted before
// work is sized by what is left (memory_available).
void start_loop_threads();

// The number of threads parallel_for runs on at most, fixed when first
// asked: thread_count(usable_processors(), SHAPES_THREADS,
// address_space_limit()). A setting that
// thread_count ignores is named once on stderr (ignored_setting_text).
int worker_count();

// The processors the calling thread may run on (its affinity mask, as
// taskset sets it), at least 1.
int usable_processors();

// The threads for `processors` usable processors, at most 16 (past that the
// loops are limited by memory, not arithmetic); `setting` (the environment
// variable SHAPES_THREADS, null when unset), when it is a whole number from 1
// to 1024, chooses the count instead. Anything else in it is ignored. Under
// a limit of `address_space` bytes (address_space_limit, memory.hpp), where
// every thread's stack takes room the work could use: threads beyond the
// count by processors only while all their stacks take at most a sixteenth
// of it (17 threads from 513 MB up, 64 from 2,020 MB up), so that a count set
// for a large machine leaves the work the room a smaller count leaves; the
// count by processors is cut only where its stacks would take more than a
// quarter (8 threads below 57 MB).
int thread_count(int processors, const char* setting, std::optional<double> address_space = std::nullopt);

// What is said of a SHAPES_THREADS setting that thread_count ignores, the
// count used instead being `threads`; empty for a setting it takes (or none).
std::string ignored_setting_text(const char* setting, int threads);

// Starts a thread that runs entry(arg), as pthread_create does; false when it
// cannot be started (no memory for its stack, too many threads). The loops
// start their threads through one, so that tests can make the starts fail.
using ThreadStart = std::function<bool(pthread_t& thread, void* (*entry)(void*), void* arg)>;

// The stack of a thread that runs loop bodies. The system's default (the
// stack limit, often 8 MB) would make 1024 threads take 8 GB of address
// space. Bodies keep their data on the heap; Eigen's products put blocks of
// up to 128 kB on the stack, and every test passes with 512 kB.
constexpr std::size_t loop_thread_stack = std::size_t{2} << 20;

// The loops' own ThreadStart: a thread with a stack of loop_thread_stack bytes.
bool start_loop_thread(pthread_t& thread, void* (*entry)(void*), void* arg);

// Threads started once and kept, for parallel_for: starting and stopping the
// threads costs many times a short loop on kept ones, 4 ms against 0.18 ms on
// 8 threads (shapes_bench BM_ShortLoopOnThreadsStartedForIt and
// BM_ShortLoopOnKeptThreads, on an 8-core machine busy with other builds).
// One loop runs on a pool at a time; a loop started while another runs (from
// a body, or from a second caller thread) runs on its caller alone. The
// program has one, made at its first loop; tests make their own.
class WorkerPool {
public:
    // Starts `helpers` threads through `start`. A thread that cannot be
    // started (start returns false or throws) ends the starting, and half of
    // the threads started (rounded down) are stopped again to leave memory
    // for the work: the loops run on the threads there are, the caller's at
    // least. The first helpers, one for each allocator arena
    // (allocator_arenas), take their arenas before the others start.
    explicit WorkerPool(int helpers, const ThreadStart& start = start_loop_thread);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The helpers started, and the caller.
    int threads() const { return static_cast<int>(threads_.size()) + 1; }

    // parallel_for on this pool's threads.
    void parallel_for(Index count, Index grain, const std::function<void(Index, Index)>& body);

private:
    bool run(const std::function<void()>& job) noexcept;
    // Waits until every helper started has taken its allocator arena.
    void await_arenas() noexcept;
    // Stops `leaving` of the helpers (any of them) and joins them.
    void retire(std::size_t leaving) noexcept;
    static void* serve_thread(void* pool) noexcept;
    void serve() noexcept;

    std::mutex taken_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void()>* job_ = nullptr;
    std::uint64_t generation_ = 0;
    int pending_ = 0;
    bool stopping_ = false;
    std::size_t retiring_ = 0;    // helpers yet to stop for retire()
    std::size_t with_arena_ = 0;  // helpers that have taken their allocator arena
    std::vector<pthread_t> threads_;
    std::vector<pthread_t> retired_;  // the helpers retire() stopped, to join
};

}  // namespace rt
