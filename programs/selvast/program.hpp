#pragma once
// One running Selvast: its state, its tables and its registration record,
// built by the program kit from the ProgramDefinition in program.cpp.
#include "programs/common/program.hpp"
#include "programs/selvast/state.hpp"

namespace selvast {

// Selvast's description for the kit.
const kit::ProgramDefinition<State>& definition();

using Program = kit::ProgramOf<State, definition>;

}  // namespace selvast
