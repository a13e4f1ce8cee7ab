#pragma once
// Helpers of the tests of loops on several threads: a bounded wait, a count
// of the blocks running, and a failure to inject into one of them.
#include <atomic>
#include <chrono>
#include <new>
#include <thread>

namespace rt_test {

// Waits until `done` says so, for at most ten seconds (a machine under load
// may leave a thread unscheduled for a while); true when it did.
template <class Done>
bool wait_until(Done done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Counts a block in `running` while it is in scope, on every path out.
class RunningBlock {
public:
    explicit RunningBlock(std::atomic<int>& running) : running_(running) { ++running_; }
    ~RunningBlock() { --running_; }
    RunningBlock(const RunningBlock&) = delete;
    RunningBlock& operator=(const RunningBlock&) = delete;

private:
    std::atomic<int>& running_;
};

// Running out of memory thrown by a test, told apart by its text.
struct InjectedOutOfMemory : std::bad_alloc {
    const char* what() const noexcept override { return "injected"; }
};

}  // namespace rt_test
