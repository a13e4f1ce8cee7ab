#pragma once
// Checks an action makes before it draws, asks for a file or writes: each
// says what is wrong in a message box and returns false (or 0).
#include <string>

#include "programs/common/tag.hpp"
#include "programs/teskin/state.hpp"

namespace teskin {

// The canonical variates have been calculated.
bool analysis_done(const State& s);
// The tests of the canonical axes are at hand (Clear keeps them).
bool tests_done(const State& s);
// The analysis found at least one significant canonical axis (needed to
// assign specimens to groups and for the scree plots); otherwise the message
// says what cannot be done.
bool has_significant_axis(const State& s, const std::string& otherwise);
// Unknown specimens are loaded and scored on the axes in force.
bool unknowns_scored(const State& s);

// The canonical axis number typed into the box with this tag, when it is a
// whole number from 1 to the number of axes; else 0.
int axis_in_box(const State& s, kit::Tag tag);

}  // namespace teskin
