#pragma once
// The programs playback can run, collected at build time from the programs
// that joined the build with shapes_program (cmake/shapes.cmake; the CMake
// property SHAPES_PROGRAMS; rt::ProgramInfo in runtime/program_run.hpp).
#include <string>
#include <vector>

#include "runtime/program_run.hpp"

namespace playback {

// Every program linked into playback, in the order of the property.
std::vector<rt::ProgramInfo> programs();

// The program of that name; throws rt::Error listing the known names otherwise.
rt::ProgramInfo find_program(const std::string& name);

}  // namespace playback
