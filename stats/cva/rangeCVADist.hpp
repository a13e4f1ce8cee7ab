#pragma once
// Monte-Carlo ranges of the distance between a specimen and its group's
// centre in the space of canonical scores, and the significance class of an
// observed distance against them.
#include <string>
#include "runtime/matrix.hpp"

namespace stats {

// Normal points simulated per group.
inline constexpr int cva_distance_draws = 5000;

// rangeCVADist(x, xgroup): one row per ordinal group of xgroup (groups
// numbered by first appearance), five columns: the 4750th, 4950th and 4995th
// of 5000 sorted simulated distances from the group centre, their standard
// deviation (n - 1) and their mean. Each group draws 5000 points of a normal
// distribution with the covariance of its rows of x, each point built from the
// eigen decomposition of that covariance with one normal number per
// eigenvector, from the program's random stream in the order group by group,
// point by point, eigenvector by eigenvector. A single-member group has the
// zero covariance; eigenvalues below zero by rounding count as 0.
// x must have a row for every element of xgroup (the runtime's index error
// otherwise). Echoes `unactive` and each group's `tspec0`.
rt::Matrix rangeCVADist(const rt::Matrix& x, const rt::Matrix& xgroup);

// The significance class of a distance to the mean of ordinal group g
// (1-based) against row g of a distance table: "p<0.001" beyond column 3,
// "0.01>p>0.001" beyond column 2, "0.05>p>0.01" beyond column 1, else
// "p>0.05"; a distance equal to a table value falls in the class below it.
// A group outside the table throws the runtime's index error.
std::string distance_class(double distance, const rt::Matrix& drange, rt::Index g);

}  // namespace stats
