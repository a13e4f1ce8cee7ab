#pragma once
// One running Teskin: its state and the tables the kit builds from its definition.
#include <string>
#include <vector>

#include "display/figure_tool_policy.hpp"
#include "programs/common/program.hpp"
#include "programs/teskin/state.hpp"

namespace teskin {

// Teskin's description for the kit: its two windows, its switchyard Teskinsw
// and its function table.
const kit::ProgramDefinition<State>& definition();

using Program = kit::ProgramOf<State, definition>;

// Teskin's variant of the figure tools: only exactly 1 fills a marker.
const display::FigureToolPolicy& figure_tools();

}  // namespace teskin
