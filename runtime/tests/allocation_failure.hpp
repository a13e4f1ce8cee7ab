#pragma once
// A test seam for running out of memory. FailingAllocation fails the n-th
// allocation the test's thread makes after it is armed, and lets every other
// one through: malloc, calloc, realloc and the aligned forms, so Eigen's
// std::malloc and operator new (which calls malloc) alike. Other threads are
// not counted, so a count is the same on every run.
//
// A test binary has the seam when it links the object library
// shapes_allocation_failure: it replaces the C library's allocation
// functions for the whole binary (and calls the C library's own). It cannot
// sit beside a sanitizer's allocator: there allocation_failures_work() is
// false and such tests skip.
#include <gtest/gtest.h>

#include <cstddef>

namespace rt_test {

bool allocation_failures_work();

class FailingAllocation {
public:
    explicit FailingAllocation(std::size_t n);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    // Whether the n-th allocation came, and failed.
    bool failed() const;
};

// For n = 1, 2, ...: before() (not armed), then action() with the n-th
// allocation failing; after(n) when it did fail. Ends at the first run
// that did not come to its n-th allocation (or at a test failure), and gives
// the number of runs that failed.
template <class Before, class Action, class After>
std::size_t fail_each_allocation(Before&& before, Action&& action, After&& after) {
    for (std::size_t n = 1;; ++n) {
        before();
        bool failed = false;
        {
            FailingAllocation fail(n);
            action();
            failed = fail.failed();
        }
        if (!failed) return n - 1;
        after(n);
        if (::testing::Test::HasFailure()) return n;
    }
}

}  // namespace rt_test
