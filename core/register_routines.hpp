#pragma once
// Registration of the core routines for calls by name.

namespace rt {
class Catalogue;
}

namespace core {

// Adds one entry per core routine, with its input and output counts.
void register_routines(rt::Catalogue& catalogue);

}  // namespace core
