#pragma once
// How Pallumet shows the two mean forms of every bootstrap replicate of the
// SBR distance range: group 1's as blue circles, group 2's as red circles.
#include "runtime/matrix.hpp"

namespace pallumet {

void show_replicate_means(const rt::Matrix& bmean1, const rt::Matrix& bmean2);

}  // namespace pallumet
