#pragma once
// Registration of the two-group statistics for calls by name.

namespace rt {
class Catalogue;
}

namespace stats {

// Adds one entry per routine, with the input and output counts of the two-group
// program's function table.
void register_routines(rt::Catalogue& catalogue);

}  // namespace stats
