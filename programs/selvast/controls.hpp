#pragma once
// The groups of controls whose "Enable" tells the user what may come next:
// the loads, the protocol load, the calculation and the saves. Each group is
// every control of its tags.
namespace selvast {

enum class Controls { Load, GetPairs, Calc, Save };

// "Enable" of every control of the group, "on" or "off".
void enable(Controls group, bool on);

}  // namespace selvast
