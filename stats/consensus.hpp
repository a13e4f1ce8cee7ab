#pragma once
// Consensus forms turned to their principal axes, and the full Procrustes fit
// of a sample onto a form.
#include "runtime/matrix.hpp"

namespace stats {

// Principal-axis consensus forms of one sample, by repeated Procrustes fits of
// every specimen onto the running mean.
// Reference: Gower 1975 (generalised Procrustes analysis); Rohlf & Slice 1990.

struct ConsensusPca {
    rt::Matrix y;    // consensus form, one row, 999 in the cs slot
    rt::Matrix xpt;  // aligned sample, input order, each row with its own cs
};

// Rotation-only fits; the result is turned onto its principal axes and then a
// further quarter turn clockwise, so a landmark (x, y) goes to (y, -x).
ConsensusPca getconsensuspca(const rt::Matrix& x);

// Full fits (scale and rotation), no quarter turn. The aligned rows keep the
// size of their last fit (at most 1).
ConsensusPca getconsensuspcafull(const rt::Matrix& x);

namespace detail {
// The consensus form of getconsensuspca(x) (getconsensuspcafull(x)) without
// the aligned sample, from the rows of x as normalise_rows leaves them (a
// bootstrap normalises its sample once for all its resamples): t is the
// working copy, left fitted.
rt::Matrix consensus_pca_form_of_normalised(rt::Matrix& t);
rt::Matrix consensus_pcafull_form_of_normalised(rt::Matrix& t);
}  // namespace detail

// Full Procrustes fit (scale and rotation, no reflection) of every row of x,
// first centred and scaled to unit centroid size, onto the form xref. xref is
// used as passed, neither centred nor scaled: the fit is about the origin.
// Column m of each row (cs) is carried.
// Reference: Dryden & Mardia 1998 (full ordinary Procrustes fit).
rt::Matrix getfullpsup(const rt::Matrix& x, const rt::Matrix& xref);

}  // namespace stats
