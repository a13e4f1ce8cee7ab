#pragma once
// Quorvid on the program kit: its description and the running program.
#include "programs/common/program.hpp"
#include "programs/quorvid/state.hpp"

namespace quorvid {

// The function table, the switchyard korvsw with its 36 actions and the
// figure tools in Quorvid's variant.
const kit::ProgramDefinition<State>& definition();

using Program = kit::ProgramOf<State, definition>;

}  // namespace quorvid
