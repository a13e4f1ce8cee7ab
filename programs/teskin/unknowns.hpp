#pragma once
// Specimens of unknown group, scored on the canonical axes of the known ones.
#include "programs/teskin/state.hpp"

namespace teskin {

// After a new analysis: unknowns with their group list are scored again on
// the new axes; unknowns of another width than the sample are dropped.
// Returns false when unknowns were dropped.
bool rescore_unknowns(State& s);

}  // namespace teskin
