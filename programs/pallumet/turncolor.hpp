#pragma once
// The line recolouring tool of Pallumet's window.
#include "graphics/types.hpp"
#include "runtime/value.hpp"

namespace pallumet {

// Every direct child of `handle` whose "Type" begins with "l" and whose
// "Color" equals `target` exactly (a 1 x 3 row, or one number standing for
// all three components) takes `newcolor`; nothing else changes. Another shape
// of target is the runtime's size error at the first line, the lines before
// it keeping their new colour.
void turncolor(rt::Handle handle, const rt::Matrix& target, const rt::Value& newcolor);

}  // namespace pallumet
