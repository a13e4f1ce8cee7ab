#pragma once
// A program's action switchyard: the one function its window's controls call
// by name for the program's work. One call is one event: the action name is
// compared, exactly and with case, with the action names in table order; the
// first equal one runs and the call ends. A name that matches none gets the
// program's own fall-through behaviour.
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "graphics/objects.hpp"
#include "runtime/error.hpp"
#include "runtime/value.hpp"

namespace kit {

// An action: the program's state and the action's parameter `fpass` (no value
// when the control gave none, and always in a switchyard without fpass).
template <class State>
struct Action {
    const char* name;
    void (*run)(State& s, const rt::Value& fpass);
    // What it does, in words that end "There is not enough memory to ...":
    // "load a TPS file", "compute Goodall's F". An action may say more as it
    // goes (kit::doing: "load n50k.txt").
    const char* doing = nullptr;
};

// What a switchyard does with an action name that matches no action.
using FallThrough = std::function<void(const std::string& action)>;

// Writes `text` to the console as it stands (no line end added):
// Dorvane's "Fell through case!", Selvast's "Fell through case!  \n".
FallThrough fall_through_console(std::string text);
// Writes sprintf(format, action) to the console: Quorvid's
// "Fell through system! %s".
FallThrough fall_through_console_with_action(std::string format);
// A message box: Teskin's "Fell through Loop!" without a title.
FallThrough fall_through_message(std::string text, std::string title = "");
// Calls a function of the program's table by name with these inputs and no
// output: Pallumet's CopyBigImage(1), which copies the figure to the clipboard.
FallThrough fall_through_call(std::string name, rt::List args);

template <class State>
struct Switchyard {
    std::string name = {};  // "Dorvanesw", "korvsw", ...
    // (action, fpass): 2 inputs; false: (action) alone, 1 input.
    bool takes_fpass = true;
    // In the order the action name is compared with them.
    std::vector<Action<State>> actions = {};
    // None: an unknown name does nothing.
    FallThrough fall_through = {};
    // Runs before every action that matches (Teskin makes its main window
    // current, so an action draws there whichever window was used last).
    std::function<void()> before_action = {};
};

// `run` in a transaction of the graphics store: when memory runs out in it,
// every window goes back to how it was before (controls, menus, pictures)
// and the std::bad_alloc passes on.
template <class Run>
decltype(auto) undone_when_out_of_memory(Run&& run) {
    rt::GraphicsTransaction transaction;
    try {
        return run();
    } catch (const std::bad_alloc&) {
        transaction.rollback();
        throw;
    }
}

// Memory ran out in an action, whose windows are back as they were: a
// message box says what could not be done (the words of an rt::OutOfMemory
// caught, else `doing`, else the runtime's words for unnamed work). Returns
// the box's text.
std::string tell_out_of_memory(const std::bad_alloc& caught, const char* doing);

// tell_out_of_memory, and the action ends with the box's text as its runtime
// error.
[[noreturn]] void out_of_memory(const std::bad_alloc& caught, const char* doing);

// One action run by undone_when_out_of_memory, out_of_memory reporting
// memory running out. The program's state is the action's to keep: actions
// assign it last, with moves that cannot fail.
template <class Run>
void run_action(const char* doing, Run&& run) {
    try {
        undone_when_out_of_memory(run);
    } catch (const std::bad_alloc& caught) {
        out_of_memory(caught, doing);
    }
}

// One event of the switchyard, its action run by run_action.
template <class State>
void dispatch(const Switchyard<State>& sw, State& state, const std::string& action, const rt::Value& fpass) {
    for (const Action<State>& a : sw.actions) {
        if (action == a.name) {
            run_action(a.doing, [&] {
                if (sw.before_action) sw.before_action();
                a.run(state, sw.takes_fpass ? fpass : rt::Value());
            });
            return;
        }
    }
    if (sw.fall_through) sw.fall_through(action);
}

}  // namespace kit
