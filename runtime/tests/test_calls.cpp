/*
 * Exercises the call layer through a small registered program. A fixture builds function entries,
 * some as raw lambdas and some through make_entry adapters. It then builds a registration record
 * with one module per function after the runtime library modules, installs it, and captures
 * console output. Tests call through rt::feval and pin the record checks, argument-count errors
 * and their texts, absent trailing inputs, varargin and varargout, the local table that is current
 * only while a module's callback runs, unassigned-output warnings, typed parameter conversion, and
 * the catalogue that feval_any falls back to.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/calls.hpp"
#include "runtime/console.hpp"

namespace {

// Returns the text of the rt::Error that f throws, or "(no error)" when f returns normally.
// Exceptions of other types pass through to the test.
std::string error_text(const std::function<void()>& f) {
    try {
        f();
    } catch (const rt::Error& e) {
        return e.text();
    }
    return "(no error)";
}

// hoT2b(a, b) -> a + b, b optional (treated as 0).
rt::Matrix hoT2b(const rt::Matrix& a, std::optional<rt::Matrix> b) { return b ? rt::Matrix(a + *b) : a; }

// A small program: a figure module (-1/-1) with two local callbacks (-4/-1),
// hoT2b (2/1), a switchyard (2/0), a routine with varargout (-2/-2).
class SmallProgram : public ::testing::Test {
protected:
    // Order matters here. locals_ must be filled before module_locals_ takes its data pointer, and
    // functions_ and modules_ must be complete before make_record. The record holds
    // functions_.data(), as the first test checks, so functions_ must not be resized afterwards.
    void SetUp() override {
        locals_ = {
            rt::FunctionEntry{"edit1_Callback",
                              [this](int, const rt::List& args) {
                                  // Keeps its inputs and looks up its sibling while it runs. Tests
                                  // can then see what varargin held and which local table was
                                  // current during the call.
                                  seen_ = args;
                                  sibling_seen_ = rt::find_function("fails_Callback");
                                  return rt::List{};
                              },
                              -4, -1, nullptr},
            rt::FunctionEntry{"fails_Callback",
                              [](int, const rt::List&) -> rt::List { throw rt::Error("inner failure"); }, -4, -1,
                              nullptr},
        };
        // Figmod's entry points at this table. locals_ must stay unresized from here on or entries
        // no longer points at the callbacks.
        module_locals_ = rt::LocalTable{static_cast<int>(locals_.size()), locals_.data()};
        functions_ = {
            // The figure module calls the function named by its first input
            // with the remaining inputs, as figure modules do.
            rt::FunctionEntry{"Figmod",
                              [](int nargout, const rt::List& args) {
                                  // With -1/-1 counts all inputs arrive packed as one list in
                                  // args[0]. With no inputs, Figmod returns a single output that
                                  // is an empty list.
                                  const rt::List& in = args.at(0).list();
                                  if (in.empty()) return rt::List{rt::List{}};
                                  const rt::List rest(in.begin() + 1, in.end());
                                  // The callee's outputs are wrapped as one list value, the same
                                  // packed form the empty case returns.
                                  return rt::List{rt::feval(in[0].text(), nargout, rest)};
                              },
                              -1, -1, &module_locals_},
            rt::make_entry("hoT2b", 2, 1, &hoT2b),
            rt::make_entry("Figmodsw", 2, 0,
                           [this](const std::string& action, std::optional<double> fpass) {
                               // Records the action, plus a '+' when fpass was given, so tests see
                               // whether the optional second input arrived.
                               switch_calls_.push_back(action + (fpass ? "+" : ""));
                           },
                           {"action", "fpass"}),
            rt::FunctionEntry{"spread",
                              [](int nargout, const rt::List& args) {
                                  // one fixed output, then one more per item of the input list
                                  rt::List out{rt::Value(static_cast<double>(nargout))};
                                  // With -2/-2 the first input arrives alone and the rest as a
                                  // list in args[1]. feval spreads that trailing list over the
                                  // remaining requested outputs.
                                  out.emplace_back(args.at(1).list());
                                  return out;
                              },
                              -2, -2},
            rt::make_entry("leaves_second", 1, 2,
                           [](double x) { return std::tuple<double, std::optional<double>>(x, std::nullopt); }),
        };
        // module_count then equals function_count plus the library modules, which the first test
        // fixes at two. Each appended initializer pushes its function's index, so the order in
        // which modules run can be checked.
        modules_ = rt::runtime_library_modules();
        for (std::size_t i = 0; i < functions_.size(); ++i)
            modules_.push_back({[this, i] { init_order_.push_back(static_cast<int>(i)); }, [] {}});
        record_ = rt::make_record(functions_, modules_);
        // feval resolves names through the installed record. TearDown uninstalls it because these
        // entries capture this fixture, which is destroyed after each test.
        rt::install_record(&record_);
        rt::console().start_capture();
    }
    void TearDown() override {
        rt::install_record(nullptr);
        rt::console().stop_capture();
    }

    std::vector<rt::FunctionEntry> locals_;
    rt::LocalTable module_locals_;
    std::vector<rt::FunctionEntry> functions_;
    std::vector<rt::ModuleEntry> modules_;
    rt::RegistrationRecord record_;
    // The inputs edit1_Callback last received.
    rt::List seen_;
    const rt::FunctionEntry* sibling_seen_ = nullptr;  // fails_Callback as edit1_Callback finds it
    std::vector<std::string> switch_calls_;
    // Indices of the functions whose module initializer ran, in run order.
    std::vector<int> init_order_;
};

TEST_F(SmallProgram, RecordHasItsFixedWordsAndCounts) {
    EXPECT_EQ(record_.leading, 1);
    EXPECT_EQ(record_.function_count, 5);
    EXPECT_EQ(record_.functions, functions_.data());
    for (auto w : record_.reserved) EXPECT_EQ(w, 0u);
    EXPECT_EQ(record_.module_count, record_.function_count + 2);
    EXPECT_NO_THROW(rt::check_record(record_));
    // A function without local functions points at an empty table, never null.
    EXPECT_NE(functions_[1].locals, nullptr);
    EXPECT_EQ(functions_[1].locals->count, 0);
    EXPECT_EQ(functions_[1].locals->entries, nullptr);
    rt::run_initializers(record_);
    // Only the program's own initializers record anything. The five indices in order show that
    // modules run front to back.
    EXPECT_EQ(init_order_, (std::vector<int>{0, 1, 2, 3, 4}));
    rt::run_terminators(record_);

    // check_record refuses three broken records: a module count equal to the function count, a
    // local table that claims two entries with a null pointer, and modules in reverse order.
    rt::RegistrationRecord broken = record_;
    broken.module_count = record_.function_count;
    EXPECT_THROW(rt::check_record(broken), std::logic_error);
    rt::LocalTable hollow{2, nullptr};
    std::vector<rt::FunctionEntry> with_hollow = functions_;
    with_hollow[1].locals = &hollow;
    EXPECT_THROW(rt::check_record(rt::make_record(with_hollow, modules_)), std::logic_error);
    std::vector<rt::ModuleEntry> swapped(modules_.rbegin(), modules_.rend());
    EXPECT_THROW(rt::check_record(rt::make_record(functions_, swapped)), std::logic_error);
}

TEST_F(SmallProgram, RefusesExtraOutputsBeforeExtraInputs) {
    const std::string outputs =
        "Run-time Error: File: hoT2b Line: 1 Column: 1 The function \"hoT2b\" was called with more than the "
        "declared number of outputs (1).";
    const std::string inputs =
        "Run-time Error: File: hoT2b Line: 1 Column: 1 The function \"hoT2b\" was called with more than the "
        "declared number of inputs (2).";
    EXPECT_EQ(error_text([] { rt::feval("hoT2b", 1, {1, 2, 3}); }), inputs);
    EXPECT_EQ(error_text([] { rt::feval("hoT2b", 2, {1, 2}); }), outputs);
    // With both counts exceeded, the output text is the one reported, so outputs are checked
    // before inputs.
    EXPECT_EQ(error_text([] { rt::feval("hoT2b", 2, {1, 2, 3}); }), outputs);
    // A declared output count of 0 refuses even one requested output.
    EXPECT_EQ(error_text([] { rt::feval("Figmodsw", 1, {"Load"}); }),
              "Run-time Error: File: Figmodsw Line: 1 Column: 1 The function \"Figmodsw\" was called with more "
              "than the declared number of outputs (0).");
    // Refused before the body runs.
    EXPECT_THROW(rt::feval("Figmodsw", 0, {"Load", 1, 2}), rt::Error);
    // The switchyard's body never ran.
    EXPECT_TRUE(switch_calls_.empty());
}

TEST_F(SmallProgram, AbsentTrailingInputs) {
    // With b absent hoT2b returns a unchanged. With both inputs present it returns 1 + 2 = 3.
    EXPECT_EQ(rt::feval("hoT2b", 1, {rt::Matrix{{1, 2}}}).at(0), rt::Value(rt::Matrix{{1, 2}}));
    EXPECT_EQ(rt::feval("hoT2b", 1, {1, 2}).at(0), rt::Value(3));
    rt::feval("Figmodsw", 0, {"Load"});
    rt::feval("Figmodsw", 0, {"Load", 5});
    EXPECT_EQ(switch_calls_, (std::vector<std::string>{"Load", "Load+"}));
    // A required input that is absent is the runtime's undefined-value error.
    EXPECT_EQ(error_text([] { rt::feval("Figmodsw", 0, {}); }), "Undefined function or variable 'action'.");
    // The text names the input only when the adapter was given parameter names, as Figmodsw was
    // with {"action", "fpass"}. hoT2b had none, so its text names no input.
    EXPECT_EQ(error_text([] { rt::feval("hoT2b", 1, {}); }), "Undefined function or variable.");
    // Wrong kinds of values give the runtime's texts.
    EXPECT_THROW(rt::feval("hoT2b", 1, {"text"}), rt::Error);
    // A number where the string action is expected is refused.
    EXPECT_THROW(rt::feval("Figmodsw", 0, {3, 1}), rt::Error);
}

TEST_F(SmallProgram, LocalCallbackThroughTheFigureModuleGetsVarargin) {
    // Figmod passes the five inputs after the name to edit1_Callback. Its -4 input count gives
    // three fixed inputs and packs the remaining two, 4 and "five", into one list.
    rt::feval("Figmod", 0, {"edit1_Callback", 10, rt::Matrix(0, 0), "handles", 4, "five"});
    ASSERT_EQ(seen_.size(), 4u);
    EXPECT_EQ(seen_[0], rt::Value(10));
    EXPECT_EQ(seen_[2], rt::Value("handles"));
    EXPECT_EQ(seen_[3], rt::Value(rt::List{4, "five"}));
    // The callback ran with its module's local table current; it is restored after.
    EXPECT_EQ(sibling_seen_, &locals_[1]);
    EXPECT_EQ(rt::find_function("fails_Callback"), nullptr);
    // Three inputs: an empty list; fewer: no list.
    rt::feval("Figmod", 0, {"edit1_Callback", 1, 2, 3});
    EXPECT_EQ(seen_.back(), rt::Value(rt::List{}));
    rt::feval("Figmod", 0, {"edit1_Callback", 1});
    EXPECT_EQ(seen_.size(), 1u);
    // Restored also when an error passes; local names are not reachable from outside.
    EXPECT_EQ(error_text([] { rt::feval("Figmod", 0, {"fails_Callback", 1, 2, 3}); }), "inner failure");
    EXPECT_EQ(rt::find_function("fails_Callback"), nullptr);
    EXPECT_EQ(error_text([] {
                  rt::feval("edit1_Callback", 0, {1, 2, 3});
              }),
              "Undefined function or variable 'edit1_Callback'.");
}

TEST_F(SmallProgram, VarargoutFillsTheRequestedOutputs) {
    // spread's body sees nargout 3, so its fixed output is 3. 'a' and 'b' fill the other two
    // outputs and 'c' is dropped. No warning is printed because every requested output got a
    // value.
    const rt::List out = rt::feval("spread", 3, {0, "a", "b", "c"});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], rt::Value(3));
    EXPECT_EQ(out[1], rt::Value("a"));
    EXPECT_EQ(out[2], rt::Value("b"));
    EXPECT_EQ(rt::console().take_captured(), "");
}

TEST_F(SmallProgram, UnassignedOutputWarnsAndStaysWithoutValue) {
    // The second output comes back as nullopt. With two outputs requested, feval keeps that slot
    // as a none value and prints the warning.
    const rt::List out = rt::feval("leaves_second", 2, {7});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], rt::Value(7));
    EXPECT_TRUE(out[1].is_none());
    EXPECT_EQ(rt::console().take_captured(),
              "Warning: One or more output arguments not assigned during call to 'leaves_second'.\n");
    // With one output requested, the unassigned second is never asked for, so no warning appears.
    EXPECT_EQ(rt::feval("leaves_second", 1, {7}).size(), 1u);
    EXPECT_EQ(rt::console().take_captured(), "");
}

TEST(OwnedRecord, ModulesFollowTheFunctionsAfterTheRuntimeLibraries) {
    std::vector<std::string> hooks;
    // Only two module pairs are given for three functions, the first pair empty. check_record
    // still accepts the record OwnedRecord builds, and only the second pair's hooks run, first up,
    // then down.
    const rt::OwnedRecord owned({rt::make_entry("first", 0, 0, [] {}), rt::make_entry("second", 0, 0, [] {}),
                                 rt::make_entry("third", 0, 0, [] {})},
                                {{}, {[&] { hooks.push_back("second up"); }, [&] { hooks.push_back("second down"); }}});
    const rt::RegistrationRecord& r = owned.record();
    EXPECT_NO_THROW(rt::check_record(r));
    EXPECT_EQ(r.function_count, 3);
    // The record points at OwnedRecord's own entries, so it is usable only while owned lives.
    EXPECT_EQ(r.functions, owned.functions().data());
    EXPECT_EQ(r.functions[2].name, "third");
    rt::run_initializers(r);
    rt::run_terminators(r);
    EXPECT_EQ(hooks, (std::vector<std::string>{"second up", "second down"}));
}

TEST(TypedAdapter, ConvertsParametersAndResults) {
    // A leading rt::Nargout parameter receives the requested output count rather than an input, so
    // the three declared inputs map to k, flag and s.
    auto e = rt::make_entry("many", 3, 3, [](rt::Nargout n, int k, bool flag, const std::string& s) {
        return std::make_tuple(static_cast<double>(n) + k, flag, s + "!");
    });
    // Worked case: nargout 3 plus k = 2 gives 5. The matrix [1 1] converts to a true flag, which
    // returns as 1, and s comes back as "x!".
    const rt::List out = rt::call_entry(e, 3, {2, rt::Matrix{{1, 1}}, "x"});
    EXPECT_EQ(out, (rt::List{5, 1, "x!"}));
    EXPECT_THROW(rt::call_entry(e, 1, {2.5, 1, "x"}), rt::Error);   // not whole
    EXPECT_THROW(rt::call_entry(e, 1, {1e30, 1, "x"}), rt::Error);  // out of range
    // A declared count that disagrees with the routine is a registration
    // mistake: more inputs than it takes, or fewer than it needs (an input
    // that may be absent, or a value that may hold none, need not be counted).
    EXPECT_THROW(rt::make_entry("bad", 2, 1, [](double x) { return x; }), std::logic_error);
    EXPECT_THROW(rt::make_entry("bad", 1, 1, [](double x, double y) { return x + y; }), std::logic_error);
    EXPECT_THROW(rt::make_entry("bad", 1, 1, [](rt::Nargout, double x, double y) { return x + y; }), std::logic_error);
    // -2 declares one fixed input followed by a list of the rest, which disagrees with a routine
    // that has a plain double on each side of the list.
    EXPECT_THROW(rt::make_entry("bad", -2, 1, [](double x, const rt::List&, double y) { return x + y; }),
                 std::logic_error);
    EXPECT_NO_THROW(rt::make_entry("fine", 1, 1, [](double x, std::optional<double> y) { return x + y.value_or(0); }));
    EXPECT_NO_THROW(rt::make_entry("fine", 0, 1, [](const rt::Value& v) { return v.is_none() ? 0.0 : 1.0; }));
    EXPECT_NO_THROW(rt::make_entry("fine", -2, 1, [](double x, const rt::List& rest) { return x + rest.size(); }));
    // A row without a routine is the runtime's error, not a crash.
    EXPECT_EQ(error_text([] {
                  rt::call_entry(rt::FunctionEntry{"hollow", {}, 0, 0}, 0, {});
              }),
              "Undefined function or variable 'hollow'.");
}

TEST(Catalogue, FindsPicksAndFallsBack) {
    rt::Catalogue& c = rt::catalogue();
    // c is the object rt::catalogue() returns, so the entry added here remains for any later use
    // of it.
    c.add(rt::make_entry("test_twice", 1, 1, [](double x) { return 2 * x; }));
    ASSERT_NE(c.find("test_twice"), nullptr);
    EXPECT_EQ(c.find("test_absent"), nullptr);
    // pick returns a copy of the entry. An absent name throws std::logic_error, where find returns
    // null.
    const rt::FunctionEntry picked = c.pick("test_twice", 1, 1);
    EXPECT_EQ(rt::call_entry(picked, 1, {4}), rt::List{8});
    EXPECT_THROW(c.pick("test_absent"), std::logic_error);
    // Not in a program's table: feval refuses, feval_any reaches the catalogue.
    EXPECT_THROW(rt::feval("test_twice", 1, {1}), rt::Error);
    EXPECT_EQ(rt::feval_any("test_twice", 1, {1}), rt::List{2});
}

}  // namespace
