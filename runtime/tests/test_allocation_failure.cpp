// The out-of-memory seam itself: a double free after a failed allocation
// must stop the test where it happens, or the tests of actions running out
// of memory could pass on a corrupted heap.
#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "runtime/matrix.hpp"
#include "runtime/tests/allocation_failure.hpp"

namespace {

// GCC sees the second free in Eigen's code as it is inlined here: the fault
// this test is for.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif

// Eigen's resize frees the old block before it allocates the new one and
// keeps the freed pointer when that allocation throws: the matrix's
// destructor then frees it a second time.
TEST(AllocationFailureDeathTest, StopsABlockFreedTwiceAfterAFailedAllocation) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
    EXPECT_DEATH(
        {
            rt_test::FailingAllocation fail(2);
            try {
                // A block the C library maps on its own, whose second free
                // it would not see as such.
                rt::Matrix m = rt::Matrix::Zero(300, 300);
                m.resize(400, 400);
            } catch (const std::bad_alloc&) {
            }
        },
        "freed twice");
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The forms the suite uses where a matrix changes size in an action that
// may run out of memory: each leaves the matrix whole when the allocation
// fails.
TEST(AllocationFailure, SafeResizesLeaveTheMatrixWholeWhenMemoryRunsOut) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
    const std::function<void(rt::Matrix&)> resizes[] = {
        [](rt::Matrix& m) { m = rt::Matrix(8, 8); },
        [](rt::Matrix& m) {
            m.resize(0, 0);
            m.resize(8, 8);
        },
    };
    for (const auto& resize : resizes) {
        rt::Matrix m = rt::Matrix::Constant(4, 4, 2.0);
        bool failed = false;
        {
            rt_test::FailingAllocation fail(1);
            try {
                resize(m);
            } catch (const std::bad_alloc&) {
                failed = true;
            }
        }
        EXPECT_TRUE(failed);
        EXPECT_TRUE(m.size() == 16 || m.size() == 0);
        if (m.size() == 16) {
            EXPECT_EQ(m.sum(), 32.0);
        }
    }
}

}  // namespace
