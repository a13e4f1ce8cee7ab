#pragma once

namespace display {

// An arrow head at the tip (x2, y2) of the vector from (x1, y1): two black
// strokes of width 1 and length l (data units), 20 degrees either side of the
// vector, opening backwards. Holds the current axes; no axis change.
void aheadw(double x1, double y1, double x2, double y2, double l);

}  // namespace display
