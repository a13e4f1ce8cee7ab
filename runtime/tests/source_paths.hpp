#pragma once
// Where a test or benchmark finds the source tree and its folder's test
// data. The two functions are generated for each test target by CMake
// (shapes_source_paths): compile definitions holding the paths would make
// every file's compile command name the checkout, and no compile of one
// clone could then be reused from the cache for another.
namespace shapes_test {

const char* source_dir();
const char* test_data();

}  // namespace shapes_test

#define SHAPES_SOURCE_DIR (::shapes_test::source_dir())
#define SHAPES_TEST_DATA (::shapes_test::test_data())
