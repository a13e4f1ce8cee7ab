#pragma once
// Specimens of unknown group, scored on the canonical axes of the known ones.
#include "programs/teskin/canonical_variates.hpp"
#include "programs/teskin/state.hpp"

namespace teskin {

struct Rescored {
    State::Unknowns unknowns;
    bool dropped = false;
};

// The unknowns after a new analysis `a` of the sample, to be stored with it:
// unknowns with their group list scored again on the new axes; unknowns of
// another width than the sample dropped.
Rescored rescore_unknowns(const State::Unknowns& unknowns, const Analysis& a);

}  // namespace teskin
