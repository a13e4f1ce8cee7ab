#pragma once
// How much more memory this process can get, so that work too big for the
// machine is refused before it starts instead of failing half way (or, with
// the system's overcommitment, being killed when its pages are touched).
#include <optional>

namespace rt {

// Bytes: the system's available memory and free swap, within the process's
// address-space limit and its control group's memory limit. nullopt where
// the system does not say.
std::optional<double> memory_available();

}  // namespace rt
