#pragma once
// The analysis at the heart of Teskin: the sample superimposed on its
// reference form, its warp scores, the one-way MANOVA of the warp scores
// between the groups and the canonical axes and scores drawn from it; and the
// unknown specimens scored in the same frame. Plain functions: the actions
// commit what they return.
#include <optional>

#include "programs/teskin/state.hpp"

namespace teskin {

struct Analysis {
    rt::Matrix reference;  // centred, at unit centroid size
    rt::Matrix DATA;       // the sample superimposed on it
    rt::Matrix pwscores;
    rt::Matrix d, p;
    stats::ManovaStats vstats;
    rt::Matrix Vmatrix, Dmatrix, CVAScores;
};

// loaded_reference: the reference file in force (referencetype 1), else the
// consensus form of x is the reference. Throws rt::Error, its text a clause
// that says why, when the canonical variates cannot be computed: groups
// without shape variation once superimposed (kit::pooled_spread_fault), warp
// scores that are not numbers, the MANOVA's own refusals.
Analysis canonical_variates(const rt::Matrix& x, const rt::Matrix& glist,
                            const std::optional<rt::Matrix>& loaded_reference);

// What canonical_variates of n specimens of k landmarks needs, for the checks
// made before it starts: bytes (the warp scores' working matrices, or the
// MANOVA's matrices of the 2k - 4 scores, whichever is more, beside the
// superimposed sample) and arithmetic operations (the spline's and the
// bending energy's decompositions, cubic in k; the scatter, n (2k - 4)^2; the
// MANOVA's decompositions, cubic in 2k - 4).
double analysis_bytes(double n, double k);
double analysis_operations(double n, double k);

// The first 2k-4 columns of warp score rows: everything but cs.
rt::Matrix score_columns(const rt::Matrix& pw);
// The column means of the known specimens' score columns, taken off every
// specimen, known or unknown, before a projection on the canonical axes.
rt::Matrix centring_value(const rt::Matrix& pwscores);

struct UnknownScores {
    rt::Matrix UDATA;  // superimposed on the reference
    rt::Matrix UPWSCORES;
    rt::Matrix UCVASCORES;   // on Vmatrix, as CVAScores
    rt::Matrix NUCVASCORES;  // on the canonical vectors, as vstats.canon
};

// The unknowns scored as the known specimens are (the same warp score
// routine, the same centring), so an unknown equal to a known specimen gets
// that specimen's canonical scores.
UnknownScores score_unknowns(const rt::Matrix& udata, const rt::Matrix& reference, const rt::Matrix& pwscores,
                             const rt::Matrix& Vmatrix, const rt::Matrix& eigenvec);

}  // namespace teskin
