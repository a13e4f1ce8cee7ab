#pragma once
// The runtime's checks of names: keywords of its language and valid variable
// names, registered by name for the programs' function tables.
#include <string>

#include "runtime/calls.hpp"

namespace rt {

bool iskeyword(const std::string& s);
// A letter, then letters, digits and underscores, at most 63 characters, and no keyword.
bool isvarname(const std::string& s);

void register_name_routines(Catalogue& catalogue);

}  // namespace rt
