#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <random>
#include <string>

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
        {"%", {1.0}, "%"},
        {"50%-", {}, "50%-"},
        {"%5.", {2.0}, "%5."},
        {"%*", {}, "%*"},
        {"%9999999d", {1.0}, "%9999999d"},
        // more flags and widths
        {"%-8.3f|", {-1.5}, "-1.500  |"},
        {"%-8.3f|", {inf}, "Inf     |"},
        {"%-8.3f|", {nan}, "NaN     |"},
        {"%05.1f", {-inf}, " -Inf"},
        {"%05.1f", {nan}, "  NaN"},
        {"%05.1f", {-2.25}, "-02.2"},
        {"%+d", {-3.0}, "-3"},
        {"%+d", {inf}, "+Inf"},
        {"%+.1f", {2.0}, "+2.0"},
        {"% d", {5.0}, " 5"},
        {"%05d", {-3.0}, "-0003"},
        {"%.3d", {5.0}, "005"},
        {"%5.1d|", {2.5}, "2.5e+00|"},
        {"%u", {-1.0}, "-1.000000e+00"},
        {"%o %X", {8.0, 255.0}, "10 FF"},
        {"%i", {-0.0}, "0"},
        {"%f", {-0.0}, "-0.000000"},
        // exponents have at least two digits, more when needed
        {"%e", {1e100}, "1.000000e+100"},
        {"%g", {1e-300}, "1e-300"},
        {"%g %g", {1e20, 1e6}, "1e+20 1e+06"},
        {"%g", {100000.0}, "100000"},
        {"%E", {1.0}, "1.000000E+00"},
        {"%d", {1e-5}, "1.000000e-05"},
        // %c and %s given numbers
        {"%c", {65.0}, "A"},
        {"%c", {2.5}, "2.500000e+00"},
        {"%c|", {inf}, "Inf|"},
        {"%s", {row({72, 105})}, "Hi"},
        {"%s", {nan}, "NaN"},
        {"%5.3s|", {"abcdef"}, "  abc|"},
        {"%d%%", {50.0}, "50%"},
        // recycling with texts and the stop rule inside a later pass
        {"%d %s\n", {1.0, "ab", 2.0, "cd"}, "1 ab\n2 cd\n"},
        {"(%d)", {row({1, 2})}, "(1)(2)"},
        {"%s-%s|", {"a", "b", "c"}, "a-b|c-"},
        {"%d %s", {1.0}, "1 "},
        {"[%s]", {""}, "["},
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
        {0.0, "0"},
        {1e-5, "1e-05"},
        {123456789.0, "123456789"},
        {0.1 + 0.2, "0.3"},
        {-29.999999999999996, "-30"},
        {123456.789, "123456.789"},
        {0.000123456, "0.00012346"},
        {99999.5, "99999.5"},
        {2.5e-10, "2.5e-10"},
        {1.5e15, "1500000000000000"},
        {inf, "Inf"},
        {-inf, "-Inf"},
        {nan, "NaN"},
    };
    for (const auto& [x, text] : cases) EXPECT_EQ(rt::num2str(x), text) << x;
    EXPECT_EQ(rt::num2str(row({1, 2.5, -3})), "1  2.5  -3");
    EXPECT_EQ(rt::num2str(row({nan, -inf, 0.5})), "NaN  -Inf  0.5");
    EXPECT_EQ(rt::num2str(rt::Matrix{{1, 2}, {3, 4}}), "1  2\n3  4");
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
    EXPECT_EQ(rt::str2num("-.5 1E-3 -0 5. 1e+20"), row({-0.5, 0.001, 0, 5, 1e20}));
    EXPECT_EQ(rt::str2num("1,2,"), row({1, 2}));
    // clang-format off
    for (const char* text : {"", "   ", "1+1", "pi", "abc", "exit", "[1 2]", "1 2; 3", "1e", "--1", "system('ls')",
                             "0x10", "% only a note", "1 2 3 + 4", "1;2;x", "inf1", "1.2.3", "1e5e5", "- 1", "e5",
                             ".", "+", "NaN(2)", "1i", "1/2", "2*3", "true", "ones(3)", "1 2 'a'", "1d5",
                             "1,,2", "1, \t,2", ",,"}) {
        // clang-format on
        EXPECT_EQ(rt::str2num(text).size(), 0) << text;
    }
}

// The short decimals taken without the general algorithm must come out as
// the correctly rounded value, exactly as from_chars gives it.
TEST(NumberText, ShortDecimalsAreCorrectlyRounded) {
    std::mt19937_64 gen(17);
    for (int i = 0; i < 200000; ++i) {
        std::string text = std::to_string(gen() % 1000000000000000ULL);
        const int point = static_cast<int>(gen() % (text.size() + 1));
        text.insert(static_cast<std::size_t>(point), ".");
        if (gen() % 2 == 0) text += "e" + std::to_string(static_cast<int>(gen() % 61) - 30);
        double want = 0;
        std::from_chars(text.data(), text.data() + text.size(), want);
        const rt::ScannedNumber got = rt::scan_number(text);
        ASSERT_EQ(got.length, text.size()) << text;
        ASSERT_EQ(got.value, want) << text;
    }
    // Where the scan stops, and values beyond a double.
    EXPECT_EQ(rt::scan_number("1e").length, 1u);
    EXPECT_EQ(rt::scan_number("-2.5e+3,").length, 7u);
    EXPECT_EQ(rt::scan_number("-2.5e+3,").value, -2500);
    EXPECT_EQ(rt::scan_number("1e400").value, inf);
    EXPECT_EQ(rt::scan_number("-1e-400").value, 0);
    EXPECT_TRUE(std::signbit(rt::scan_number("-1e-400").value));
    EXPECT_EQ(rt::scan_number("12345678901234567890123").value, 12345678901234567890123.0);
    EXPECT_EQ(rt::scan_number("infinity").length, 3u);
    // Reading numbers one at a time takes "Infinity" whole, and only where
    // the scan ended on an "f": an overflow followed by "inity" is no number.
    struct Whole {
        const char* text;
        std::size_t length;
    };
    for (const Whole w : {Whole{"infinity", 8}, Whole{"-INFinity 2", 9}, Whole{"Inf", 3}, Whole{"infinit", 3},
                          Whole{"1e400inity", 5}, Whole{"2", 1}})
        EXPECT_EQ(rt::scan_number_or_infinity(w.text).length, w.length) << w.text;
    EXPECT_EQ(rt::scan_number("+x").length, 0u);
    EXPECT_EQ(rt::quoted_excerpt(std::string("a\0\xE9\"b", 5)), "\"a\\x00\\xE9\"b\"");
    EXPECT_EQ(rt::quoted_excerpt(std::string(41, 'x')), "\"" + std::string(40, 'x') + "\"...");
}

// Digits are taken up to eight at a time: any count of digits on either side
// of the point, and the text cut at any length, gives from_chars' value and
// stops where it stops; 2^53 is the last count taken without it.
TEST(NumberText, DecimalsCutAnywhereAgreeWithFromChars) {
    std::mt19937_64 gen(29);
    std::vector<std::string> texts = {"9007199254740991",           "9007199254740992",       "9007199254740993",
                                      "90071992547409.93e2",        "18446744073709551615",   "99999999999999999999",
                                      "0.000000000000000000001234", "123456789.123456789e-3", "00000000000000000000001",
                                      "1234567812345678."};
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        for (int k = 1 + static_cast<int>(gen() % 20); k > 0; --k) text += static_cast<char>('0' + gen() % 10);
        text.insert(gen() % (text.size() + 1), ".");
        if (gen() % 3 == 0) text += (gen() % 2 ? "e" : "E") + std::to_string(static_cast<int>(gen() % 61) - 30);
        text += std::string(" ,x.e\n5").substr(gen() % 7, gen() % 3);
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            const std::string_view part(text.data(), cut);
            double want = 0;
            const auto r = std::from_chars(part.data(), part.data() + part.size(), want);
            const rt::ScannedNumber got = rt::scan_number(part);
            if (r.ec == std::errc::invalid_argument) {
                ASSERT_EQ(got.length, 0u) << part;
                continue;
            }
            if (r.ec == std::errc::result_out_of_range) continue;  // tried elsewhere
            ASSERT_EQ(got.length, static_cast<std::size_t>(r.ptr - part.data())) << part;
            ASSERT_EQ(got.value, want) << part;
        }
    }
}

// A GUI toolkit may switch the C library to the user's locale, where the
// decimal point can be a comma; texts and files keep ".".
TEST(NumberText, DecimalPointIsAlwaysAPoint) {
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const char* comma_locale = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "German_Germany.1252"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            comma_locale = name;
            break;
        }
    }
    if (comma_locale == nullptr) GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(rt::sprintf("%.2f %g %e", {1.5, 0.25, 2.5}), "1.50 0.25 2.500000e+00");
    EXPECT_EQ(rt::num2str(0.123456), "0.12346");
    EXPECT_EQ(rt::str2num("1.5 -2.25e1"), row({1.5, -22.5}));
    std::setlocale(LC_NUMERIC, saved.c_str());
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
