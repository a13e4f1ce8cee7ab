#pragma once
// Ordinary Procrustes superimposition without reflection, and the iterated
// consensus form of a sample. Rows are configuration rows of m = 2k+1 columns;
// column m (cs) passes through unchanged.
#include "runtime/matrix.hpp"

namespace core {

// Every row centred, scaled to unit centroid size and turned about the origin
// by the least-squares angle onto xref, which is used as passed (neither
// centred nor scaled). xref must be one row of the sample's width and the width
// must be odd, otherwise the runtime's size error is thrown. A sample without
// rows comes back unchanged.
// Reference: Rohlf & Slice 1990 (ordinary Procrustes superimposition).
rt::Matrix getpsup(const rt::Matrix& x, const rt::Matrix& xref);
// The same fit in the caller's matrix, which then holds the result: a large
// sample needs no second copy.
void getpsup_in_place(rt::Matrix& x, const rt::Matrix& xref);

// How the consensus iteration stops and whether the running mean is rescaled.
// The loop runs while xd > tolerance (times m-1 when per_coordinate).
struct ConsensusPolicy {
    double tolerance = 7.450580596923829e-10;  // 2^-26 / 20
    bool per_coordinate = false;
    bool rescale = true;       // divide the running mean by its root sum of squares
    bool root_change = false;  // xd is the root of the sum of squared changes
};
// Principal-components, canonical-variates and two-group programs.
inline constexpr ConsensusPolicy consensus_standard{};
// Coordinate program: threshold 2^-26 per coordinate.
inline constexpr ConsensusPolicy consensus_coordinates{1.4901161193847656e-08, true, true};
// Traditional-measurements program: that threshold, and the plain mean.
inline constexpr ConsensusPolicy consensus_traditional{1.4901161193847656e-08, true, false};

struct Consensus {
    rt::Matrix y;    // the consensus form, one row; cs slot = mean cs / last norm
    rt::Matrix xpt;  // the superimposed sample as the last pass turned it
};

// Iterated Procrustes mean, starting from the first specimen. One specimen
// gives that specimen (prepared). A sample without rows throws the index
// error; an even width throws the size error. No cap on the passes.
// Reference: Gower 1975 (generalised Procrustes analysis); Rohlf & Slice 1990.
Consensus getconsensus(const rt::Matrix& x, const ConsensusPolicy& policy = consensus_standard);
// The consensus form alone (the first output of getconsensus), for callers
// that do not keep the superimposed sample.
rt::Matrix consensus_form(const rt::Matrix& x, const ConsensusPolicy& policy = consensus_standard);
// The same of a sample whose rows centre_and_scale_rows has prepared (a
// bootstrap prepares its sample once for all its resamples), computed in x,
// which is left turned.
rt::Matrix consensus_form_of_prepared(rt::Matrix& x, const ConsensusPolicy& policy = consensus_standard);

// The steps of the superimpositions on every row of a sample x of odd width
// 2k + 1 (an even width throws the runtime's size error), rows taken a block
// at a time on the cores for a large sample. A row's arithmetic and its order
// are those of a pass over that row alone, so its result depends on no other
// row: each row centred on its centroid and scaled to unit centroid size (cs
// left alone).
void centre_and_scale_rows(rt::Matrix& x);
// out[j] = the values of column j summed in row order, divided by the row
// count (one row is its own mean).
void column_means(const rt::Matrix& x, double* out);

namespace detail {
// Specimens with no shape in common (clouds of random points) hold each
// other so loosely that the iteration shrinks its change by a fraction of a
// percent a sweep and takes thousands of sweeps, each as long as the sample
// (6,483 sweeps for 3 clouds of 500,000 landmarks). Whether such an
// iteration of n specimens, after `sweeps` sweeps whose last two changes were
// `before` and `now`, is better finished by angles (finish_by_angles).
bool angles_pay(rt::Index n, int sweeps, double before, double now, double threshold);
// The iteration on the prepared and turned specimens t, whose running mean is
// xref (m values), continued in the turns of the specimens alone: every sweep
// from the products of every pair, formed once, whatever the landmarks. Ends
// by the same rule (the policy's change against `threshold`, its rescaling)
// with t and xref as the sweeps would have left them (equal to rounding:
// their sums run in another order).
void finish_by_angles(rt::Matrix& t, double* xref, double threshold, const ConsensusPolicy& policy);
}  // namespace detail

}  // namespace core
