#pragma once
// The deformation display as every deformation action of Dorvane calls it:
// the reference form, a warp score row and the display settings in force.
#include <functional>
#include <optional>

#include "programs/common/tag.hpp"
#include "programs/dorvane/state.hpp"

namespace dorvane {

// Draws the deformation and returns the display turn it used (degrees), which
// becomes the next defangle.
double show_deformation(const State& s, const rt::Matrix& pwscore, double deftype, double suptype, double b1, double b2,
                        double rangeexpansion, double gridtrim);

// A warp score row and the box that gave the scale it was made with.
struct ScaledRow {
    rt::Matrix row;
    kit::Tag scale_box;
};

// What every deformation action does, its boxes read in one order: the
// baseline boxes and the Angle box checked for `suptype`, then the action's
// own boxes read by `row_from_boxes` (nullopt after its message), then the
// Range box. The row is drawn when its values fit the display, and the
// display's turn becomes the next defangle.
void deform_from_boxes(State& s, double suptype, const std::function<std::optional<ScaledRow>()>& row_from_boxes);

}  // namespace dorvane
