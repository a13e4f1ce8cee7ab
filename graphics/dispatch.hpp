#pragma once
// Running the callback of a control or menu item, as a click does.
//
// The text is parsed (never evaluated) in the callback grammar: `name` or
// `name(arg, ...)`, an argument being a quoted text, a number, a matrix of
// numbers, or one of gca, gcf, gcbo, guidata(gcbo). The name is called by
// name (rt::feval, no output requested) with gcbo and gcbf naming the object.
// Errors that escape the call go to the console (rt::console().error). The
// call runs in a transaction of the graphics store: when it runs out of
// memory every window goes back to how it was before it, and a message box
// and the console say what could not be done (errors::not_enough_memory).
// After every action each figure whose Pointer is "watch" goes back to
// "arrow".
// Long work the user stopped (rt::WorkStopped) ends the action quietly:
// nothing on the console, the stop's text to the front end.
// While an action runs (also while it waits in a dialog or for a mouse pick)
// no other callback starts: such an event is ignored.
#include <string>

#include "graphics/types.hpp"

namespace rt {

enum class DispatchResult {
    Ran,      // the callback ran to its end
    Failed,   // it ended with an error (reported on the console)
    Stopped,  // the user stopped its long work
    Ignored,  // another action was running, or the object has no callback / is disabled
};

// Runs the "Callback" of a control or menu item.
DispatchResult run_callback(Handle object);
// Runs a callback text as if the object had it (object may be 0: gcbo is then empty).
DispatchResult run_callback_text(const std::string& text, Handle object);

// What a user does to a control before its callback runs: sets its value
// (an edit box's text, a check box's or toggle's state, a popup's or list
// box's item) then runs its callback. Text for edit boxes, a number for the
// others; a check box or toggle given no value flips.
DispatchResult user_sets_control(Handle control, const Value& value);

// True while an action runs.
bool action_running();

// The figure's "watch" pointer back to "arrow", on a path that must not fail
// (the end of an action, a destructor): nothing leaves it. A figure that the
// store could change only by allocating (one not yet saved in an open
// transaction) keeps the watch until restore_pointers at the action's end.
void restore_pointer(Handle figure) noexcept;
// Restores every "watch" pointer to "arrow" (done after every action).
void restore_pointers() noexcept;

}  // namespace rt
