#pragma once
// Pointer shapes of the figure tools.
#include "runtime/matrix.hpp"

namespace display {

// The 16 x 16 fish pointer, facing left: 1 black, 2 white, NaN transparent.
rt::Matrix fish_pointer();

// The current window's pointer becomes the fish ("custom" with the fish as
// its "PointerShapeCData").
void spiffyfish();
// The current window's pointer becomes "Arrow".
void boringcursor();

}  // namespace display
