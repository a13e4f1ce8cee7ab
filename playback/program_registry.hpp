#pragma once
// The programs playback can run, collected at build time from the program
// libraries listed in the CMake property SHAPES_PROGRAM_LIBRARIES (see
// runtime/main_loop.hpp, rt::ProgramInfo).
#include <string>
#include <vector>
#include "runtime/main_loop.hpp"

namespace playback {

// Every program linked into playback, in the order of the property.
std::vector<rt::ProgramInfo> programs();

// The program of that name; throws rt::Error listing the known names otherwise.
rt::ProgramInfo find_program(const std::string& name);

}  // namespace playback
