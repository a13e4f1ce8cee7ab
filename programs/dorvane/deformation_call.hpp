#pragma once
// The deformation display as every deformation action of Dorvane calls it:
// the reference form, a warp score row and the display settings in force.
#include "programs/dorvane/state.hpp"

namespace dorvane {

// Draws the deformation and returns the display turn it used (degrees), which
// becomes the next defangle.
double show_deformation(const State& s, const rt::Matrix& pwscore, double deftype, double suptype, double b1, double b2,
                        double rangeexpansion, double gridtrim);

}  // namespace dorvane
