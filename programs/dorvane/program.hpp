#pragma once
// One running Dorvane: its state and the tables the kit builds from its definition.
#include <string>
#include <vector>

#include "programs/common/program.hpp"
#include "programs/dorvane/state.hpp"

namespace dorvane {

// Dorvane's description for the kit: its window, its switchyard Dorvanesw and
// its function table.
const kit::ProgramDefinition<State>& definition();

using Program = kit::ProgramOf<State, definition>;

// The 44 local callbacks of the figure module, in the order of its local table.
const std::vector<std::string>& callback_names();

}  // namespace dorvane
