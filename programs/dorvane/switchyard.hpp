#pragma once
// Dorvanesw: the action switchyard of Dorvane, the one function the window's
// controls and menu items call for the program's work.
#include <string>
#include <vector>
#include "programs/common/switchyard.hpp"
#include "programs/dorvane/state.hpp"
#include "runtime/value.hpp"

namespace dorvane {

using ActionEntry = kit::Action<State>;

// The 43 actions, in the order the action name is compared with them.
const std::vector<ActionEntry>& action_table();

// The switchyard as the kit runs it: (action, fpass); an unknown name writes
// "Fell through case!" to the console.
const kit::Switchyard<State>& switchyard();

// One event: runs the first action whose name equals `action` exactly.
void Dorvanesw(State& s, const std::string& action, const rt::Value& fpass = rt::Value());

}  // namespace dorvane
