#pragma once
// Registration of the core routines for calls by name.
#include "core/procrustes.hpp"
#include "runtime/calls.hpp"

namespace core {

// Adds one entry per core routine, with its input and output counts.
// getconsensus is added in its standard variant.
void register_routines(rt::Catalogue& catalogue);

// The by-name entry of getconsensus (1 input, 2 outputs) for one variant; a
// program whose consensus stops or rescales differently binds its own.
rt::FunctionEntry getconsensus_entry(const ConsensusPolicy& policy);

}  // namespace core
