#pragma once
// grpstats with its plot: the group means with their confidence intervals.
#include "graphics/types.hpp"
#include "runtime/grouping.hpp"

namespace rt {

// The means of every group (grpstats) drawn against the group numbers 1, 2,
// ... with error bars of half-width tinv(1 - alpha/2, count - 1) * sem, one
// series per column of x, in the current axes, labelled "Group" and "Mean".
// Returns the statistics it drew.
GroupStatistics plot_group_means(const Matrix& x, const Value& group, double alpha);

}  // namespace rt
