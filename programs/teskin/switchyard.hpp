#pragma once
// Teskinsw: the action switchyard of Teskin, the one function the window's
// controls and menu items call for the program's work.
#include <string>
#include <vector>
#include "programs/common/switchyard.hpp"
#include "programs/teskin/state.hpp"
#include "runtime/value.hpp"

namespace teskin {

using ActionEntry = kit::Action<State>;

// The 47 actions, in the order the action name is compared with them.
const std::vector<ActionEntry>& action_table();

// The switchyard as the kit runs it: (action, fpass); an unknown name shows
// the message box "Fell through Loop!".
const kit::Switchyard<State>& switchyard();

}  // namespace teskin
