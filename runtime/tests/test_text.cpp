#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/error.hpp"
#include "runtime/text.hpp"

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

rt::Matrix row(std::initializer_list<double> v) {
    rt::Matrix m(1, static_cast<rt::Index>(v.size()));
    rt::Index i = 0;
    for (double d : v) m(0, i++) = d;
    return m;
}

struct FormatCase {
    const char* format;
    std::vector<rt::Value> args;
    const char* expected;
};

TEST(Sprintf, FormatsByTheRuntimesRules) {
    const std::vector<FormatCase> cases = {
        // widths, precision and flags
        {"%4.1i", {0.0}, "   0"},
        {"%3.0f", {2.5}, "  2"},
        {"%3.0f", {3.5}, "  4"},
        {"%3.0f", {1234.0}, "1234"},
        {"%-5d|", {42.0}, "42   |"},
        {"%+d", {7.0}, "+7"},
        {"%05.1f", {3.14159}, "003.1"},
        {"%8.3f", {-1.5}, "  -1.500"},
        {"%g", {0.0001}, "0.0001"},
        {"%g", {1e-5}, "1e-05"},
        {"%e", {12345.678}, "1.234568e+04"},
        {"%.2E", {0.5}, "5.00E-01"},
        {"%x", {255.0}, "ff"},
        // integer conversions given a non-whole value print as %e would
        {"%d", {1.5}, "1.500000e+00"},
        {"%i", {-0.25}, "-2.500000e-01"},
        {"%d", {1e20}, "100000000000000000000"},
        // Inf and NaN in the field width
        {"%5.2f|", {inf}, "  Inf|"},
        {"%5d|", {-inf}, " -Inf|"},
        {"%-6g|", {nan}, "NaN   |"},
        {"%d", {nan}, "NaN"},
        // texts and characters
        {"%s and %s", {"one", "two"}, "one and two"},
        {"%5s|%-4s|", {"ab", "c"}, "   ab|c   |"},
        {"%.2s", {"abcdef"}, "ab"},
        {"%c%c%c", {"xyz"}, "xyz"},
        {"%d,", {"AB"}, "65,66,"},
        {"%s", {65.0}, "A"},
        {"%s", {2.5}, "2.500000e+00"},
        {"100%% sure", {}, "100% sure"},
        // format recycling over the values in column order
        {"%d %d\n", {row({1, 2, 3, 4})}, "1 2\n3 4\n"},
        {"%d,", {rt::Matrix{{1, 2}, {3, 4}}}, "1,3,2,4,"},
        {"[%s=%d]", {"a", 1.0, "b", 2.0}, "[a=1][b=2]"},
        // output stops at the first conversion without a value
        {"%d, %d\n", {row({1, 2, 3})}, "1, 2\n3, "},
        {"x=%d y=%d", {5.0}, "x=5 y="},
        {"before %d after", {}, "before "},
        {"%d", {rt::Matrix(0, 0)}, ""},
        // a format without conversions prints once, whatever the values
        {"plain text\n", {}, "plain text\n"},
        {"plain", {row({1, 2, 3})}, "plain"},
        // width and precision taken from the values
        {"%*d|", {4.0, 7.0}, "   7|"},
        {"%.*f", {2.0, 3.14159}, "3.14"},
        // not a conversion: printed as it stands
        {"%y %d", {3.0}, "%y 3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt::sprintf(c.format, c.args), c.expected) << "format \"" << c.format << "\"";
    }
}

TEST(Sprintf, RefusesValuesThatCannotBePrinted) {
    EXPECT_THROW(rt::sprintf("%d", {rt::Value(rt::List{})}), rt::Error);
    EXPECT_THROW(rt::sprintf("%d", {rt::Value()}), rt::Error);
    EXPECT_EQ(rt::format("%s has %d landmarks", std::string("wing"), 12), "wing has 12 landmarks");
}

TEST(Num2str, WholeNumbersAsDigitsOthersWithSignificantDigits) {
    const std::vector<std::pair<double, const char*>> cases = {
        {29.999999999999996, "30"},
        {0.123456, "0.12346"},
        {3.0, "3"},
        {-0.0, "0"},
        {-17.0, "-17"},
        {1e20, "100000000000000000000"},
        {3.14159265, "3.1416"},
        {123.456789, "123.4568"},
        {-2.5, "-2.5"},
        {1e-7, "1e-07"},
        {inf, "Inf"},
        {-inf, "-Inf"},
        {nan, "NaN"},
    };
    for (const auto& [x, text] : cases) EXPECT_EQ(rt::num2str(x), text) << x;
    EXPECT_EQ(rt::num2str(row({1, 2.5, -3})), "1  2.5  -3");
    EXPECT_EQ(rt::num2str(rt::Matrix(0, 0)), "");
}

TEST(Str2num, ReadsNumberListsAndNothingElse) {
    EXPECT_EQ(rt::str2num("1 2 3"), row({1, 2, 3}));
    EXPECT_EQ(rt::str2num("  -1.5e+02,\t.5, 7. "), row({-150, 0.5, 7}));
    EXPECT_EQ(rt::str2num("1 2; 3 4"), (rt::Matrix{{1, 2}, {3, 4}}));
    EXPECT_EQ(rt::str2num("1 2\r\n3 4\n"), (rt::Matrix{{1, 2}, {3, 4}}));
    EXPECT_EQ(rt::str2num("5 % a note"), row({5}));
    const rt::Matrix special = rt::str2num("inf -INF NaN +Inf");
    ASSERT_EQ(special.cols(), 4);
    EXPECT_EQ(special(0, 0), inf);
    EXPECT_EQ(special(0, 1), -inf);
    EXPECT_TRUE(std::isnan(special(0, 2)));
    EXPECT_EQ(special(0, 3), inf);
    // Never evaluated: anything but numbers gives an empty result.
    for (const char* text : {"", "   ", "1+1", "pi", "abc", "exit", "[1 2]", "1 2; 3", "1e", "--1", "system('ls')",
                             "0x10"}) {
        EXPECT_EQ(rt::str2num(text).size(), 0) << text;
    }
}

TEST(Strcat, DropsTrailingBlanksOnly) {
    EXPECT_EQ(rt::strcat({"C:\\data  ", "file.txt"}), "C:\\datafile.txt");
    EXPECT_EQ(rt::strcat({" a ", "b\t", " c"}), " ab\t c");
    EXPECT_EQ(rt::strcat({}), "");
}

TEST(Disp, ShowsEachKindOfValue) {
    EXPECT_EQ(rt::disp(rt::Value("hello")), "hello\n");
    EXPECT_EQ(rt::disp(rt::Value(2.5)), "2.5\n");
    EXPECT_EQ(rt::disp(rt::Value(rt::Matrix{{1, 2}, {3, 4}})), "1  2\n3  4\n");
    EXPECT_EQ(rt::disp(rt::Value(rt::Matrix(0, 0))), "");
    rt::Record r;
    r.set("name", "wing");
    r.set("k", 12);
    EXPECT_EQ(rt::disp(rt::Value(r)), "    name: wing\n    k: 12\n");
}

}  // namespace
