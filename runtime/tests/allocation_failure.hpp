#pragma once
// A test seam for running out of memory. FailingAllocation fails the n-th
// allocation the test's thread makes after it is armed, and lets every other
// one through: malloc, calloc, realloc and the aligned forms, so Eigen's
// std::malloc and operator new (which calls malloc) alike. Other threads are
// not counted, so a count is the same on every run; work spread over threads
// is counted on all of them with Counted::every_thread.
//
// A test binary has the seam when it links the object library
// shapes_allocation_failure: it replaces the C library's allocation
// functions for the whole binary (and calls the C library's own). It cannot
// sit beside a sanitizer's allocator: there allocation_failures_work() is
// false and such tests skip.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace rt_test {

bool allocation_failures_work();

// Whose allocations are counted.
enum class Counted {
    // The arming thread's alone.
    this_thread,
    // Every thread's, in the order they come: the same count on every run
    // where the other threads allocate nothing or in a fixed order with the
    // arming thread (a test can tell by comparing the two counts).
    every_thread,
};

class FailingAllocation {
public:
    // n = 0 fails none: the allocations are only counted.
    explicit FailingAllocation(std::size_t n, Counted counted = Counted::this_thread);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    // Whether the n-th allocation came, and failed.
    bool failed() const;
    // How many allocations were counted since it was armed.
    std::size_t count() const;
};

// How many allocations `work` makes, on any thread, from the code of the
// library whose file name begins with `library` ("libfontconfig"): each
// allocation's caller is looked up, so it is for one run, not a sweep.
// Allocations a library makes through the C library's own functions
// (strdup) are not counted as its.
std::size_t allocations_by(const std::string& library, const std::function<void()>& work);

// Allocations made while this code runs are never made to fail: an exported
// function by the name the dynamic linker knows ("cairo_stroke"), or a
// library by the start of its file name ("libfontconfig"). The allocation
// after a spared one fails in its place. For library code that does not
// survive a failed allocation and would end the test binary; {} spares none.
void spare_allocations_under(std::vector<std::string> code);

// The file name of the program or library whose code made the allocation
// that failed last ("libpixman-1.so.0"), empty when none failed or it cannot
// be told: for failures that a library swallows without a word.
std::string failed_allocation_library();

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
