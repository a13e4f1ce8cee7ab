#pragma once
// Checks an action makes before it computes, draws or asks for a file: each
// says what is wrong in a message box and gives false (or nothing).
#include <optional>
#include "programs/common/baseline_boxes.hpp"
#include "programs/pallumet/state.hpp"

namespace pallumet {

// Groups 1 and 2 are loaded.
bool pair_loaded(const State& s);
// Groups 1 and 2 are loaded and have the same landmarks, so that their means
// can be compared.
bool pair_comparable(const State& s);
// Groups 3 and 4 are loaded and have the same landmarks.
bool second_pair_comparable(const State& s);

// The landmark numbers in the baseline boxes, when they are two different
// whole numbers from 1 to the landmark count of both samples (kit's rules and
// message).
std::optional<kit::Baseline> baseline_for(const rt::Matrix& x1, const rt::Matrix& x2);

// The rows registered on the baseline: BC, then SBR when `sbr`.
rt::Matrix registered(const rt::Matrix& x, const kit::Baseline& b, bool sbr);

// The bootstrap count: 100 v^2 for the item v chosen in BootBox.
double bootstrap_count();

}  // namespace pallumet
