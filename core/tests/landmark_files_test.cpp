/*
 * Checks the reading of number files whose values are separated by blanks, tabs or commas. Each
 * parameterised case writes its bytes into a temporary folder and requires both read_number_file
 * and dload to return exactly the expected rows. Separate tests cover an empty file, a missing
 * file, and malformed files; for a malformed file, the error must name the file and the line and
 * must leave the file closed so that it can be removed.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "core/landmark_files.hpp"
#include "core/tests/test_support.hpp"
#include "runtime/error.hpp"

using core_test::near;
using core_test::rows;
using core_test::TempFolder;

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// One file's bytes and the matrix they must read as; name labels the instantiated test.
struct ReadCase {
    const char* name;
    std::string bytes;
    rt::Matrix expected;
};

class NumberFileReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(NumberFileReads, GivesTheRowsOfTheFile) {
    const ReadCase& c = GetParam();
    TempFolder dir;
    const auto path = dir.write("data.txt", c.bytes);
    const std::optional<rt::Matrix> x = core::read_number_file(path);
    ASSERT_TRUE(x.has_value());
    // A tolerance of 0 asks for the same values, with no allowance for rounding in the parser.
    EXPECT_TRUE(near(*x, c.expected, 0)) << c.name;
    EXPECT_TRUE(near(core::dload(path.string()), c.expected, 0)) << c.name;
}

// The name generator turns each case's name into the test's name, so names must stay unique and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, NumberFileReads,
    ::testing::Values(
        // Rows written with " \n " end in a one-blank line: it stops the reading.
        ReadCase{"blank_ended", "1 2 3 \n 4 5 6 \n ", rows({{1, 2, 3}, {4, 5, 6}})},
        ReadCase{"lf_ended", "1 2 3 \n4 5 6 \n", rows({{1, 2, 3}, {4, 5, 6}})},
        ReadCase{"crlf", "1 2 3 \r\n 4 5 6 \r\n \r\n", rows({{1, 2, 3}, {4, 5, 6}})},
        ReadCase{"cr_only", "1 2\r3 4\r", rows({{1, 2}, {3, 4}})},
        ReadCase{"empty_line_stops", "1\n2\n\n3\n", rows({{1}, {2}})},
        ReadCase{"crlf_empty_line_stops", "1\r\n2\r\n\r\n3\r\n", rows({{1}, {2}})},
        // The last line is read although it has no line end, even one character.
        ReadCase{"last_line_without_end", "1\n2\n3", rows({{1}, {2}, {3}})},
        ReadCase{"single_character", "7", rows({{7}})},
        ReadCase{"percent_ends_numbers", "0.5 -0.25 999  % PCA axis number 1\n", rows({{0.5, -0.25, 999}})},
        ReadCase{"tabs_and_commas", "1,2\t3\n4 ,5,\t6\n", rows({{1, 2, 3}, {4, 5, 6}})},
        ReadCase{"g_forms", "1e+10 -1.5e-05 .5 5. +3 1E2\n", rows({{1e10, -1.5e-5, 0.5, 5, 3, 100}})},
        ReadCase{"inf_nan_any_case", "Inf -inf NaN nan -INF\n", rows({{inf, -inf, nan, nan, -inf}})},
        ReadCase{"holds_minus_one", "-1\n", rows({{-1}})},
        ReadCase{"beyond_double_range", "1e400 -1e400 1e-400\n", rows({{inf, -inf, 0}})}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty file reads as a matrix with no elements, not as a failure to open.
TEST(NumberFile, AFileWithoutLinesGivesAnEmptyMatrix) {
    TempFolder dir;
    const std::optional<rt::Matrix> x = core::read_number_file(dir.write("empty.txt", ""));
    ASSERT_TRUE(x.has_value());
    EXPECT_EQ(x->size(), 0);
}

// dload reports a missing file as the 1x1 value -1, the same matrix that holds_minus_one reads
// from a real file, so only the empty optional of read_number_file tells the two apart.
TEST(NumberFile, CannotOpenIsToldApartFromAFileHoldingMinusOne) {
    TempFolder dir;
    const auto missing = dir.path() / "missing.txt";
    EXPECT_FALSE(core::read_number_file(missing).has_value());
    const rt::Matrix x = core::dload(missing.string());
    ASSERT_EQ(x.rows(), 1);
    ASSERT_EQ(x.cols(), 1);
    EXPECT_EQ(x(0, 0), -1);
}

struct BadCase {
    const char* name;
    std::string bytes;
    std::string expected_text;  // the message names the file and the line
};

class NumberFileErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(NumberFileErrors, NameTheFileAndTheLine) {
    const BadCase& c = GetParam();
    TempFolder dir;
    const auto path = dir.write("bad.txt", c.bytes);
    try {
        core::read_number_file(path);
        // FAIL() returns from the test body, so when no error is thrown the removal check below is
        // skipped.
        FAIL() << "no error for " << c.name;
    } catch (const rt::Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot read \"" + path.string() + "\", " + c.expected_text);
    }
    // The file was closed on the way out: it can be removed and rewritten.
    std::filesystem::remove(path);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Unlike an empty line, a line holding only a percent comment does not stop the reading: it counts
// as a row of 0 numbers and clashes with the first line's width.
INSTANTIATE_TEST_SUITE_P(
    Files, NumberFileErrors,
    ::testing::Values(
        BadCase{"ragged", "1 2 3 4 5 6 7\n1 2 3 4 5 6 7 8 9\n", "line 2: 9 numbers where line 1 has 7."},
        BadCase{"header_text", "x y cs\n1 2 3\n", "line 1: \"x\" is not a number."},
        BadCase{"word_in_row", "1 2\n3 four\n", "line 2: \"four\" is not a number."},
        BadCase{"expression", "1 2\n3 2*2\n", "line 2: \"2*2\" is not a number."},
        BadCase{"dangling_exponent", "1e\n", "line 1: \"1e\" is not a number."},
        BadCase{"hex", "0x10\n", "line 1: \"0x10\" is not a number."},
        BadCase{"comment_only_line", "1 2\n% note\n", "line 2: 0 numbers where line 1 has 2."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
