#pragma once
// The statistics toolbox routines callable by name: distribution functions
// (fcdf, chi2cdf, gamcdf, betacdf, betapdf, betainv, tinv, norminv) with their
// size check distchck, var, pdist, squareform, grp2idx (local uniquep) and
// stats/private/mgrp2idx. grpstats draws, so the graphics layer registers it.
// Each method's source is named where the routine is implemented
// (distributions.hpp, pairwise_distances.hpp); the suite's own statistics are
// in stats/ (stats/README.md).
#include "runtime/calls.hpp"

namespace rt {

void register_statistics_routines(Catalogue& catalogue);

}  // namespace rt
