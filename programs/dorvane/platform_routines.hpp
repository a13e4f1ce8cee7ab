#pragma once
// Stand-ins for routines of the runtime's toolbox that Dorvane's function
// table lists but the catalogue of library routines does not offer (yet):
// guidata, guihandles, openfig, cla, msgboxd, title, isvarname, movegui,
// contourf, quiver, iskeyword, contours. Each binds the runtime's own
// function; fold them into the runtime's catalogue once it registers them.
#include <string>
#include "runtime/calls.hpp"

namespace dorvane {

// Registers the routines of the libraries Dorvane links into the catalogue.
void register_library_routines();

// The stand-in entry of a toolbox routine; for a name with no stand-in, an
// entry whose call fails with the runtime's error for an unknown function.
rt::FunctionEntry platform_routine(const std::string& name);

}  // namespace dorvane
