#include "runtime/parallel.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace rt {

int worker_count() {
    const unsigned cores = std::thread::hardware_concurrency();
    // Past this, the loops here are limited by memory, not arithmetic.
    return static_cast<int>(std::clamp(cores, 1u, 16u));
}

void parallel_for(Index count, Index grain, const std::function<void(Index, Index)>& body) {
    if (count <= 0) return;
    grain = std::max<Index>(grain, 1);
    const Index blocks = (count + grain - 1) / grain;
    const int threads = static_cast<int>(std::min<Index>(blocks, worker_count()));
    if (threads <= 1) {
        body(0, count);
        return;
    }
    std::atomic<Index> next{0};
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(blocks));
    std::atomic<bool> failed{false};
    const auto work = [&] {
        for (Index b = next++; b < blocks && !failed.load(std::memory_order_relaxed); b = next++) {
            try {
                body(b * grain, std::min(count, (b + 1) * grain));
            } catch (...) {
                failures[static_cast<std::size_t>(b)] = std::current_exception();
                failed = true;
            }
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(threads - 1));
    try {
        for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    } catch (const std::system_error&) {
        // No thread to be had: the blocks left run here.
    }
    work();
    for (std::thread& t : pool) t.join();
    for (const std::exception_ptr& e : failures)
        if (e) std::rethrow_exception(e);
}

}  // namespace rt
