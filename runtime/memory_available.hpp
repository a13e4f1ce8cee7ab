#pragma once
// How much more memory this process can get, so that work too big for the
// machine is refused before it starts instead of failing half way (or, with
// the system's overcommitment, being killed when its pages are touched).
#include <optional>

namespace rt {

// Bytes: the system's available memory and free swap, within the process's
// address-space limit and its control group's memory limit. nullopt where
// the system does not say. Under an address-space limit, what the loops'
// threads take (their stacks and allocator arenas, started first if they
// have not been) is counted as taken, and the allocator's free memory is
// given back first, so that memory freed by earlier work counts as room.
std::optional<double> memory_available();

}  // namespace rt
