#pragma once
#include "runtime/matrix.hpp"

namespace stats {

// Full Procrustes fit (scale and rotation, no reflection) of every row of x,
// first centred and scaled to unit centroid size, onto the form xref. xref is
// used as passed, neither centred nor scaled: the fit is about the origin.
// Column m of each row (cs) is carried.
rt::Matrix getfullpsup(const rt::Matrix& x, const rt::Matrix& xref);

}  // namespace stats
