#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "runtime/error.hpp"
#include "runtime/number_text_reader.hpp"
#include "runtime/tests/allocation_failure.hpp"
#include "runtime/tests/test_support.hpp"

using rt_test::near;
using rt_test::rows;
using rt_test::TempFolder;

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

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
    const std::optional<rt::Matrix> x = rt::read_number_file(path);
    ASSERT_TRUE(x.has_value());
    EXPECT_TRUE(near(*x, c.expected, 0)) << c.name;
}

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
        ReadCase{"beyond_double_range", "1e400 -1e400 1e-400\n", rows({{inf, -inf, 0}})},
        ReadCase{"byte_order_mark",
                 "\xEF\xBB\xBF"
                 "1 2\n3 4\n",
                 rows({{1, 2}, {3, 4}})},
        // A line holding only a comment is skipped, the first one too; it
        // neither ends the reading nor makes a row.
        ReadCase{"comment_lines", "% x y\n1 2\n  % between\n3 4\n%\n", rows({{1, 2}, {3, 4}})},
        ReadCase{"mark_then_comment", "\xEF\xBB\xBF% header\r\n1,2\r\n", rows({{1, 2}})},
        ReadCase{"single_commas_separate", ",1, 2 ,\t3,\n", rows({{1, 2, 3}})}),
    [](const auto& info) { return std::string(info.param.name); });

// The reading is cut into blocks and pieces at line ends; any cut, down to
// a piece per line and blocks of a byte, gives the same rows as a reading
// line by line.
const rt::NumberFileSplit kSmallSplits[] = {{1, 1},  {2, 1},  {5, 3},    {9, 1},
                                            {16, 7}, {64, 1}, {4096, 2}, {.line_by_line = true}};

TEST_P(NumberFileReads, GiveTheSameRowsInAnySplit) {
    const ReadCase& c = GetParam();
    TempFolder dir;
    const auto path = dir.write("data.txt", c.bytes);
    for (const rt::NumberFileSplit& split : kSmallSplits) {
        const std::optional<rt::Matrix> x = rt::read_number_file(path, split);
        ASSERT_TRUE(x.has_value());
        EXPECT_TRUE(near(*x, c.expected, 0))
            << c.name << " in blocks of " << split.block << ", pieces of " << split.piece;
    }
}

TEST(NumberFile, AFileWithoutLinesGivesAnEmptyMatrix) {
    TempFolder dir;
    const std::optional<rt::Matrix> x = rt::read_number_file(dir.write("empty.txt", ""));
    ASSERT_TRUE(x.has_value());
    EXPECT_EQ(x->size(), 0);
}

TEST(NumberFile, AFileThatCannotBeOpenedGivesNothing) {
    TempFolder dir;
    EXPECT_FALSE(rt::read_number_file(dir.path() / "missing.txt").has_value());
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
        rt::read_number_file(path);
        FAIL() << "no error for " << c.name;
    } catch (const rt::Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot read \"" + path.string() + "\", " + c.expected_text);
    }
    // The file was closed on the way out: it can be removed and rewritten.
    std::filesystem::remove(path);
    EXPECT_FALSE(std::filesystem::exists(path));
}

INSTANTIATE_TEST_SUITE_P(
    Files, NumberFileErrors,
    ::testing::Values(BadCase{"ragged", "1 2 3 4 5 6 7\n1 2 3 4 5 6 7 8 9\n", "line 2: 9 numbers where line 1 has 7."},
                      BadCase{"header_text", "x y cs\n1 2 3\n", "line 1: \"x\" is not a number."},
                      BadCase{"word_in_row", "1 2\n3 four\n", "line 2: \"four\" is not a number."},
                      BadCase{"expression", "1 2\n3 2*2\n", "line 2: \"2*2\" is not a number."},
                      BadCase{"dangling_exponent", "1e\n", "line 1: \"1e\" is not a number."},
                      BadCase{"hex", "0x10\n", "line 1: \"0x10\" is not a number."},
                      BadCase{"after_a_comment_line", "% x y\n1 2\n3\n", "line 3: 1 numbers where line 2 has 2."},
                      // Two commas with only blanks between: an empty field, never merged
                      // into one separator so that the columns shift.
                      BadCase{"empty_field", "1,2,3\n4,,6\n", "line 2: an empty field between two commas."},
                      BadCase{"blank_field", "1, \t,2\n", "line 1: an empty field between two commas."},
                      BadCase{"long_token_cut", "1 " + std::string(50, 'x') + "\n",
                              "line 1: \"" + std::string(40, 'x') + "\"... is not a number."},
                      BadCase{"bytes_shown_as_hex", "1\n\x01\xFFz\x7F\n",
                              "line 2: \"\\x01\\xFFz\\x7F\" is not a number."},
                      BadCase{"token_beyond_limit", std::string(5000, '1') + "\n",
                              "line 1: \"" + std::string(40, '1') + "\"... is longer than 4096 characters."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(NumberFileErrors, AreTheSameInAnySplit) {
    const BadCase& c = GetParam();
    TempFolder dir;
    const auto path = dir.write("bad.txt", c.bytes);
    for (const rt::NumberFileSplit& split : kSmallSplits) {
        try {
            rt::read_number_file(path, split);
            ADD_FAILURE() << "no error for " << c.name << " in blocks of " << split.block;
        } catch (const rt::Error& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot read \"" + path.string() + "\", " + c.expected_text)
                << "blocks of " << split.block << ", pieces of " << split.piece;
        }
    }
}

// A large file with a fault deep inside, and often a second one further on:
// the reading, split over pieces and blocks, names the first faulty line of
// the file, or ends at the first blank line and ignores what follows.
TEST(NumberFile, DeepFaultsNameTheFirstFaultyLineOfTheFile) {
    struct Fault {
        const char* name;
        std::size_t line;      // 1-based
        std::string text;      // the line put in
        std::string expected;  // the message after the path; empty: no error, rows end before the line
    };
    const std::vector<Fault> faults = {
        {"word", 21234, "1 2 x3", "line 21234: \"x3\" is not a number."},
        {"ragged", 50001, "1 2", "line 50001: 2 numbers where line 1 has 3."},
        {"too_many", 33333, "1 2 3 4", "line 33333: 4 numbers where line 1 has 3."},
        {"empty_field", 2, "1,,2,3", "line 2: an empty field between two commas."},
        {"comma_only_row", 40000, " , % note", "line 40000: 0 numbers where line 1 has 3."},
        {"blank_line_ends", 27777, "  \t", ""},
        {"last_line", 59999, "1 2 3 4 5", "line 59999: 5 numbers where line 1 has 3."},
    };
    const std::size_t n_lines = 60000;
    // Rows of three, with LF, CR LF and CR ends and comment lines mixed in.
    std::vector<std::string> lines(n_lines);
    for (std::size_t i = 0; i < n_lines; ++i) {
        lines[i] = i % 11 == 5 ? "% comment " + std::to_string(i)
                               : std::to_string(i) + (i % 2 ? ", " : "\t") + std::to_string(i % 97) + " -0.5e1";
    }
    const char* ends[] = {"\n", "\r\n", "\r"};
    const rt::NumberFileSplit splits[] = {
        {}, {std::size_t{1} << 20, std::size_t{1} << 16}, {100000, 333}, {.line_by_line = true}};
    TempFolder dir;
    for (const Fault& f : faults) {
        std::string text;
        for (std::size_t i = 0; i < n_lines; ++i) {
            const std::size_t line = i + 1;
            text += line == f.line ? f.text : (line == f.line + 3000 || line == f.line + 20000 ? "bad" : lines[i]);
            text += ends[i % 3];
        }
        const auto path = dir.write(std::string(f.name) + ".txt", text);
        std::size_t rows_before = 0, last = 0;  // rows before the faulty line, the index of the last
        for (std::size_t i = 0; i + 1 < f.line; ++i) {
            if (i % 11 == 5) continue;
            ++rows_before;
            last = i;
        }
        for (const rt::NumberFileSplit& split : splits) {
            const std::string where =
                std::string(f.name) +
                (split.line_by_line ? " line by line" : " in blocks of " + std::to_string(split.block));
            if (f.expected.empty()) {
                const std::optional<rt::Matrix> x = rt::read_number_file(path, split);
                ASSERT_TRUE(x.has_value());
                ASSERT_EQ(x->rows(), static_cast<rt::Index>(rows_before)) << where;
                ASSERT_EQ(x->cols(), 3) << where;
                EXPECT_EQ((*x)(x->rows() - 1, 0), static_cast<double>(last)) << where;
                EXPECT_EQ((*x)(x->rows() - 1, 1), static_cast<double>(last % 97)) << where;
                EXPECT_EQ((*x)(x->rows() - 1, 2), -5) << where;
                continue;
            }
            try {
                rt::read_number_file(path, split);
                ADD_FAILURE() << "no error for " << where;
            } catch (const rt::Error& e) {
                EXPECT_EQ(std::string(e.what()), "Cannot read \"" + path.string() + "\", " + f.expected) << where;
            }
        }
    }
}

// Bytes are streamed: tokens, CR LF pairs and the mark of an empty field
// fall across the reader's buffer boundaries at every offset.
TEST(NumberFile, ReadsFilesLargerThanItsBufferExactly) {
    TempFolder dir;
    std::string text;
    std::vector<double> expected;
    const int n_rows = 60000, n_cols = 7;
    for (int r = 0; r < n_rows; ++r) {
        for (int c = 0; c < n_cols; ++c) {
            const double v = ((r * 7 + c) % 40000) * 0.125 - 3.5;  // exact in binary and in "%.10g"
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.10g", v);
            text += buf;
            text += (c + r) % 3 == 0 ? ", " : (c % 2 == 0 ? "\t" : "   ");
            expected.push_back(v);
        }
        text += r % 2 == 0 ? " \r\n" : " % note\n";
    }
    text += " ";  // the stop line of files the programs write
    const auto path = dir.write("big.txt", text);
    ASSERT_GT(text.size(), std::size_t{3} << 20);
    const std::optional<rt::Matrix> x = rt::read_number_file(path);
    ASSERT_TRUE(x.has_value());
    ASSERT_EQ(x->rows(), n_rows);
    ASSERT_EQ(x->cols(), n_cols);
    for (int r = 0; r < n_rows; ++r)
        for (int c = 0; c < n_cols; ++c) ASSERT_EQ((*x)(r, c), expected[r * n_cols + c]) << r << " " << c;

    // One line far longer than the buffer.
    std::string wide;
    for (int i = 0; i < 400000; ++i) wide += std::to_string(i % 1000) + " ";
    const std::optional<rt::Matrix> w = rt::read_number_file(dir.write("wide.txt", wide + "\n"));
    ASSERT_TRUE(w.has_value());
    ASSERT_EQ(w->cols(), 400000);
    EXPECT_EQ((*w)(0, 399999), 999);
}

// A comment line whose CR LF pair straddles the end of the reader's first
// megabyte: the LF is part of the pair, not an empty line that stops.
TEST(NumberFile, ACommentEndingAtTheBufferEdgeKeepsItsLineEnd) {
    TempFolder dir;
    const std::size_t mib = std::size_t{1} << 20;
    const std::size_t comment_at = mib - 5000;
    std::string text;
    for (std::size_t i = 0; i < comment_at / 4; ++i) text += "1 2\n";
    text += "%" + std::string(mib - 1 - comment_at - 1, 'x') + "\r\n";
    ASSERT_EQ(text[mib - 1], '\r');
    text += "3 4\r\n5 6\r\n";
    const std::optional<rt::Matrix> x = rt::read_number_file(dir.write("edge.txt", text));
    ASSERT_TRUE(x.has_value());
    ASSERT_EQ(x->rows(), static_cast<rt::Index>(comment_at / 4 + 2));
    EXPECT_EQ((*x)(x->rows() - 1, 1), 6);
}

// Room for the rows of a piece is bounded by its bytes: a wide row followed
// by megabytes of short lines that hold no row asks no memory for them.
TEST(NumberFile, ShortLinesAfterAWideRowAskNoMemory) {
    TempFolder dir;
    std::string wide;
    for (int i = 0; i < 20000; ++i) wide += "7 ";
    wide += "\n";
    for (const char* filler : {"%\n", "\r", " %\r\n"}) {
        std::string text = wide;
        for (int i = 0; i < 2000000; ++i) text += filler;
        text += wide;
        const std::optional<rt::Matrix> x = rt::read_number_file(dir.write("wide.txt", text));
        ASSERT_TRUE(x.has_value());
        EXPECT_EQ(x->rows(), filler[0] == '\r' ? 1 : 2) << filler;  // a blank line ends the reading
        EXPECT_EQ(x->cols(), 20000);
    }
}

// A huge file is refused at its first bad token, not read into memory.
TEST(NumberFile, EndlessInputIsRefusedAtItsFirstBadToken) {
    TempFolder dir;
    const std::filesystem::path file = dir.write("zeros.txt", "");
    std::filesystem::resize_file(file, std::size_t{1} << 30);  // sparse: no disk taken
    try {
        rt::read_number_file(file);
        FAIL() << "no error";
    } catch (const rt::Error& e) {
        std::string zeros;
        for (int i = 0; i < 40; ++i) zeros += "\\x00";
        EXPECT_EQ(std::string(e.what()),
                  "Cannot read \"" + file.string() + "\", line 1: \"" + zeros + "\"... is not a number.");
    }
}

TEST(NumberFile, AFolderIsNamedAndSaidToBeAFolder) {
    TempFolder dir;
    try {
        rt::read_number_file(dir.path());
        FAIL() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot read \"" + dir.path().string() + "\": it is a folder, not a file.");
    }
}

// Memory running out anywhere in a reading is said in the words of loading
// the file, by its name (what a program's message box says), never as a
// file that cannot be read.
TEST(NumberFile, RunningOutOfMemoryNamesTheFileLoaded) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
    TempFolder dir;
    const auto path = dir.write("n30k.txt", "1 2 3\n4 5 6\n% a comment\n7 8 9");
    std::string said;
    const std::size_t failed =
        rt_test::fail_each_allocation([&] { said = "nothing"; },
                                      [&] {
                                          try {
                                              rt::read_number_file(path);
                                              said = "read";
                                          } catch (const rt::OutOfMemory& e) {
                                              said = e.doing();
                                          } catch (const std::exception& e) {
                                              said = e.what();
                                          }
                                      },
                                      [&](std::size_t n) { EXPECT_EQ(said, "load n30k.txt") << "allocation " << n; });
    EXPECT_GT(failed, 0u);
}

}  // namespace
