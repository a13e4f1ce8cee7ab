#pragma once
// The distribution functions of the runtime's statistics toolbox by name:
// fcdf, chi2cdf and gamcdf element by element, a single number standing for
// a matrix of the others' size, and distchck, the size check behind them.
#include "runtime/calls.hpp"

namespace rt {

// Every argument brought to one common size: the arguments that are not a
// single number must all have the same size, and a single number is repeated
// to it. nullopt when two of them differ in size.
std::optional<std::vector<Matrix>> common_size(const std::vector<Matrix>& args);

void register_distribution_routines(Catalogue& catalogue);

}  // namespace rt
