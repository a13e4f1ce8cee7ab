/*
 * Checks rt::parse_callback, which turns a callback text into a function name and a list of
 * arguments, each either a literal value or one of the special handles gcbo, gca, gcf and
 * guidata(gcbo). It also checks rt::parse_expression with rt::evaluate, which allows nested calls.
 * The tests fix the accepted grammar by example and expect rt::Error for everything else. evaluate
 * is driven by injected caller and special functions, so the calls it would make are recorded
 * instead of run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/callback_parser.hpp"
#include "runtime/error.hpp"

namespace {

TEST(CallbackParser, AcceptsTheGrammar) {
    const rt::CallbackCall bare = rt::parse_callback("  spiffyfish ");
    EXPECT_EQ(bare.name, "spiffyfish");
    EXPECT_TRUE(bare.args.empty());
    EXPECT_TRUE(rt::parse_callback("boringcursor()").args.empty());

    // The empty matrix literal [] parses to a 0x0 matrix, and the quoted name stays text rather
    // than being looked up.
    const rt::CallbackCall c = rt::parse_callback("Dorvane('pushbutton4_Callback',gcbo,[],guidata(gcbo))");
    EXPECT_EQ(c.name, "Dorvane");
    ASSERT_EQ(c.args.size(), 4u);
    EXPECT_EQ(c.args[0].value, rt::Value("pushbutton4_Callback"));
    EXPECT_EQ(c.args[1].special, rt::Special::Gcbo);
    EXPECT_EQ(c.args[2].value, rt::Value(rt::Matrix(0, 0)));
    EXPECT_EQ(c.args[3].special, rt::Special::GuidataGcbo);

    // Spaces may surround arguments and fill brackets. A doubled quote is one quote inside a
    // string. Commas or spaces separate elements in a row, and a semicolon starts a new row. A
    // semicolon just before ] adds no empty row, so [1;2;] is a 2x1 column.
    const rt::CallbackCall m = rt::parse_callback(
        "Dorvanesw( 'it''s' , [1 0 0], [1, 2; 3 4], -2.5e1 , gca, gcf, guidata( gcbo ), Inf, [ ] , [1;2;])");
    ASSERT_EQ(m.args.size(), 10u);
    EXPECT_EQ(m.args[0].value, rt::Value("it's"));
    EXPECT_EQ(m.args[1].value, rt::Value(rt::Matrix{{1, 0, 0}}));
    EXPECT_EQ(m.args[2].value, rt::Value(rt::Matrix{{1, 2}, {3, 4}}));
    EXPECT_EQ(m.args[3].value, rt::Value(-25.0));
    EXPECT_EQ(m.args[4].special, rt::Special::Gca);
    EXPECT_EQ(m.args[5].special, rt::Special::Gcf);
    EXPECT_EQ(m.args[6].special, rt::Special::GuidataGcbo);
    EXPECT_TRUE(std::isinf(m.args[7].value.scalar()));
    EXPECT_EQ(m.args[8].value, rt::Value(rt::Matrix(0, 0)));
    EXPECT_EQ(m.args[9].value, rt::Value(rt::Matrix{{1}, {2}}));
    EXPECT_EQ(rt::special_name(rt::Special::GuidataGcbo), "guidata(gcbo)");
}

// Each text breaks one rule: a bad name start, an unbalanced parenthesis, an empty argument, text
// after the call, a variable, arithmetic, a nested call other than guidata(gcbo), a double-quoted
// string, or rows of unequal length.
TEST(CallbackParser, RefusesEverythingElse) {
    // clang-format off
    for (const char* text : {"", "   ", "1abc", "f(", "f(1", "f(1,)", "f(,1)", "f(1) g", "f(1);", "f(x)",
                             "f('open)", "f([1 2)", "f([1 - 2])", "f(1+1)", "f(guidata(gcf))", "f(gca(1))",
                             "f(g(1))", "a.b", "f(1); system('rm -rf /')", "f(\"text\")", "f(5%)", "eval('x')x",
                             // clang-format on
                             "f([1 2; 3])"}) {
        EXPECT_THROW(rt::parse_callback(text), rt::Error) << text;
    }
}

TEST(ExpressionParser, NestedCallsAreEvaluatedInsideOut) {
    const rt::Expression e = rt::parse_expression("getconsensus(dload('a.txt'), 2, guidata(gcbo))");
    std::vector<std::string> calls;
    // Each call is recorded as name/nargout/argument count. dload offers two values, but as an
    // inner call it is asked for one. The outer call returns its first and third arguments, so the
    // output shows both the nested value and the special's text.
    auto caller = [&](const std::string& name, int nargout, const rt::List& args) {
        calls.push_back(name + "/" + std::to_string(nargout) + "/" + std::to_string(args.size()));
        if (name == "dload") return rt::List{rt::Value(rt::Matrix{{1, 2}}), rt::Value("ignored")};
        return rt::List{args.at(0), args.at(2)};
    };
    auto special = [](rt::Special s) { return rt::Value(rt::special_name(s)); };
    const rt::List out = rt::evaluate(e, 2, caller, special);
    EXPECT_EQ(calls, (std::vector<std::string>{"dload/1/1", "getconsensus/2/3"}));
    EXPECT_EQ(out.at(0), rt::Value(rt::Matrix{{1, 2}}));
    EXPECT_EQ(out.at(1), rt::Value("guidata(gcbo)"));
    // A nested call that gives no value is the runtime's undefined-value error.
    auto silent = [](const std::string&, int, const rt::List&) { return rt::List{}; };
    EXPECT_THROW(rt::evaluate(rt::parse_expression("f(g())"), 1, silent, special), rt::Error);
    // Still no evaluation of anything but calls and literals.
    for (const char* text : {"f(g", "f(x)", "f(1+g(2))", "'text'", "f(g(h(1))))"})
        EXPECT_THROW(rt::parse_expression(text), rt::Error) << text;
    // Two hundred levels of nesting are refused, so the parser stops at some depth below that.
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "f(";
    deep += std::string(200, ')');
    EXPECT_THROW(rt::parse_expression(deep), rt::Error);
}

}  // namespace
