#pragma once
// One running Selvast: its state, its tables and its registration record,
// built by the program kit from the ProgramSpec in program.cpp.
#include "programs/common/program.hpp"
#include "programs/selvast/state.hpp"

namespace selvast {

// Selvast's description for the kit.
const kit::ProgramSpec<State>& spec();

using Program = kit::ProgramOf<State, spec>;

}  // namespace selvast
