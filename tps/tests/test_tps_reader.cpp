// Reading TPS files: headers, labels, line ends, scale factors and refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/tests/test_support.hpp"
#include "runtime/error.hpp"
#include "runtime/tests/source_paths.hpp"
#include "tps/tests/keyword_lines.hpp"
#include "tps/tps_reader.hpp"

namespace {

using core_test::near;
using core_test::row;
using core_test::rows;
using core_test::TempFolder;
using tps::Scaling;

class TpsReader : public ::testing::Test {
protected:
    tps::TpsSample read(const std::string& bytes, Scaling scaling = Scaling::none, const std::string& name = "in.tps") {
        const std::optional<tps::TpsSample> s = tps::read_tps(dir_.write(name, bytes), scaling);
        if (!s) throw std::logic_error("not opened");
        return *s;
    }
    // The refusal's text, or "" when the file was read.
    std::string refusal(const std::string& bytes, Scaling scaling = Scaling::none, const std::string& name = "in.tps") {
        try {
            read(bytes, scaling, name);
        } catch (const tps::Refusal& e) {
            return e.text();
        }
        return "";
    }
    TempFolder dir_;
};

TEST_F(TpsReader, RecordsWithTheirLabelsAndOtherLinesPassedOver) {
    const tps::TpsSample s = read(
        "LM=3 first\r\n1 2\r\n3 4\r\n5 6\r\nIMAGE=a.jpg\r\nID=0\r\nSCALE=0.5\r\n"
        "lm=3\n7 8 9 10\n11\t12\ncurves=0\n"
        "Lm=3 third one\r13 14\r15 16\r17 -1.5e1\r");
    EXPECT_TRUE(near(s.y, rows({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, {13, 14, 15, 16, 17, -15}}), 0));
    EXPECT_EQ(s.labels, (std::vector<std::string>{" first\r\n", "\n", " third one\r"}));
}

TEST_F(TpsReader, CountReadAcrossLineEndsAndLastLineWithoutOne) {
    // The count is read across blank lines; the label is the rest of its line.
    const tps::TpsSample s = read("LM=\n\n2 label\n1 2 3 4");
    EXPECT_EQ(s.labels, std::vector<std::string>{" label\n"});
    EXPECT_TRUE(near(s.y, row({1, 2, 3, 4}), 0));
}

// A line is a keyword line by its start, and only a line whose keyword is LM
// begins a record: a word that ends in "l" or "lm", or an LM= further on in a
// line, is not a header; the numbers after it are left out while they are
// fewer than a record's up to the next header.
TEST_F(TpsReader, OnlyAnLmLineBeginsARecord) {
    for (const char* bytes : {"MODEL=1\n5 6\n", "L=1\n5 6\n", "FILM=1\n5 6\n", "ID=1 LM=1\n5 6\n", "# LM=1\n5 6\n"}) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(refusal(bytes), "The file in.tps holds no LM= header: it is not a TPS file");
    }
    struct Case {
        const char* bytes;
        rt::Matrix y;
        std::uint64_t other_numbers;
    };
    const Case cases[] = {
        {"L=2\n5 6\nl=2\n7 8 9\nLM=3\n9 10 11 12 13 14\n", row({9, 10, 11, 12, 13, 14}), 5},
        {"LM=3\n5 6 7 8 9 10\nLLM=2\n7 8\nHELM=2\n3 4 5\n", row({5, 6, 7, 8, 9, 10}), 5},
        {"LM=3\n5 6 7 8 9 10\nID=1 LM=2\n7 8\nIMAGE=LM=2\n3 4 5\n", row({5, 6, 7, 8, 9, 10}), 5},
        // Blanks around the keyword and before its "=".
        {"  lm = 1\n5 6\n\tLm =1\n7 8\n", rows({{5, 6}, {7, 8}}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const tps::TpsSample s = read(c.bytes);
        EXPECT_TRUE(near(s.y, c.y, 0));
        EXPECT_EQ(s.left_out.other_numbers, c.other_numbers);
    }
    // A UTF-8 byte-order mark ahead of the first line is not part of it.
    const tps::TpsSample marked = read("\xEF\xBB\xBF\"LM=1 a\"\n1 2\n");
    EXPECT_TRUE(near(marked.y, row({1, 2}), 0));
    EXPECT_EQ(marked.labels, std::vector<std::string>{" a\n"});
    // A header after the coordinates on their own line is no number.
    EXPECT_EQ(refusal("LM=1\n1 2 LM=1\n3 4\n"),
              "Record 1 of the TPS file in.tps holds \"LM=1\" among its coordinates, which is not a number");
}

// Keyword lines whose text holds "m=", "e=", "lm=" or "scale=", quoted or
// not, ahead of a record, after its coordinates and among its other lines:
// each is the keyword line it starts as, and the file reads to the numbers
// and labels it has without it, plain and scaled.
TEST_F(TpsReader, TheTextAfterAKeywordIsNeverSearched) {
    const std::string clean =
        "LM=2 a\r\n1 2\r\n3 4\r\nIMAGE=a.jpg\r\nID=0\r\nSCALE=0.5\r\n"
        "LM=2 b\r\n5 6\r\n7 8\r\nID=1\r\nSCALE=2\r\n";
    // Ahead of the first header, after each record's coordinates, between
    // ID= and SCALE=, between SCALE= and the next header, at the end.
    const std::size_t places[] = {0, 3, 5, 6, 9, 10, 11};
    for (const Scaling scaling : {Scaling::none, Scaling::per_record}) {
        const tps::TpsSample expected = read(clean, scaling);
        for (const std::string& line : tps_test::keyword_lines_holding_other_keywords())
            for (const std::size_t place : places) {
                const std::string bytes = tps_test::with_line_inserted(clean, place, line);
                SCOPED_TRACE(bytes);
                tps::TpsSample s;
                try {
                    s = read(bytes, scaling);
                } catch (const tps::Refusal& e) {
                    FAIL() << e.text();
                }
                EXPECT_TRUE(near(s.y, expected.y, 0));
                EXPECT_EQ(s.labels, expected.labels);
                EXPECT_EQ(s.left_out.curve_points, 0u);
                EXPECT_EQ(s.left_out.other_numbers, 0u);
            }
    }
}

// A label is the text after the count, its line end kept; a quoted line
// loses its quotes, the opening one and its last, and nothing else.
TEST_F(TpsReader, ALabelIsTheTextAfterTheCountWithoutTheQuotesOfItsLine) {
    struct Case {
        const char* header;
        const char* label;
    };
    const Case cases[] = {
        {"LM=1 fish 02\n", " fish 02\n"},
        {"LM=1\r\n", "\r\n"},
        {"\"LM=1 fish 02\"\n", " fish 02\n"},
        {"\" LM=1 fish 02\"\n", " fish 02\n"},
        {" \t\" lm = 1 fish 02\" \r\n", " fish 02 \r\n"},
        {"\"LM=1\"\n", "\n"},
        {"\"LM=1\"junk\n", "junk\n"},
        {"\"LM=1 fish\n", " fish\n"},
        {"\"LM=1 the \"big\" fish\"\r", " the \"big\" fish\r"},
        // A line without an opening quote keeps every quote it holds.
        {"LM=1 \"fish 02\"\n", " \"fish 02\"\n"},
        {"LM=1 fish\"\n", " fish\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const std::string record = std::string(c.header) + "1 2\n";
        EXPECT_EQ(read(record + record).labels, (std::vector<std::string>{c.label, c.label}));
    }
}

// A record's coordinates are every number up to the next keyword line, in any
// layout; keyword lines of any kind end them, blank lines do not.
TEST_F(TpsReader, CoordinatesRunToTheNextKeywordLine) {
    const tps::TpsSample s = read("LM=2 a\n1 2 3\n\n4\n  image = x.jpg\nlm=2\n5 6\r\n7 8\r\nComment=9 9\n");
    EXPECT_TRUE(near(s.y, rows({{1, 2, 3, 4}, {5, 6, 7, 8}}), 0));
    EXPECT_EQ(s.left_out.curve_points, 0u);
    EXPECT_EQ(s.left_out.other_numbers, 0u);
}

// A record on one line far longer than the bytes the reader looks ahead.
TEST_F(TpsReader, ALongLineIsReadWhole) {
    std::string line;
    for (int j = 0; j < 30000; ++j) line += std::to_string(j) + ".5 -" + std::to_string(j) + " ";
    const tps::TpsSample s = read("LM=30000\r" + line + "\rID=1\rLM=30000\r" + line + "\r");
    ASSERT_EQ(s.y.rows(), 2);
    ASSERT_EQ(s.y.cols(), 60000);
    EXPECT_EQ(s.y(1, 59998), 29999.5);
    EXPECT_EQ(s.y(1, 59999), -29999);
}

// Outlines digitised beside the landmarks: every number after a POINTS= line
// up to the next keyword line is a curve point's, counted and not read.
TEST_F(TpsReader, CurvePointsAreCountedAndLeftOut) {
    std::string curves = "CURVES=2\n";
    for (int c = 0; c < 2; ++c) {
        curves += "POINTS=20\n";
        for (int p = 0; p < 20; ++p) curves += std::to_string(p) + " " + std::to_string(c) + "\n";
    }
    const std::string record = "LM=3\n0 0\n3 0\n0 4\n" + curves + "IMAGE=a.jpg\nSCALE=2\n";
    const tps::TpsSample s = read(record + record, Scaling::per_record);
    EXPECT_TRUE(near(s.y, rows({{0, 0, 6, 0, 0, 8}, {0, 0, 6, 0, 0, 8}}), 0));
    EXPECT_EQ(s.left_out.curve_points, 80u);
    EXPECT_EQ(s.left_out.other_numbers, 0u);
    // The writers' closing "curves=0" holds none.
    const tps::TpsSample written = read("lm= 1      \r\n1 2  \r\ncurves=0 \r\n  \r\n");
    EXPECT_EQ(written.left_out.curve_points, 0u);
    EXPECT_EQ(written.left_out.other_numbers, 0u);
}

// A keyword line in double quotes, as tools write a line that holds blanks,
// is that keyword line; the numbers outside the landmarks are counted: curve
// points in pairs, every other number on its own, lines of text not at all.
TEST_F(TpsReader, QuotedKeywordLinesAndNumbersLeftOut) {
    struct Case {
        const char* bytes;
        Scaling scaling;
        rt::Matrix y;
        std::uint64_t curve_points, other_numbers;
    };
    const Case cases[] = {
        // The image name with blanks, as a landmarking pipeline writes it,
        // and quoted lines of every other keyword.
        {"LM=2\n1 2\n3 4\n\"IMAGE=./test\\FMNH_101110 (1).jpg\"\nID=0\nLM=2\n5 6\n7 8\n", Scaling::none,
         rows({{1, 2, 3, 4}, {5, 6, 7, 8}}), 0, 0},
        {"\"LM=1\"\n1 2\n\"ID=a b\"\n\"lm=1 second\"\r\n3 4\r\n", Scaling::none, rows({{1, 2}, {3, 4}}), 0, 0},
        {"LM=1\n1 2\n\"SCALE=0.5\"\nLM=1\n3 4\n\"IMAGE=b c.jpg\"\n\"scale=2\"  \r\n", Scaling::per_record,
         rows({{0.5, 1}, {6, 8}}), 0, 0},
        // Blanks ahead of the quote and after it.
        {"LM=1\n1 2\n \t\"IMAGE=a b.jpg\"\nLM=1\n3 4\n", Scaling::none, rows({{1, 2}, {3, 4}}), 0, 0},
        {"LM=1\n1 2\n\" IMAGE=a.jpg\"\nLM=1\n3 4\n", Scaling::none, rows({{1, 2}, {3, 4}}), 0, 0},
        {"LM=1\n1 2\n \" Scale = 2\" \r\n", Scaling::per_record, row({2, 4}), 0, 0},
        {"LM=1\n1 2\n\"CURVES=1\"\n\"POINTS=2\"\n5 6\n7 8\n", Scaling::none, rows({{1, 2}}), 2, 0},
        // A quoted line of text passed over is not numbers.
        {"LM=1\n1 2\nID=1\n\"5 6\"\n", Scaling::none, rows({{1, 2}}), 0, 0},
        // Numbers after a record's IMAGE=, ID= or SCALE= line up to the next
        // LM=, and ahead of the first; a line that holds text is a comment.
        {"9\nLM=3\n1 2 3 4 5 6\nIMAGE=a.jpg\n3 4\nID=1\n5\n6 7\ncaught 1998\n1998 near\nLM=3\n8 9 1 2 3 4\nSCALE=2\n"
         "1\n",
         Scaling::none, rows({{1, 2, 3, 4, 5, 6}, {8, 9, 1, 2, 3, 4}}), 0, 7},
        // Blank lines in a block hold no points and do not end it; a line of
        // text ends it. A block's odd number is no point, and blocks are not
        // paired with each other.
        {"LM=2\n1 2 3 4\nCURVES=1\nPOINTS=3\n5 6\n\n  \r\n7 8\nx y\n9 9\n", Scaling::none, rows({{1, 2, 3, 4}}), 2, 2},
        {"LM=1\n1 2\nCURVES=1\nPOINTS=2\n5 6\n7\n", Scaling::none, rows({{1, 2}}), 1, 1},
        {"LM=1\n1 2\nCURVES=2\nPOINTS=1\n5\nPOINTS=1\n6\n", Scaling::none, rows({{1, 2}}), 0, 2},
        {"LM=1\n1 2\nCURVES=1\nPOINTS=1\n", Scaling::none, rows({{1, 2}}), 0, 0},
        // The scaled reader counts the lines it passes over on its way to
        // each SCALE= line the same.
        {"LM=2\n1 2 1 2\nSCALE=2\n3 4\nCURVES=1\nPOINTS=1\n5 6\nLM=2\n1 2 1 2\nCURVES=1\nPOINTS=1\n5 6\n7\nSCALE=2\n",
         Scaling::per_record, rows({{2, 4, 2, 4}, {2, 4, 2, 4}}), 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const tps::TpsSample s = read(c.bytes, c.scaling);
        EXPECT_TRUE(near(s.y, c.y, 0));
        EXPECT_EQ(s.left_out.curve_points, c.curve_points);
        EXPECT_EQ(s.left_out.other_numbers, c.other_numbers);
    }
    // A quoted header's label stops at its closing quote; its line end stays.
    EXPECT_EQ(read("\"LM=1\"\n1 2\n \"lm=1 fish a\" \r\n3 4\n").labels,
              (std::vector<std::string>{"\n", " fish a \r\n"}));
}

// The examples' fish edited as joining two files and editing by hand do:
// each file reads to every record of the file as it was, or is refused in
// words that name the line or the record, never to fewer records.
TEST_F(TpsReader, JoinedAndHandEditedFilesKeepEveryRecord) {
    for (const tps_test::Example& example : tps_test::edited_examples()) {
        const Scaling scaling = example.scaled ? Scaling::per_record : Scaling::none;
        const std::filesystem::path file = std::filesystem::path(SHAPES_SOURCE_DIR) / "examples" / example.file;
        const std::optional<tps::TpsSample> clean = tps::read_tps(file, scaling);
        ASSERT_TRUE(clean);
        ASSERT_EQ(clean->y.rows(), 24);
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const tps_test::EditedExample& c : example.edits) {
            const std::string edited = tps_test::edited(bytes, c.edit, c.record);
            SCOPED_TRACE(edited);
            ASSERT_NE(edited, bytes);
            if (!c.refusal.empty()) {
                EXPECT_EQ(refusal(edited, scaling, example.file), c.refusal);
                continue;
            }
            const tps::TpsSample s = read(edited, scaling);
            EXPECT_TRUE(near(s.y, clean->y, 0));
            EXPECT_EQ(s.labels, clean->labels);
            EXPECT_EQ(s.left_out.curve_points, c.curve_points);
            EXPECT_EQ(s.left_out.other_numbers, c.other_numbers);
        }
    }
}

// A UTF-8 byte-order mark at the start of any line is passed over: ahead of a
// header, a keyword line, a coordinate line or a line of numbers left out.
TEST_F(TpsReader, AByteOrderMarkAtTheStartOfAnyLineIsPassedOver) {
    const std::string bom = "\xEF\xBB\xBF";
    const tps::TpsSample s =
        read(bom + "LM=2 a\r\n1 2\r\n" + bom + "3 4\r\n" + bom + "IMAGE=a.jpg\r\n" + bom + bom + "SCALE=2\r\n" + bom +
                 "5\r\n" + bom + "\"LM=2 b\"\r\n1 2 3 4\r\n" + bom + "SCALE=0.5\r\n",
             Scaling::per_record);
    EXPECT_TRUE(near(s.y, rows({{2, 4, 6, 8}, {0.5, 1, 1.5, 2}}), 0));
    EXPECT_EQ(s.labels, (std::vector<std::string>{" a\r\n", " b\r\n"}));
    EXPECT_EQ(s.left_out.other_numbers, 1u);
    // Elsewhere in a line it is text.
    EXPECT_EQ(
        refusal("LM=1\n1 " + bom + "2\n"),
        "Record 1 of the TPS file in.tps holds \"\\xEF\\xBB\\xBF2\" among its coordinates, which is not a number");
}

// A keyword line in quotes of any kind, a run of one quote included, is that
// keyword line wherever it stands; a quoted header's label loses its closing
// quote (the line's last of the opening quote's kind, doubled when it opened
// doubled) and nothing else.
TEST_F(TpsReader, AKeywordLineInAnyQuotesIsThatLine) {
    struct Case {
        const char* header;
        const char* label;
    };
    const Case cases[] = {
        {"'LM=1 fish 02 group 1'\n", " fish 02 group 1\n"},
        {"'LM=1 O'Brien's fish'\r\n", " O'Brien's fish\r\n"},
        {"'LM=1 fish\"\n", " fish\"\n"},
        {"\"\"LM=1 fish 02\"\"\n", " fish 02\n"},
        {"\"\"LM=1 fish \"big\" 02\"\"\n", " fish \"big\" 02\n"},
        {"\"\"LM=1 fish 02\"\n", " fish 02\n"},
        {"\"\"\"LM=1 fish\"\"\" \n", " fish \n"},
        {" \xE2\x80\x9CLM=1 fish 02\xE2\x80\x9D\n", " fish 02\n"},
        {"\xE2\x80\x9C lm = 1 fish 02\xE2\x80\x9C\n", " fish 02\n"},
        {"\xE2\x80\x9E"
         "LM=1 fish 02\xE2\x80\x9C\n",
         " fish 02\n"},
        {"\xE2\x80\x98LM=1 fish\xE2\x80\x99s 02\xE2\x80\x99\n", " fish\xE2\x80\x99s 02\n"},
        {"\xE2\x80\x98LM=1 fish 02\"\n", " fish 02\"\n"},
        {"\xC2\xABLM=1 fish 02\xC2\xBB\r", " fish 02\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // After a record's IMAGE= and ID= lines, and straight after its coordinates.
        const std::string first = "LM=1 a\n1 2\n";
        for (const std::string& between : {std::string("IMAGE=a.jpg\nID=0\n"), std::string()}) {
            const tps::TpsSample s = read(first + between + c.header + "3 4\n");
            EXPECT_TRUE(near(s.y, rows({{1, 2}, {3, 4}}), 0));
            EXPECT_EQ(s.labels, (std::vector<std::string>{" a\n", c.label}));
        }
    }
    // Other keyword lines in any quotes: an image name with blanks ends the
    // coordinates, a quoted factor is the record's.
    const tps::TpsSample s = read(
        "LM=1\n1 2\n'IMAGE=a b.jpg'\n\xE2\x80\x9CSCALE=2\xE2\x80\x9D\nLM=1\n3 4\n\"\"SCALE=0.5\"\"\n"
        "LM=1\n5 6\n\xE2\x80\x98scale = 1\xE2\x80\x99\r\n",
        Scaling::per_record);
    EXPECT_TRUE(near(s.y, rows({{2, 4}, {1.5, 2}, {5, 6}}), 0));
}

// Numbers outside the records are left out where the file says what they
// are (the points a POINTS= line counts) and while they are fewer than a
// record's coordinates: numbers from the end of a record (or the start of
// the file, or a SCALE= line) to the next LM= or SCALE= line, across any
// other keyword line and outside the blocks' points, that are as many as a
// record's are a record whose LM= line was not known as one, and the file is
// refused naming their line and the last line ahead of them that holds no
// numbers.
TEST_F(TpsReader, NumbersAsManyAsARecordsAreARecord) {
    struct Case {
        std::string bytes;
        Scaling scaling;
        std::uint64_t records, curve_points, other_numbers;
    };
    const std::string lm = "LM=2\n1 2\n3 4\n";
    const Case loads[] = {
        // Fewer than a record's after a record's IMAGE= and ID= lines together,
        // and ahead of the first; a SCALE= line ends a run, plain or scaled.
        {"1 2 3\n" + lm + "IMAGE=a\n1\nID=1\n2 3\n" + lm + "ID=2\n9\n", Scaling::none, 2, 0, 7},
        {lm + "ID=1\n1 2\nSCALE=2\n1 2 3\nCOMMENT=x\n" + lm + "SCALE=2\n1 2 3\n", Scaling::per_record, 2, 0, 8},
        {lm + "ID=1\n1 2 3\nSCALE=2\n1 2 3\n", Scaling::none, 1, 0, 6},
        // Lines of text between them and the numbers on them are not numbers.
        {lm + "ID=1\n1 2\ncaught 1998 3 4\n5\n", Scaling::none, 1, 0, 3},
        // A POINTS= block's points, in a CURVES= block or an OUTLINES= record.
        {lm + "CURVES=1\nPOINTS=4\n1 1\n2 2\n3 3\n4 4\n" + lm + "OUTLINES=1\nPOINTS=3\n1 1\n2 2\n3 3\n", Scaling::none,
         2, 7, 0},
        // Beyond a block's count (mid-line too, quoted, 0) the numbers are
        // outside it, fewer than a record's.
        {lm + "CURVES=2\nPOINTS=2\n1 1\n2 2\n3\nPOINTS=1\n4 4 5\n", Scaling::none, 1, 3, 2},
        {lm + "CURVES=1\n\"POINTS=1\"\n1 1\n2 2 3\n", Scaling::none, 1, 1, 3},
        {lm + "CURVES=1\nPOINTS=0\n1 2 3\n", Scaling::none, 1, 0, 3},
        // A block whose count is not one whole number holds every number up
        // to the next keyword line (or line of text).
        {lm + "CURVES=1\nPOINTS=\n1 1\n2 2\n3 3\nPOINTS=many\n1 1\n2 2\n3 3\nPOINTS=1.5\n1 1\n2 2\n", Scaling::none, 1,
         8, 0},
        // A line that joins an LM= line to a point ends the block and starts
        // a run: the numbers after it are no points.
        {lm + "CURVES=1\nPOINTS=4\n1 1\n2 2LM=2\n3 3\nIMAGE=a\n", Scaling::none, 1, 1, 2},
        // A header after a block that counts more points than it gives.
        {lm + "CURVES=1\nPOINTS=40\n1 1\n2 2\n\n" + lm, Scaling::none, 2, 2, 0},
    };
    for (const Case& c : loads) {
        SCOPED_TRACE(c.bytes);
        const tps::TpsSample s = read(c.bytes, c.scaling);
        EXPECT_EQ(static_cast<std::uint64_t>(s.y.rows()), c.records);
        EXPECT_EQ(s.left_out.curve_points, c.curve_points);
        EXPECT_EQ(s.left_out.other_numbers, c.other_numbers);
    }
    struct Refused {
        std::string bytes;
        Scaling scaling;
        const char* text;
    };
    const std::string rule = ": every record must begin with its own LM= line";
    const Refused refusals[] = {
        {lm + "ID=1\n#LM=2 lost\n5 6\n7 8\n", Scaling::none,
         "Line 6 of the TPS file in.tps starts a run of 4 numbers, enough for a record's 4 coordinate values, after "
         "line 5 \"#LM=2 lost\", which is no LM= line"},
        // An LM= line the reader does not know, after a block's points.
        {lm + "CURVES=1\nPOINTS=1\n1 1\nLM:2 b\n5 6\n7 8\n", Scaling::none,
         "Line 8 of the TPS file in.tps starts a run of 4 numbers, enough for a record's 4 coordinate values, after "
         "line 7 \"LM:2 b\", which is no LM= line"},
        {lm + "CURVES=1\nPOINTS=1\n1 1\n\xC2\xA0LM=2 b\n5 6\n7 8\n", Scaling::none,
         "Line 8 of the TPS file in.tps starts a run of 4 numbers, enough for a record's 4 coordinate values, after "
         "line 7 \"\\xC2\\xA0LM=2 b\", which is no LM= line"},
        {lm + "CURVES=1\nPOINTS=1\n1 1\n`LM=2 b`\n5 6\n7 8\n", Scaling::none,
         "Line 8 of the TPS file in.tps starts a run of 4 numbers, enough for a record's 4 coordinate values, after "
         "line 7 \"`LM=2 b`\", which is no LM= line"},
        // A line of text ends a block whatever its count: the numbers after
        // it are no points.
        {lm + "ID=1\nCURVES=1\nPOINTS=40\n1 1\n2 2\nLM:2 specimen 2\n5 6\n7 8\n", Scaling::none,
         "Line 10 of the TPS file in.tps starts a run of 4 numbers, enough for a record's 4 coordinate values, after "
         "line 9 \"LM:2 specimen 2\", which is no LM= line"},
        {lm + "CURVES=1\nPOINTS=\n1 1\n\n5 6 fin tip\n\n5 6\n7 8\n", Scaling::none,
         "Line 10 of the TPS file in.tps starts a run of 4 numbers, enough for a record's 4 coordinate values, after "
         "line 8 \"5 6 fin tip\", which is no LM= line"},
        // A block holds the points it counts: the pairs after them are no points.
        {lm + "CURVES=1\nPOINTS=3\n1 1\n2 2\n3 3\n4 4\n5 5\n", Scaling::none,
         "Line 9 of the TPS file in.tps starts a run of 4 numbers, enough for a record's 4 coordinate values, after "
         "line 5 \"POINTS=3\", which is no LM= line"},
        {lm + "CURVES=1\nPOINTS=1\n1 1 2 2\n3 4\n", Scaling::none,
         "Line 6 of the TPS file in.tps starts a run of 4 numbers, enough for a record's 4 coordinate values, after "
         "line 5 \"POINTS=1\", which is no LM= line"},
        // Keyword lines other than LM= and SCALE= (and a block's points) do not end a run.
        {"1 2 3\n" + lm + "IMAGE=a\n1 2\n3\nID=1\n1 2 3\n" + lm, Scaling::none,
         "Line 6 of the TPS file in.tps starts a run of 6 numbers, enough for a record's 4 coordinate values, after "
         "line 5 \"IMAGE=a\", which is no LM= line"},
        {lm + "ID=1\n1 2\nCOMMENT=x\n3 4\n" + lm, Scaling::none,
         "Line 5 of the TPS file in.tps starts a run of 4 numbers, enough for a record's 4 coordinate values, after "
         "line 4 \"ID=1\", which is no LM= line"},
        {lm + "ID=1\n1 2\nCURVES=1\nPOINTS=1\n5 5\n3 4\n", Scaling::none,
         "Line 5 of the TPS file in.tps starts a run of 4 numbers, enough for a record's 4 coordinate values, after "
         "line 4 \"ID=1\", which is no LM= line"},
        {"1 2\nTITLE=x\n3 4\n" + lm, Scaling::none,
         "Line 1 of the TPS file in.tps starts a run of 4 numbers, enough for a record's 4 coordinate values, ahead "
         "of the first LM= line"},
        {lm + "ID=1\n1 2\nSCALE=2\n1 2 3\nCOMMENT=x\n1\n" + lm + "SCALE=2\n", Scaling::per_record,
         "Line 7 of the TPS file in.tps starts a run of 4 numbers, enough for a record's 4 coordinate values, after "
         "line 6 \"SCALE=2\", which is no LM= line"},
        // A lost record is named ahead of the second SCALE= line it brings.
        {lm + "SCALE=2\nID=1\n1 2\n3 4\nSCALE=3\n", Scaling::per_record,
         "Line 6 of the TPS file in.tps starts a run of 4 numbers, enough for a record's 4 coordinate values, after "
         "line 5 \"ID=1\", which is no LM= line"},
        {lm + "ID=1\n1 2\nremark\n\n3 4 5 6\nLM=2\n1 2 3 4\n", Scaling::none,
         "Line 5 of the TPS file in.tps starts a run of 6 numbers, enough for a record's 4 coordinate values, after "
         "line 4 \"ID=1\", which is no LM= line"},
        {"1 2\n3 4\n" + lm, Scaling::none,
         "Line 1 of the TPS file in.tps starts a run of 4 numbers, enough for a record's 4 coordinate values, ahead "
         "of the first LM= line"},
        {"TITLE=joined\r\n\r\n5 6 7 8\r\n" + lm, Scaling::none,
         "Line 3 of the TPS file in.tps starts a run of 4 numbers, enough for a record's 4 coordinate values, after "
         "line 1 \"TITLE=joined\", which is no LM= line"},
        {lm + "SCALE=2\n" + lm + "SCALE=2LM=2\r1 2\r3 4\r", Scaling::none,
         "Line 9 of the TPS file in.tps starts a run of 4 numbers, enough for a record's 4 coordinate values, after "
         "line 8 \"SCALE=2LM=2\", which is no LM= line"},
        {lm + "SCALE=2\n1 2\n3 4\n", Scaling::per_record,
         "Line 5 of the TPS file in.tps starts a run of 4 numbers, enough for a record's 4 coordinate values, after "
         "line 4 \"SCALE=2\", which is no LM= line"},
        // Numbers after a CURVES= line are no block's points.
        {lm + "CURVES=1\n1 2 3 4\n", Scaling::none,
         "Line 5 of the TPS file in.tps starts a run of 4 numbers, enough for a record's 4 coordinate values, after "
         "line 4 \"CURVES=1\", which is no LM= line"},
        // An LM= line joined to a point or a number: the block's points end there.
        {lm + "CURVES=1\nPOINTS=2\n1 1\n2 2LM=2 lost\n1 2\n3 4\n", Scaling::none,
         "Line 8 of the TPS file in.tps starts a run of 4 numbers, enough for a record's 4 coordinate values, after "
         "line 7 \"2 2LM=2 lost\", which is no LM= line"},
        {lm + "ID=1\n7 \xEF\xBB\xBF\"LM=2\"\r\n1 2\r\n3 4\r\n", Scaling::none,
         "Line 6 of the TPS file in.tps starts a run of 4 numbers, enough for a record's 4 coordinate values, after "
         "line 5 \"7 \\xEF\\xBB\\xBF\"LM=2\"\", which is no LM= line"},
        // Lines counted across a count on a later line, CR LF and CR line ends.
        {"LM=\r\n\r\n2 a\r\n1 2 3 4\r\nIMAGE=" + std::string(50, 'x') + "\r1 2 3 4\r", Scaling::none,
         "Line 6 of the TPS file in.tps starts a run of 4 numbers, enough for a record's 4 coordinate values, after "
         "line 5 \"IMAGE=xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"..., which is no LM= line"},
        // A line's byte-order mark is no part of what the message shows of it.
        {lm + "\xEF\xBB\xBFIMAGE=" + std::string(50, 'x') + "\n1 2 3 4\n", Scaling::none,
         "Line 5 of the TPS file in.tps starts a run of 4 numbers, enough for a record's 4 coordinate values, after "
         "line 4 \"IMAGE=xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"..., which is no LM= line"},
    };
    for (const Refused& c : refusals) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(refusal(c.bytes, c.scaling), c.text + rule);
    }
}

TEST_F(TpsReader, Refusals) {
    struct Case {
        std::string bytes;
        const char* text;
    };
    const Case cases[] = {
        {"", "The file in.tps holds no LM= header: it is not a TPS file"},
        {"1 2 3 4\n5 6 7 8\n", "The file in.tps holds no LM= header: it is not a TPS file"},
        {"LM=two\n1 2\n", "Record 1 of the TPS file in.tps has no landmark count after LM="},
        {"LM=0\n",
         "Record 1 of the TPS file in.tps has no landmarks (LM=0): it is an outline-only record, and only "
         "landmarks can be analysed"},
        {"LM=2\n1 2 3 4\nLM=0\nCURVES=1\nPOINTS=2\n1 2\n3 4\n",
         "Record 2 of the TPS file in.tps has no landmarks (LM=0): it is an outline-only record, and only landmarks "
         "can be analysed"},
        {"LM3=2\n1 2 3\n4 5 6\n",
         "The file in.tps holds 3-D landmarks (LM3=): it is a 3-D TPS file, and only 2-D landmarks can be analysed"},
        {"LM=1\n1 2\nlm3=1\n1 2 3\n",
         "Record 2 of the TPS file in.tps holds 3-D landmarks (LM3=), and only 2-D landmarks can be analysed"},
        // One coordinate line too many, and a line of three numbers.
        {"LM=2\n1 2 3 4\nLM=2\n1 2\n3 4\n5 6\nID=1\n",
         "Record 2 of the TPS file in.tps holds 6 coordinate values where 4 are needed"},
        {"LM=3\n1 2\n3 4 0\n5 6\n", "Record 1 of the TPS file in.tps holds 7 coordinate values where 6 are needed"},
        {"LM=1\n1 2 3\nLM=1\n4 5\n", "Record 1 of the TPS file in.tps holds 3 coordinate values where 2 are needed"},
        {"LM=2\n1 2\n3 4\nLM=2\n1 2\n3,4\n",
         "Record 2 of the TPS file in.tps holds \"3,4\" among its coordinates, which is not a number"},
        {"LM=2\n1 2\nmissing\n",
         "Record 1 of the TPS file in.tps holds \"missing\" among its coordinates, which is not a number"},
        {"LM=2.5\n1 2 3 4 5\n",
         "Record 1 of the TPS file in.tps has the landmark count 2.5, which is not a whole number of 1 or more"},
        {"LM=-2\n1 2 3 4\n",
         "Record 1 of the TPS file in.tps has the landmark count -2, which is not a whole number of 1 or more"},
        {"LM=2 name\n", "Record 1 of the TPS file in.tps holds no coordinates"},
        {"LM=2\nIMAGE=x\n", "Record 1 of the TPS file in.tps holds no coordinates"},
        {"LM=2\n1 2 3\n", "Record 1 of the TPS file in.tps holds 3 coordinate values where 4 are needed"},
        {"LM=2\n1 2 3 4\nLM=2\n5 6 7\n",
         "Record 2 of the TPS file in.tps holds 3 coordinate values where 4 are needed"},
        {"LM=2\n1 2 3 4\nLM=2\n", "Record 2 of the TPS file in.tps holds no coordinates"},
        {"LM=2\n1 2 3 4\nLM=x\n5 6 7 8\n", "Record 2 of the TPS file in.tps has no landmark count after LM="},
        {"LM=2\n1 2 3 4\nLM=3\n1 2 3 4 5 6\n",
         "Record 2 of the TPS file in.tps has 3 landmarks where record 1 has 2: every record must have the same "
         "number"},
        {std::string("LM=1\n1 2\n\0LM=1\n3 4\n", 19), "The file in.tps is not a text file"},
        {std::string("LM=1 a\0b\n1 2\n", 13), "The file in.tps is not a text file"},
        // A quote that does not open a keyword line: no word and "=" after it.
        {"LM=1\n1 2\n\"a b\"\n",
         "Record 1 of the TPS file in.tps holds \"\"a\" among its coordinates, which is not a number"},
        {"LM=1\n1 2\n\"2=a\"\n",
         "Record 1 of the TPS file in.tps holds \"\"2=a\"\" among its coordinates, which is not a number"},
        {"LM=1\n1 2\n\"LM3=1\"\n1 2 3\n",
         "Record 2 of the TPS file in.tps holds 3-D landmarks (LM3=), and only 2-D landmarks can be analysed"},
        {"LM=2\n1 2 3 4\nLM=2\n1 2 3 4\nLM=1\n1 2 3 4\n",
         "Record 3 of the TPS file in.tps has 1 landmark where record 1 has 2: every record must have the same "
         "number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(refusal(c.bytes), c.text);
    }
}

TEST_F(TpsReader, FileThatCannotBeOpened) {
    EXPECT_FALSE(tps::read_tps(dir_.path() / "missing.tps", Scaling::none).has_value());
    // A folder is not a missing file: the refusal names it.
    try {
        (void)tps::read_tps(dir_.path(), Scaling::none);
        FAIL() << "a folder was read";
    } catch (const rt::Error& e) {
        EXPECT_NE(std::string(e.what()).find("it is a folder, not a file."), std::string::npos);
    }
    // A device is refused for what it is; a huge file of zeros at its first
    // NUL byte, not read whole.
    EXPECT_THROW(tps::read_tps("/dev/zero", Scaling::none), rt::Error);
    const std::filesystem::path zeros = dir_.write("zeros.tps", "");
    std::filesystem::resize_file(zeros, std::size_t{1} << 30);
    EXPECT_THROW(tps::read_tps(zeros, Scaling::none), tps::Refusal);
}

TEST_F(TpsReader, EveryRecordScaledByItsOwnFactor) {
    const std::string file =
        "LM=2 a\n1 2\n3 4\nIMAGE=a.tif\nscale=0.5\n"
        "LM=2 b\r\n1 2 3 4\r\nSCALE=2\r\nID=7\r\n"
        "LM=2 c\r1 2\r3 4\rID=8\rScale= 1e-1 \r";
    const tps::TpsSample s = read(file, Scaling::per_record);
    EXPECT_TRUE(near(s.y, rows({{0.5, 1, 1.5, 2}, {2, 4, 6, 8}, {0.1, 0.2, 0.30000000000000004, 0.4}}), 0));
    EXPECT_EQ(s.labels, (std::vector<std::string>{" a\n", " b\r\n", " c\r"}));
    // The plain reader passes the same lines over.
    EXPECT_TRUE(near(read(file).y, rows({{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}}), 0));
}

TEST_F(TpsReader, ScaleRefusals) {
    struct Case {
        const char* bytes;
        const char* text;
    };
    const Case cases[] = {
        // A record without its own line is never paired with the next record's.
        {"LM=1\n1 2\nLM=1\n3 4\nSCALE=2\nLM=1\n5 6\nSCALE=3\n", "Record 1 of the TPS file in.tps has no SCALE= line"},
        {"LM=1\n1 2\nSCALE=2\nLM=1\n3 4\nLM=1\n5 6\nSCALE=3\n", "Record 2 of the TPS file in.tps has no SCALE= line"},
        {"LM=1\n1 2\nSCALE=2\nLM=1\n3 4\n", "Record 2 of the TPS file in.tps has no SCALE= line"},
        // Only a SCALE= line gives a factor: another keyword that ends in "le",
        // or a text after another keyword that holds "scale=", is none.
        {"LM=1\n1 2\nmyscale=3\n", "Record 1 of the TPS file in.tps has no SCALE= line"},
        {"LM=1\n1 2\nTITLE=7\nCOMMENT=scale=2\nLM=1\n3 4\nSCALE=2\n",
         "Record 1 of the TPS file in.tps has no SCALE= line"},
        {"LM=1\n1 2\n\"SCALE=0.5\"mm\n", "The SCALE= line of record 1 of the TPS file in.tps does not hold one number"},
        // A record takes one factor: a second SCALE= line is refused, quoted or not.
        {"LM=1\n1 2\nSCALE=7\nID=1\nSCALE=2\n",
         "Record 1 of the TPS file in.tps has more than one SCALE= line (lines 3 "
         "and 5), where a record has one scale factor"},
        {"LM=1\n1 2\nSCALE=2\nLM=1\n3 4\nSCALE=2\n'SCALE=2'\n",
         "Record 2 of the TPS file in.tps has more than one "
         "SCALE= line (lines 6 and 7), where a record has one scale factor"},
        // Factors written ahead of their headers leave the last record without one.
        {"SCALE=2\nLM=1\n1 2\nSCALE=3\nLM=1\n3 4\n", "Record 2 of the TPS file in.tps has no SCALE= line"},
        {"LM=1\n1 2\nSCALE=\n", "The SCALE= line of record 1 of the TPS file in.tps does not hold one number"},
        {"LM=1\n1 2\nSCALE=0.5 mm\n", "The SCALE= line of record 1 of the TPS file in.tps does not hold one number"},
        {"LM=1\n1 2\nSCALE=1 2\n", "The SCALE= line of record 1 of the TPS file in.tps does not hold one number"},
        {"LM=1\n1 2\nSCALE=NaN\n", "The SCALE= line of record 1 of the TPS file in.tps does not hold one number"},
        {"LM=1\n1 2\nSCALE=2\nLM=1\n3 4\nSCALE=Inf\n",
         "The SCALE= line of record 2 of the TPS file in.tps does not hold one number"},
        {"LM=1\n1 2\nSCALE=0\n",
         "The SCALE= line of record 1 of the TPS file in.tps holds 0, where a scale factor is a number above 0"},
        {"LM=1\n1 2\nSCALE=-0.5\n",
         "The SCALE= line of record 1 of the TPS file in.tps holds -0.5, where a scale factor is a number above 0"},
        {"LM=2\n0 0\n3 4\nSCALE=1e300\n",
         "The SCALE= line of record 1 of the TPS file in.tps holds 1e300, which makes the scaled coordinates too large "
         "for a centroid size to be computed"},
        {"LM=2\n0 0\n3 4\nSCALE=1e-320\n",
         "The SCALE= line of record 1 of the TPS file in.tps holds 1e-320, which makes the centroid size of the "
         "scaled record fall to 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(refusal(c.bytes, Scaling::per_record), c.text);
    }
}

TEST(TpsCentroidSizes, AppendedAsALastColumn) {
    const rt::Matrix y = tps::append_centroid_sizes(rows({{0, 0, 3, 0, 0, 4}, {0, 0, 6, 0, 0, 8}}));
    const double s = std::sqrt(50.0 / 3.0);
    EXPECT_TRUE(near(y, rows({{0, 0, 3, 0, 0, 4, s}, {0, 0, 6, 0, 0, 8, 2 * s}}), 1e-12));
}

}  // namespace
