#pragma once
// Memory running out in a program's action, at each of its allocations in
// turn (runtime/tests/allocation_failure.hpp): after every run that failed,
// the windows (every object of the graphics store with all its properties)
// and the program's state are as they were, a message box says that there
// was not enough memory, and the program goes on working (the next run
// starts with a load). A run whose failure the code got round ends as one
// without a failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "graphics/tests/store_dump.hpp"
#include "programs/common/score_plot.hpp"
#include "runtime/error.hpp"
#include "runtime/matrix.hpp"
#include "runtime/scripted_frontend.hpp"
#include "runtime/tests/allocation_failure.hpp"

namespace kit::testing {

// The first line where two texts differ, for a failure message.
inline std::string first_difference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const std::size_t from = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
    return "now:    " + a.substr(from, a.find('\n', at) - from).substr(0, 400) +
           "\nbefore: " + b.substr(from, b.find('\n', at) - from).substr(0, 400);
}

// Parts of a program's state as text, numbers at full precision.
inline std::string exact(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}
inline std::string exact(const rt::Matrix& m) {
    std::string out = "[" + std::to_string(m.rows()) + "x" + std::to_string(m.cols());
    for (rt::Index i = 0; i < m.size(); ++i) out += " " + exact(m.data()[i]);
    return out + "]";
}
inline std::string exact(const std::vector<std::string>& texts) {
    std::string out = "{";
    for (const std::string& t : texts) out += "\"" + t + "\"";
    return out + "}";
}

// Whether the plot is in the current axes: its handle differs from one run
// of an action's loads to the next.
inline std::string exact(const ShownScorePlot& p) { return score_plot_in_axes(p) ? "(plot shown)" : "(no plot)"; }

struct OutOfMemoryRuns {
    // The program brought to the state to keep, not counted: its loads, and
    // a file answer queued for the action.
    std::function<void()> before;
    // The action, each allocation of which fails in turn.
    std::function<void()> action;
    // The program's state as text.
    std::function<std::string()> state;
};

// What the dialogs showed, one a line.
inline std::string dialogs_shown() {
    std::string out;
    for (const rt::ShownDialog& d : rt::scripted_frontend().shown()) out += d.kind + ": " + d.text + "\n";
    return out;
}

// The texts of the message boxes that said memory ran out, once each. A
// failure the code got round (a sort that does without its buffer) must
// leave what the action leaves when nothing fails.
inline std::set<std::string> expect_running_out_of_memory_changes_nothing(const OutOfMemoryRuns& runs) {
    std::set<std::string> said;
    std::string window, state, loaded;
    auto run_action = [&] {
        try {
            runs.action();
        } catch (const rt::Error&) {
            // An action that ran out of memory ends with the box's text as its error.
        }
    };
    // The action once without a failure: what it leaves.
    runs.before();
    rt::scripted_frontend().clear_shown();
    run_action();
    const std::string done = runs.state(), done_dialogs = dialogs_shown();

    const std::size_t failed = rt_test::fail_each_allocation(
        [&] {
            runs.before();
            window = rt_test::store_dump();
            state = runs.state();
            // The load before each run works as the first one did.
            if (loaded.empty()) loaded = state;
            EXPECT_EQ(state, loaded);
            rt::scripted_frontend().clear_shown();
        },
        run_action,
        [&](std::size_t n) {
            rt::scripted_frontend().clear_pending();
            const std::string window_now = rt_test::store_dump(), state_now = runs.state();
            std::string told;
            for (const rt::ShownDialog& d : rt::scripted_frontend().shown())
                if (d.kind == "msgbox" && d.text.find("not enough memory") != std::string::npos) told = d.text;
            if (told.empty()) {
                EXPECT_EQ(state_now, done) << "allocation " << n << ": done without it, as without a failure";
                EXPECT_EQ(dialogs_shown(), done_dialogs) << "allocation " << n;
                return;
            }
            said.insert(told);
            EXPECT_TRUE(window_now == window) << "allocation " << n << ", window\n"
                                              << first_difference(window_now, window);
            EXPECT_TRUE(state_now == state) << "allocation " << n << ", state\n" << first_difference(state_now, state);
        });
    EXPECT_GT(failed, 0u);
    return said;
}

// What a load's boxes said when memory ran out: the file's name once it was
// chosen ("There is not enough memory to load NAME."), which must be among
// them, and otherwise only the action's own words `own` (in its file dialog,
// before there is a file to name, or in an analysis that follows the load,
// which may add the memory it needs).
inline void expect_load_names_its_file(const std::set<std::string>& said, const std::string& named,
                                       const std::string& own) {
    EXPECT_TRUE(said.count(named)) << ::testing::PrintToString(said);
    const std::string own_said = "There is not enough memory to " + own + ".";
    for (const std::string& text : said) EXPECT_TRUE(text == named || text.starts_with(own_said)) << text;
}

// One action of a table run by expect_each_action_changes_nothing.
struct ActionCase {
    const char* action;
    const char* file;  // the file its dialog is answered with, or none
    const char* said;  // what its message box says when memory runs out
    int before = 0;    // which state to keep, when a program's table has several
    // For a load: the action's own words, the only other thing its boxes may
    // say (expect_load_names_its_file).
    const char* own = nullptr;
};

// Each action of `cases` run as expect_running_out_of_memory_changes_nothing
// runs one, after `before(case)` and its file answer queued; each must say
// its case's words.
inline void expect_each_action_changes_nothing(std::initializer_list<ActionCase> cases,
                                               const std::function<void(const ActionCase&)>& before,
                                               const std::function<void(const std::string&)>& act,
                                               const std::function<std::string()>& state) {
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.action);
        const std::string action = c.action;  // made before the allocations counted
        const std::set<std::string> said =
            expect_running_out_of_memory_changes_nothing({[&] {
                                                              before(c);
                                                              if (c.file) rt::scripted_frontend().queue_file(c.file);
                                                          },
                                                          [&] { act(action); }, state});
        if (c.own)
            expect_load_names_its_file(said, c.said, c.own);
        else
            EXPECT_TRUE(said.count(c.said)) << ::testing::PrintToString(said);
    }
}

}  // namespace kit::testing
