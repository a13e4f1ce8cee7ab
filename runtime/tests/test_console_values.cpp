/*
 * Checks the output rules of rt::Console and the value kinds of rt::Value. write and error always
 * reach the captured text. error also keeps the last error and notifies the on_error handler. echo
 * appears only while echoing is enabled, which a new console takes from SHAPES_ECHO being exactly
 * "1". The value tests cover kind accessors, rt::Record field order, equality by kind, shape and
 * contents, and is_true, which treats a value as true when it is non-empty and has no zero
 * element.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/error.hpp"
#include "runtime/value.hpp"

namespace {

TEST(Console, EchoOnlyWhenEnabledTextsAndErrorsAlways) {
    rt::Console c;
    c.start_capture();
    std::string heard;
    c.on_error([&](const std::string& e) { heard = e; });
    c.set_echo_enabled(false);
    c.echo("hidden\n");
    c.write("shown\n");
    // error adds a newline to the captured text but passes the text without it to the handler and
    // to last_error.
    c.error("Index exceeds matrix dimensions.");
    EXPECT_EQ(c.take_captured(), "shown\nIndex exceeds matrix dimensions.\n");
    EXPECT_EQ(c.last_error(), "Index exceeds matrix dimensions.");
    EXPECT_EQ(heard, c.last_error());
    c.set_echo_enabled(true);
    c.echo("x = 3\n");
    EXPECT_EQ(c.take_captured(), "x = 3\n");
    // take_captured empties the capture, so a second take returns nothing.
    EXPECT_EQ(c.take_captured(), "");
}

TEST(Console, EchoFollowsTheEnvironmentOnlyForOne) {
#ifdef _WIN32
    GTEST_SKIP() << "setenv is POSIX";
#else
    // The variable is restored at the end so later tests see the environment as before. Its text
    // is copied because setenv may invalidate the pointer getenv returned.
    const char* saved = std::getenv("SHAPES_ECHO");
    const std::string saved_text = saved != nullptr ? saved : "";
    // Only exactly "1" turns echo on. "true", an empty value, a leading space and an unset
    // variable all leave it off.
    const std::vector<std::pair<const char*, bool>> cases = {{"1", true}, {"0", false},  {"true", false},
                                                             {"", false}, {" 1", false}, {nullptr, false}};
    for (const auto& [value, on] : cases) {
        if (value != nullptr)
            setenv("SHAPES_ECHO", value, 1);
        else
            unsetenv("SHAPES_ECHO");
        // A fresh console is built in each case, after the variable has been set for that case.
        rt::Console c;
        c.start_capture();
        c.echo("x\n");
        EXPECT_EQ(c.take_captured(), on ? "x\n" : "") << (value ? value : "(unset)");
    }
    if (saved != nullptr)
        setenv("SHAPES_ECHO", saved_text.c_str(), 1);
    else
        unsetenv("SHAPES_ECHO");
#endif
}

TEST(Values, KindsAndAccessors) {
    EXPECT_TRUE(rt::Value().is_none());
    EXPECT_EQ(rt::Value(3).scalar(), 3.0);
    EXPECT_EQ(rt::Value("abc").text(), "abc");
    EXPECT_EQ(rt::Value(rt::List{1, "a"}).list().size(), 2u);
    rt::Record r;
    r.set("b", 1);
    r.set("a", "x");
    // Setting an existing field replaces its value but keeps its first position, so the order
    // stays b, a.
    r.set("b", 2);
    EXPECT_EQ(r.fields(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(r.get("b"), rt::Value(2));
    EXPECT_THROW(r.get("zz"), rt::Error);
    // Wrong kinds and missing values throw the runtime's errors.
    EXPECT_THROW(rt::Value("abc").matrix(), rt::Error);
    EXPECT_THROW(rt::Value(1).text(), rt::Error);
    EXPECT_THROW(rt::Value(rt::Matrix{{1, 2}}).scalar(), rt::Error);
    try {
        // A none value gives the undefined-value text with no variable name.
        rt::Value().matrix();
        FAIL();
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.text(), "Undefined function or variable.");
    }
    // Equality compares kind, shape and values.
    EXPECT_NE(rt::Value(rt::Matrix{{1, 2}}), rt::Value(rt::Matrix{{1}, {2}}));
    EXPECT_EQ(rt::Value(rt::Matrix{{1, 2}}), rt::Value(rt::Matrix{{1, 2}}));
    EXPECT_NE(rt::Value(1), rt::Value("1"));
}

TEST(Values, AsAConditionTrueWhenNotEmptyAndNoElementIsZero) {
    const double nan = std::nan("");
    // NaN counts as nonzero, so the matrix holding it is true. -0.0 compares equal to zero and is
    // false. A single space is a non-empty text and is true. Every empty matrix is false, 0x3
    // included.
    const std::vector<std::pair<rt::Value, bool>> cases = {
        {rt::Value("a"), true},
        {rt::Value(""), false},
        {rt::Value(" "), true},
        {rt::Value(rt::Matrix{{1, -2}, {0.5, nan}}), true},
        {rt::Value(rt::Matrix{{1, 0}}), false},
        {rt::Value(rt::Matrix(0, 0)), false},
        {rt::Value(rt::Matrix(0, 3)), false},
        {rt::Value(-0.0), false},
    };
    for (const auto& [v, want] : cases) EXPECT_EQ(rt::is_true(v), want) << ::testing::PrintToString(v);
    // Lists and none values have no truth value and throw instead.
    EXPECT_THROW(rt::is_true(rt::Value(rt::List{1})), rt::Error);
    EXPECT_THROW(rt::is_true(rt::Value()), rt::Error);
}

}  // namespace

namespace {

// An echo's text is made only when echoes are on.
TEST(Console, EchoFormatsNothingWhileOff) {
    rt::Console c;
    c.start_capture();
    int made = 0;
    // echo is handed a callable so it can skip building the text while echoing is off. made counts
    // how many times the text was built.
    const auto text = [&] {
        ++made;
        return std::string("x = ") + std::to_string(made) + "\n";
    };
    c.set_echo_enabled(false);
    c.echo(text);
    EXPECT_EQ(made, 0);
    c.set_echo_enabled(true);
    c.echo(text);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(c.take_captured(), "x = 1\n");
}

}  // namespace
