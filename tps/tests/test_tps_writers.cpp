// The two TPS writers: their bytes, and the files read back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/tests/test_support.hpp"
#include "runtime/files.hpp"
#include "tps/tps_reader.hpp"
#include "tps/tps_writers.hpp"

namespace {

using core_test::near;
using core_test::row;
using core_test::rows;
using core_test::TempFolder;

// Checks the exact bytes each TPS writer produces and that what they write reads back. bytes_of
// reads in binary mode so that the \r and \r\n line endings being compared arrive untranslated.
// maketps ends its lines with \r alone and maketps2 with \r\n. Both print six decimals and drop
// each row's last column.
std::string bytes_of(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(TpsWriters, ReferenceFormWithCarriageReturnsAlone) {
    TempFolder dir;
    const auto path = dir.path() / "ref.tps";
    tps::maketps(path, row({1, 2, 3, 4, 999}));
    // Five columns make two 2-D landmarks, and the final 999 is not written; the count is padded
    // to two places as "lm= 2".
    EXPECT_EQ(bytes_of(path), "lm= 2  \r1.000000 2.000000 \r3.000000 4.000000 \rcurves=0 \r  \r");
}

TEST(TpsWriters, SampleInTextModeWithoutLabels) {
    TempFolder dir;
    const auto path = dir.path() / "sample.tps";
    tps::maketps2(path, rows({{1, 2, 3, 4, 7.5}, {-0.5, 0.25, 1e-7, -1234.5678901, 8}}));
    // Each row becomes its own record; 1e-7 prints as 0.000000 and -1234.5678901 rounds to
    // -1234.567890 at six decimals.
    EXPECT_EQ(bytes_of(path),
              "lm= 2      \r\n1.000000 2.000000  \r\n3.000000 4.000000  \r\ncurves=0 \r\n"
              "lm= 2      \r\n-0.500000 0.250000  \r\n0.000000 -1234.567890  \r\ncurves=0 \r\n"
              "  \r\n");
}

TEST(TpsWriters, CountTakesTwoPlacesOrMore) {
    TempFolder dir;
    for (int k : {9, 12, 100}) {
        SCOPED_TRACE(k);
        const auto path = dir.path() / "count.tps";
        tps::maketps(path, rt::Matrix::Zero(1, 2 * k + 1));
        const std::string b = bytes_of(path);
        const std::string header = "lm=" + std::string(k < 10 ? " " : "") + std::to_string(k) + "  \r";
        EXPECT_EQ(b.substr(0, header.size()), header);
        // The 13 trailing bytes are "curves=0 \r" (10) and "  \r" (3); for k = 12 the header is
        // "lm=12  \r" with no pad space.
        EXPECT_EQ(b.size(), header.size() + k * std::string("0.000000 0.000000 \r").size() + 13);
    }
}

// Refused with the reason, nothing written.
TEST(TpsWriters, FileThatCannotBeOpenedIsNotWritten) {
    TempFolder dir;
    for (const auto& write : {&tps::maketps, &tps::maketps2}) {
        try {
            write(dir.path() / "no" / "such.tps", row({1, 2, 3}));
            ADD_FAILURE() << "written";
        } catch (const rt::OpenRefused& refused) {
            EXPECT_EQ(refused.reason(), "its folder does not exist");
        }
    }
    // Neither writer creates the missing folder on its way to refusing.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "no"));
}

TEST(TpsWriters, WrittenSampleReadsBackToSixDecimals) {
    TempFolder dir;
    const rt::Matrix x = rows({{0.1234567, -2, 3, 4.5, 0, 0, 9}, {1, 1, 2, 2, 3, 3.0000004, 9}});
    for (bool reference : {false, true}) {
        SCOPED_TRACE(reference);
        const auto path = dir.path() / "back.tps";
        if (reference)
            tps::maketps(path, x);
        else
            tps::maketps2(path, x);
        const std::optional<tps::TpsSample> s = tps::read_tps(path, tps::Scaling::none);
        ASSERT_TRUE(s.has_value());
        // Six decimals lose at most 5e-7: 0.1234567 comes back as 0.123457 and 3.0000004 as
        // 3.000000, both within tolerance; the seventh column is never written, so only six are
        // compared.
        EXPECT_TRUE(near(s->y, x.leftCols(6), 5e-7));
        const std::string label = reference ? "  \r" : "      \r\n";
        EXPECT_EQ(s->labels, std::vector<std::string>(2, label));
    }
}

}  // namespace
