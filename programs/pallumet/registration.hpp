#pragma once
// How Pallumet registers a group's specimens on the baseline in the boxes,
// for its views and its comparisons of the two groups.
#include "programs/common/baseline_boxes.hpp"
#include "runtime/matrix.hpp"

namespace pallumet {

// The rows registered on the baseline: BC, then SBR when `sbr`.
rt::Matrix registered(const rt::Matrix& x, const kit::Baseline& b, bool sbr);

}  // namespace pallumet
