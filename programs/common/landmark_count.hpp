#pragma once
// The landmark count a sample needs, checked when a file is loaded: the
// programs that load coordinates refuse too few in the same words, naming
// the file and its count, ahead of any check of the specimens themselves (a
// single landmark would otherwise be refused as "all its landmarks at one
// point").
#include <string>

#include "runtime/matrix.hpp"

namespace kit {

// At least 3 landmarks a specimen, besides the 2 of a ruler when the file
// holds one; otherwise a message box:
// "The file fish.tps has 1 landmark per specimen, fewer than 3, Please try
// another file".
bool enough_landmarks(const std::string& fname, rt::Index landmarks, bool ruler = false);

}  // namespace kit
