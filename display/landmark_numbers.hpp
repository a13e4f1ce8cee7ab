#pragma once
#include "runtime/matrix.hpp"

namespace display {

// When the "NumberButton" check box of any window is on, writes the number of
// every landmark of the configuration row 0.02 data units up and right of
// it. A missing or unreadable check box counts as off.
void write_landmark_numbers(const rt::Matrix& form);

}  // namespace display
