#pragma once
// Interactive rotation of a reference form.
#include "graphics/types.hpp"
#include "runtime/matrix.hpp"

namespace display {

struct RotationResult {
    double theta = 0;      // total turn, radians, counter-clockwise
    rt::Matrix reference;  // the form after all turns, cs kept
};

// Draws the form in figh's current axes, then asks for a turn in degrees
// until the user answers 0 or cancels, turning and redrawing the form after
// every answer. An answer that is not exactly one finite number is asked for
// again with the same default. ax is accepted for callers and not used.
RotationResult rotationhandler(rt::Handle figh, rt::Handle ax, const rt::Matrix& reference, double defangle);

}  // namespace display
