#pragma once
// Registration of the two-group statistics for calls by name.
#include "stats/bootstrap_ranges.hpp"

namespace rt {
class Catalogue;
}

namespace stats {

// Adds one entry per routine, with the input and output counts of the two-group
// program's function table. sbrdistbootshow by name hands every replicate's
// means to `show_means` (none: they are not shown).
void register_routines(rt::Catalogue& catalogue, const ReplicateMeans& show_means = {});

}  // namespace stats
