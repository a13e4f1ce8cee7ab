// Callback dispatch: the grammar is parsed and never evaluated, the specials
// are evaluated for the clicked object, errors reach the console, busy
// pointers are restored, and no callback starts while another runs.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "graphics/dispatch.hpp"
#include "graphics/graphics.hpp"
#include "graphics/layout/openfig.hpp"
#include "runtime/calls.hpp"
#include "runtime/console.hpp"
#include "runtime/error.hpp"
#include "runtime/long_work.hpp"
#include "runtime/scripted_frontend.hpp"
#include "runtime/tests/source_paths.hpp"

namespace {

using rt::Handle;
using rt::List;
using rt::Value;

struct Call {
    std::string name;
    List args;
    Handle gcbo = 0;
    Handle gcbf = 0;
};

class Dispatch : public ::testing::Test {
protected:
    void SetUp() override {
        rt::graphics().reset();
        rt::set_figures_folder(SHAPES_TEST_DATA);
        // recorder builds one function body per name; each appends a Call, with gcbo and gcbf read
        // during the call, to the fixture's calls vector and returns an empty list, so tests see
        // exactly which callbacks reached a function.
        auto recorder = [this](const std::string& name) {
            return [this, name](int, const List& args) {
                calls.push_back({name, args, rt::gcbo(), rt::gcbf()});
                return List{};
            };
        };
        std::vector<rt::FunctionEntry> functions;
        // Only record is given -1 where the other entries give 0; the first test relies on its
        // inputs then arriving together as one list value.
        functions.push_back({"record", recorder("record"), -1, 0, rt::no_locals()});
        // fails throws an rt::Error whose message the error test looks for both in the captured
        // console text and as last_error.
        functions.push_back({"fails",
                             [](int, const List&) -> List { throw rt::Error("Index exceeds matrix dimensions."); }, 0,
                             0, rt::no_locals()});
        // busy sets the figure's Pointer to watch before failing, so the test can check that the
        // dispatcher puts it back to arrow after an error.
        functions.push_back({"busy",
                             [](int, const List&) -> List {
                                 rt::set(rt::gcbf(), "Pointer", Value("watch"));
                                 throw rt::Error("stopped half way");
                             },
                             0, 0, rt::no_locals()});
        // busy_odd does the same but throws an int, which derives from no exception class, so
        // pointer restoring and ending the action must not depend on catching a typed exception.
        functions.push_back({"busy_odd",
                             [](int, const List&) -> List {
                                 rt::set(rt::gcbf(), "Pointer", Value("watch"));
                                 throw 42;  // not an exception class at all
                             },
                             0, 0, rt::no_locals()});
        // stopped throws rt::WorkStopped, which run_callback_text reports as Stopped rather than
        // Failed, without console output.
        functions.push_back({"stopped",
                             [](int, const List&) -> List {
                                 rt::set(rt::gcbf(), "Pointer", Value("watch"));
                                 throw rt::WorkStopped("Loop stopped; nothing was changed.");
                             },
                             0, 0, rt::no_locals()});
        // hog changes the name, the pointer and the object count before running out of memory; the
        // test expects all three back as they were before the action.
        functions.push_back({"hog",
                             [](int, const List&) -> List {
                                 rt::set(rt::gcbf(), "Name", Value("Changed"));
                                 rt::set(rt::gcbf(), "Pointer", Value("watch"));
                                 rt::plot(1.0, 2.0, "ko");
                                 throw std::bad_alloc();
                             },
                             0, 0, rt::no_locals()});
        // nested starts a second callback from inside a running one and keeps its result in
        // nested_result for NoCallbackStartsWhileAnotherRuns.
        functions.push_back({"nested",
                             [this](int, const List&) -> List {
                                 // Another click while this action runs (as during a dialog).
                                 nested_result = rt::run_callback(rt::find_tag("LoadButton"));
                                 return List{};
                             },
                             0, 0, rt::no_locals()});
        // install_record is given a raw pointer into record, so the OwnedRecord must outlive the
        // installation; TearDown installs nullptr before the fixture member is destroyed.
        record = std::make_unique<rt::OwnedRecord>(std::move(functions));
        rt::install_record(&record->record());
        // Capture starts before the figure opens, and tests read it with take_captured; each take
        // drains it, so a later check sees only what came after the previous take.
        rt::console().start_capture();
        fig = rt::openfig("layout_test_window");
        // The guidata value set here is what the first test expects as the fourth input of
        // LoadButton's callback.
        rt::guidata(fig, Value("stored"));
    }
    void TearDown() override {
        rt::console().stop_capture();
        rt::install_record(nullptr);
        rt::graphics().reset();
        rt::set_figures_folder({});
    }

    std::unique_ptr<rt::OwnedRecord> record;
    std::vector<Call> calls;
    Handle fig = 0;
    // Starting at Ran means a result of Ignored in the nesting test can only have come from the
    // nested call.
    rt::DispatchResult nested_result = rt::DispatchResult::Ran;
};

// LoadButton's callback from the layout file passes a text, the button's own handle, a 2 by 2
// matrix and the figure's guidata to record.
TEST_F(Dispatch, ControlCallbackGetsItsArgumentsAndTheSpecials) {
    Handle button = rt::find_tag("LoadButton");
    EXPECT_EQ(rt::run_callback(button), rt::DispatchResult::Ran);
    ASSERT_EQ(calls.size(), 1u);
    const Call& c = calls[0];
    EXPECT_EQ(c.gcbo, button);
    EXPECT_EQ(c.gcbf, fig);
    // record takes a list only: its inputs arrive as one varargin value.
    ASSERT_EQ(c.args.size(), 1u);
    const List& a = c.args[0].list();
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0].text(), "LoadData");
    // The button handle arrives as a plain number, compared here against the Handle itself.
    EXPECT_EQ(a[1].scalar(), button);
    rt::Matrix m(2, 2);
    m << 1, 2, 3, 4;
    EXPECT_EQ(a[2].matrix(), m);
    EXPECT_EQ(a[3].text(), "stored");
    // gcbo is set only while the callback runs and reads 0 once dispatch returns.
    EXPECT_EQ(rt::gcbo(), 0);  // only during the call
    EXPECT_EQ(rt::console().take_captured(), "");
}

// Each text breaks the callback grammar in a different way (two statements, an operator, an
// assignment, nested or non-special calls, an unterminated string, a shell escape, indexing a call
// result); every one must be refused before record is ever called.
TEST_F(Dispatch, TextsOutsideTheGrammarAreRefusedWithoutAnyCall) {
    const char* refused[] = {
        "record('a'); record('b')", "record(1+2)",      "x = record(1)",
        "record(eval('1'))",        "record(gcbf)",     "record('unterminated)",
        "record(guidata(gcf))",     "record(zeros(2))", "!ls",
        "record('a')(2)",
    };
    for (const char* text : refused) {
        EXPECT_EQ(rt::run_callback_text(text, rt::find_tag("LoadButton")), rt::DispatchResult::Failed) << text;
        EXPECT_NE(rt::console().take_captured(), "") << text;  // the refusal is reported
    }
    // No refused text reached record, and no refusal left an action marked as running.
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(rt::action_running());
}

TEST_F(Dispatch, ErrorsGoToTheConsoleAndBusyPointersAreRestored) {
    EXPECT_EQ(rt::run_callback_text("fails", fig), rt::DispatchResult::Failed);
    EXPECT_NE(rt::console().take_captured().find("Index exceeds matrix dimensions."), std::string::npos);
    EXPECT_EQ(rt::console().last_error(), "Index exceeds matrix dimensions.");

    // busy runs from LoadButton, so gcbf is the figure whose Pointer it set to watch.
    EXPECT_EQ(rt::run_callback_text("busy", rt::find_tag("LoadButton")), rt::DispatchResult::Failed);
    EXPECT_EQ(rt::get(fig, "Pointer").text(), "arrow");

    EXPECT_EQ(rt::run_callback_text("busy_odd", rt::find_tag("LoadButton")), rt::DispatchResult::Failed);
    EXPECT_EQ(rt::get(fig, "Pointer").text(), "arrow");
    EXPECT_FALSE(rt::action_running());
    EXPECT_NE(rt::console().take_captured(), "");

    // An unknown function is a failure reported on the console, not an exception leaving
    // run_callback_text.
    EXPECT_EQ(rt::run_callback_text("no_such_function(1)", fig), rt::DispatchResult::Failed);
    EXPECT_NE(rt::console().take_captured(), "");

    // Running out of memory leaves the window as it was, and a message box
    // and the console say so.
    const std::string name = rt::get_text(fig, "Name");
    const std::size_t objects = rt::graphics().size();
    auto owned = std::make_unique<rt::ScriptedFrontEnd>();
    rt::ScriptedFrontEnd* fe = owned.get();
    // set_frontend returns the previous front end; fe stays valid only while the dispatcher owns
    // the scripted one, so previous is put back after the checks.
    std::unique_ptr<rt::FrontEnd> previous = rt::set_frontend(std::move(owned));
    EXPECT_EQ(rt::run_callback_text("hog", fig), rt::DispatchResult::Failed);
    // Exactly one message box is shown for the memory failure.
    ASSERT_EQ(fe->shown().size(), 1u);
    EXPECT_EQ(fe->shown()[0].kind, "msgbox");
    EXPECT_EQ(fe->shown()[0].text, "There is not enough memory to finish this action.");
    rt::set_frontend(std::move(previous));
    EXPECT_EQ(rt::get_text(fig, "Name"), name);
    EXPECT_EQ(rt::get(fig, "Pointer").text(), "arrow");
    // The object hog added with plot is gone again, so the store has its earlier object count.
    EXPECT_EQ(rt::graphics().size(), objects);
    EXPECT_EQ(rt::console().last_error(), "There is not enough memory to finish this action.");
    // The memory message is the only console output of this action.
    EXPECT_EQ(rt::console().take_captured(), "There is not enough memory to finish this action.\n");
}

// Long work the user stopped ends the action quietly: nothing on the console,
// the busy pointer back, and the front end told what was stopped before the
// action ends (as one that did not fail).
TEST_F(Dispatch, StoppedWorkEndsTheActionQuietly) {
    // Recorder logs the order in which the front end is told of a stop and of the action's end.
    class Recorder : public rt::ScriptedFrontEnd {
    public:
        void action_stopped(const std::string& note) override { events.push_back("stopped: " + note); }
        void action_ended(bool failed) override { events.push_back(failed ? "failed" : "ended"); }
        std::vector<std::string> events;
    };
    auto owned = std::make_unique<Recorder>();
    Recorder* recorder = owned.get();
    std::unique_ptr<rt::FrontEnd> previous = rt::set_frontend(std::move(owned));
    const std::string last_error = rt::console().last_error();
    EXPECT_EQ(rt::run_callback_text("stopped", rt::find_tag("LoadButton")), rt::DispatchResult::Stopped);
    // The stop note comes first, and the action then ends as one that did not fail.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"stopped: Loop stopped; nothing was changed.", "ended"}));
    rt::set_frontend(std::move(previous));
    EXPECT_EQ(rt::console().take_captured(), "");
    // A stop does not replace the console's last error.
    EXPECT_EQ(rt::console().last_error(), last_error);
    EXPECT_EQ(rt::get(fig, "Pointer").text(), "arrow");
    EXPECT_FALSE(rt::action_running());
}

// A front end that runs out of memory in its own steps after the action (its
// repaint, its note of a stop) still hears that the action ended, and nothing
// leaves into the event loop that called the dispatcher.
TEST_F(Dispatch, AFrontEndThatRunsOutOfMemoryAfterTheActionStillHearsItEnded) {
    // Failing throws bad_alloc from flush and from action_stopped, but action_ended must still be
    // reached after both actions.
    class Failing : public rt::ScriptedFrontEnd {
    public:
        void flush() override { throw std::bad_alloc(); }
        void action_stopped(const std::string&) override { throw std::bad_alloc(); }
        void action_ended(bool failed) override { events.push_back(failed ? "failed" : "ended"); }
        std::vector<std::string> events;
    };
    auto owned = std::make_unique<Failing>();
    Failing* failing = owned.get();
    std::unique_ptr<rt::FrontEnd> previous = rt::set_frontend(std::move(owned));
    // record called with no arguments still runs normally; the exception from flush does not turn
    // it into a failure.
    EXPECT_EQ(rt::run_callback_text("record", fig), rt::DispatchResult::Ran);
    EXPECT_EQ(rt::run_callback_text("stopped", fig), rt::DispatchResult::Stopped);
    // Both actions report ended and neither reports failed, although the front end threw in each.
    EXPECT_EQ(failing->events, (std::vector<std::string>{"ended", "ended"}));
    rt::set_frontend(std::move(previous));
    EXPECT_EQ(rt::get(fig, "Pointer").text(), "arrow");
    EXPECT_FALSE(rt::action_running());
}

TEST_F(Dispatch, NoCallbackStartsWhileAnotherRuns) {
    // The outer action runs while the inner click is ignored, so record, LoadButton's callback, is
    // never called.
    EXPECT_EQ(rt::run_callback_text("nested", fig), rt::DispatchResult::Ran);
    EXPECT_EQ(nested_result, rt::DispatchResult::Ignored);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(rt::action_running());
    // Once the outer action has finished, the same button dispatches normally again.
    EXPECT_EQ(rt::run_callback(rt::find_tag("LoadButton")), rt::DispatchResult::Ran);
}

TEST_F(Dispatch, UserActionsOnControlsAndMenus) {
    Handle pop = rt::find_tag("DeFormat");
    // DeFormat has no callback of its own, so the result is Ignored even though Value changes to
    // 3; item 4 does not exist, throws, and leaves 3 in place.
    EXPECT_EQ(rt::user_sets_control(pop, Value(3)), rt::DispatchResult::Ignored);  // no callback of its own
    EXPECT_EQ(rt::get(pop, "Value").scalar(), 3);
    EXPECT_THROW(rt::user_sets_control(pop, Value(4)), rt::Error);  // no such item
    EXPECT_EQ(rt::get(pop, "Value").scalar(), 3);

    Handle box = rt::find_tag("BaseBox1");
    // For an edit box the user's text becomes its String.
    rt::user_sets_control(box, Value("7"));
    EXPECT_EQ(rt::get(box, "String").text(), "7");

    // A disabled control cannot be used.
    Handle check = rt::find_tag("NumberButton");
    // NumberButton starts disabled in the layout, so the empty value is ignored and Value stays 0;
    // once enabled, the same empty value turns it to 1.
    EXPECT_EQ(rt::user_sets_control(check, Value()), rt::DispatchResult::Ignored);
    EXPECT_EQ(rt::get(check, "Value").scalar(), 0);
    rt::set(check, "Enable", Value("on"));
    rt::user_sets_control(check, Value());
    EXPECT_EQ(rt::get(check, "Value").scalar(), 1);

    // Of the two menu items only Density20 is enabled; it runs once, with its tag as the first
    // argument and itself as gcbo.
    EXPECT_EQ(rt::run_callback(rt::find_tag("Density20")), rt::DispatchResult::Ran);
    EXPECT_EQ(rt::run_callback(rt::find_tag("Density30")), rt::DispatchResult::Ignored);  // disabled item
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[0].list()[0].text(), "Density20");
    EXPECT_EQ(calls[0].gcbo, rt::find_tag("Density20"));
}

}  // namespace
