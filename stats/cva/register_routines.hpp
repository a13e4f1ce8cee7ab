#pragma once
// Registration of the canonical-variates statistics for calls by name.

namespace rt {
class Catalogue;
}

namespace stats {

// Adds manova1, getpwpca, scpcoeffpca, rangeCVADist, grpmean1 and growvec3
// with the input and output counts of the canonical-variates program's
// function table.
void register_cva_routines(rt::Catalogue& catalogue);

}  // namespace stats
