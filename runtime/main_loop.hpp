#pragma once
// The main loop with graphics. A program's main() is
//     int main(int argc, char** argv) {
//         return mclMainhg(argc, argv, <figure module entry>, 1, <registration record>);
//     }
// The Qt front end defines mclMainhg (gui/): it installs the record, runs the
// initialise hooks, calls the figure module once without inputs, runs the
// event loop until the last window closes, runs the terminate hooks and
// returns the exit status. run_headless below does the same without windows
// for playback and the tests.
#include <functional>
#include <string>
#include "runtime/value.hpp"

namespace rt {

struct RegistrationRecord;  // runtime/calls.hpp
using FevalFn = std::function<List(int nargout, const List& args)>;

int mclMainhg(int argc, char** argv, const FevalFn& figure_module, int flag, const RegistrationRecord& record);

// Headless run: installs the record, runs the initialise hooks, calls the
// figure module once without inputs, runs `script` (user events), then the
// terminate hooks. Errors of the start-up call or the script go to the
// console; returns 0, or 1 when start-up or the script failed.
int run_headless(const FevalFn& figure_module, const RegistrationRecord& record,
                 const std::function<void()>& script);

// What a program library offers playback: its name, its figure module and
// its registration record. A program library `<lib>` listed in the CMake
// property SHAPES_PROGRAM_LIBRARIES defines
//     rt::ProgramInfo shapes_program_info_<lib>();
// (for `dorvane_program`: rt::ProgramInfo shapes_program_info_dorvane_program();)
// playback's build calls it to list the program.
struct ProgramInfo {
    std::string name;  // as given to playback --program
    FevalFn figure_module;
    std::function<const RegistrationRecord&()> record;
};

}  // namespace rt
