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
#include "runtime/error.hpp"
#include "runtime/value.hpp"

namespace kit {

// An action: the program's state and the action's parameter `fpass` (no value
// when the control gave none, and always in a switchyard without fpass).
template <class State>
struct Action {
    const char* name;
    void (*run)(State& s, const rt::Value& fpass);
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

// One event of the switchyard. An action that runs out of memory ends with
// the runtime error "Not enough memory for NAME." (what it assigned before
// stays, as after any error).
template <class State>
void dispatch(const Switchyard<State>& sw, State& state, const std::string& action, const rt::Value& fpass) {
    for (const Action<State>& a : sw.actions) {
        if (action == a.name) {
            try {
                if (sw.before_action) sw.before_action();
                a.run(state, sw.takes_fpass ? fpass : rt::Value());
            } catch (const std::bad_alloc&) {
                throw rt::Error(rt::errors::not_enough_memory(action));
            }
            return;
        }
    }
    if (sw.fall_through) sw.fall_through(action);
}

}  // namespace kit
