#pragma once
// The library routines Dorvane's function table takes from the catalogue, and
// stand-ins for the two toolbox routines of the table that no library
// registers yet: isvarname and iskeyword (fold them into the runtime's
// catalogue once it offers them).
#include <string>
#include "runtime/calls.hpp"

namespace dorvane {

// Registers the routines of the libraries Dorvane links (runtime graphics,
// core, display) into the catalogue.
void register_library_routines();

// The stand-in entry of a routine the catalogue lacks; for a name with no
// stand-in, an entry whose call fails with the runtime's error for an
// unknown function.
rt::FunctionEntry platform_routine(const std::string& name);

}  // namespace dorvane
