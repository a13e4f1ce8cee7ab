#pragma once
// The registrations and superimpositions the views and saves share.
#include <optional>

#include "programs/quorvid/sample_forms.hpp"
#include "programs/quorvid/state.hpp"
#include "programs/quorvid/window_state.hpp"
#include "runtime/matrix.hpp"

namespace quorvid {

enum class Registration {
    bc,           // Bookstein coordinates on the baseline
    sbr,          // then centred along the baseline and scaled to unit size
    bc_unit_size  // then scaled to unit centroid size (brccs)
};

// The sample registered on the baseline b.
rt::Matrix registered(const rt::Matrix& data, Registration r, const Baseline& b);

// The sample superimposed on its consensus form by either routine.
rt::Matrix superimposed_sample(const rt::Matrix& data, ConsensusKind kind);

// The rows of `data` registered on the baseline of the boxes; nullopt after
// a message box when the boxes or a specimen do not allow it.
std::optional<rt::Matrix> registered_sample(const rt::Matrix& data, Registration r);

// The mean form of `data` (sorted by size in sdata) chosen in s; nullopt
// after a message box when the count of specimens does not fit.
std::optional<rt::Matrix> mean_form_of(const State& s, const rt::Matrix& data, const rt::Matrix& sdata);

// The reference form of `data` (sorted by size in sdata) chosen in s, a
// consensus turned on the baseline of the boxes with the vertical choice of
// the window; nullopt after a message box when the boxes or the count of
// specimens do not allow it.
std::optional<rt::Matrix> reference_form_of(const State& s, const rt::Matrix& data, const rt::Matrix& sdata,
                                            ConsensusKind kind);

// Every row fitted onto the reference by the resistant fit.
rt::Matrix resistant_fit(const rt::Matrix& pdata, const rt::Matrix& reference);

}  // namespace quorvid
