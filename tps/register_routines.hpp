#pragma once
// Registration of the TPS writers for calls by name. The readers by name
// (gettpsfile2, gettpsfilescale) ask for their file, so the program kit
// registers them with its loads (programs/common/load_file.hpp).
#include "runtime/calls.hpp"

namespace tps {

// maketps (2 inputs, 1 output) and maketps2 (3, 1), each writing the path
// it is given.
void register_routines(rt::Catalogue& catalogue);

}  // namespace tps
