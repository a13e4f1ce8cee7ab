#pragma once
#include "runtime/value.hpp"

namespace display {

// Start-up preset of the reference angle: when the "RefAngleBox" control's
// text begins with "a", the box shows the first number of
// "refanglefile.txt" in the current folder, or "0" when that file is
// missing, empty or unreadable; any other text is written back unchanged and
// an empty text is left as it is. Returns the number shown or the text; no
// value when there is no such control. x is not used.
rt::Value RefAngleSetup(const rt::Value& x = rt::Value());

}  // namespace display
