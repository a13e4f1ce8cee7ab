#pragma once
// A program's test under a limit of address space, as shared computers set
// (ulimit -v): the test runs its program in a child started afresh
// (EXPECT_EXIT in the "threadsafe" style), so the threads the child starts
// all start under the limit it sets (rt_test::limit_address_space). Skipped
// under a sanitizer, which needs more address space than any such limit.
// Header only, for a program's tests/ (it builds on program_test.hpp).
#include <gtest/gtest.h>

#include "programs/common/testing/program_test.hpp"
#include "runtime/tests/address_space.hpp"
#include "runtime/tests/sanitizers.hpp"

namespace kit::testing {

class AddressSpaceTest : public HeadlessTest {
public:
    void SetUp() override {
        HeadlessTest::SetUp();
        if (rt_test::under_sanitizer) GTEST_SKIP() << "a sanitizer needs more address space than the limit";
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

}  // namespace kit::testing
