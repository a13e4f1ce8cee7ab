#pragma once
// Pallumetsw: the action switchyard of Pallumet, the one function the
// window's controls and menu items call for the program's work.
#include "programs/common/switchyard.hpp"
#include "programs/pallumet/state.hpp"

namespace pallumet {

// The 28 actions in the order the action name is compared with them, taking
// (action, fpass); an unknown name copies the figure to the clipboard.
const kit::Switchyard<State>& switchyard();

}  // namespace pallumet
