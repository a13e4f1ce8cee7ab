#pragma once
// One running Pallumet: its state, its tables and its registration record,
// built by the program kit from the ProgramDefinition in program.cpp.
#include <string>
#include <vector>

#include "programs/common/program.hpp"
#include "programs/pallumet/state.hpp"

namespace pallumet {

// Pallumet's description for the kit.
const kit::ProgramDefinition<State>& definition();

using Program = kit::ProgramOf<State, definition>;

// The 28 local callbacks of the figure module, in the order of its local table.
const std::vector<std::string>& callback_names();

}  // namespace pallumet
