#pragma once
// The deformation display of a warp score row: the target form is the
// reference form moved by the scores (the last value of pwscore, its cs slot,
// is ignored). See deformation_display.hpp for the settings and the result.
#include "display/deformation_display.hpp"

namespace display {

DeformationResult showpw5(const rt::Matrix& reference, const rt::Matrix& pwscore, double npts, double plottype,
                          double suptype, double b1, double b2, const DeformationSettings& settings = {});

}  // namespace display
