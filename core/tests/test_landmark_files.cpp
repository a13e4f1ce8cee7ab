/*
 * Checks reading of whitespace-separated number files. read_number_file returns an empty optional
 * when the file cannot be opened, while dload returns a 1-by-1 matrix holding -1. Trailing blanks
 * and a blank last line add no values.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/landmark_files.hpp"
#include "core/tests/test_support.hpp"

using core_test::near;
using core_test::rows;
using core_test::TempFolder;

namespace {

TEST(NumberFile, CannotOpenIsToldApartFromAFileHoldingMinusOne) {
    TempFolder dir;
    const auto missing = dir.path() / "missing.txt";
    EXPECT_FALSE(core::read_number_file(missing).has_value());
    const rt::Matrix x = core::dload(missing.string());
    ASSERT_EQ(x.rows(), 1);
    ASSERT_EQ(x.cols(), 1);
    EXPECT_EQ(x(0, 0), -1);
}

TEST(NumberFile, DloadGivesTheRowsTheReaderReads) {
    TempFolder dir;
    const auto path = dir.write("saved.txt", "1 2 3 \n 4 5 6 \n ");
    EXPECT_TRUE(near(core::dload(path.string()), rows({{1, 2, 3}, {4, 5, 6}}), 0));
}

}  // namespace
