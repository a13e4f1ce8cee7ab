#pragma once
// Registration of the statistics for calls by name.
#include "stats/assignment.hpp"
#include "stats/bootstrap_ranges.hpp"

namespace rt {
class Catalogue;
}

namespace stats {

// Adds one entry per routine of the library, with the input and output
// counts of the function tables of the programs that list it: the two-group
// statistics (consensus forms, distances, Goodall's F, Hotelling's T-square,
// bootstraps) and the canonical-variates ones (manova1, getpwpca,
// scpcoeffpca, rangeCVADist, grpmean1, growvec3). sbrdistbootshow by name
// hands every replicate's means to `show_means` (none: they are not shown);
// grpmean1 by name with savereq nonzero hands the specimen distance file to
// `offer_distances` (none: nothing is offered, the answer is "No").
void register_routines(rt::Catalogue& catalogue, const ReplicateMeans& show_means = {},
                       const DistanceFileOffer& offer_distances = {});

}  // namespace stats
