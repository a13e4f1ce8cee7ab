#pragma once
// Checks an action makes before it draws, asks for a file or writes: each
// says what is wrong in a message box and returns false (or 0).
#include <optional>

#include "programs/common/baseline_boxes.hpp"
#include "programs/dorvane/state.hpp"

namespace dorvane {

// The analysis has run: the principal-component scores exist.
bool analysis_done(const State& s);

// The Angle box holds an angle the views take (kit::reference_angle_fits),
// when the forms drawn turn by it: the default symbols when `turn_default`
// says so, a group code table's symbols always.
bool view_angle_fits(const State& s, bool turn_default);

// The component number typed into the box with this tag, when it is a whole
// number from 1 to NumPCA - 1; else 0.
int component_in_box(const State& s, kit::Tag tag);

// The baseline boxes' landmarks for a deformation fitted by superimposition
// type `suptype`: for 0 (BC) and 1 (SBR), which register on them, checked
// against the landmarks of the reference form (a message box and nullopt
// when they do not fit); for the others, as typed.
std::optional<kit::Baseline> deformation_baseline(const State& s, double suptype);

}  // namespace dorvane
