#pragma once
// Registration of the TPS readers and writers for calls by name.
#include "runtime/calls.hpp"

namespace tps {

// gettpsfile2 and gettpsfilescale (1 input, 3 outputs), maketps (2, 1) and
// maketps2 (3, 1).
void register_routines(rt::Catalogue& catalogue);

}  // namespace tps
