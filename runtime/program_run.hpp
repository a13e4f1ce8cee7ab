#pragma once
// How a program is run: its figure module and registration record handed to
// a main loop. The Qt front end's main loop with windows, mclMainhg, is
// declared in gui/main_loop.hpp; run_headless below does the same without
// windows for playback and the tests.
#include <functional>
#include <string>

#include "runtime/value.hpp"

namespace rt {

struct RegistrationRecord;  // runtime/calls.hpp
using FevalFn = std::function<List(int nargout, const List& args)>;

// Headless run: makes a write past the file size limit a failed write
// (make_cut_writes_fail), installs the record, runs the initialise
// hooks, calls the figure module once without inputs, runs `script` (user
// events), then the terminate hooks. Errors of the start-up call or the script go to the
// console, memory running out at start-up as say_start_out_of_memory says
// it; returns 0, or 1 when start-up or the script failed.
int run_headless(const FevalFn& figure_module, const RegistrationRecord& record, const std::function<void()>& script);

// Memory ran out while a program started (its initialise hooks, its figure
// module opening its window): "There is not enough memory to start the
// program." on stderr, there being no window to show it in. The program
// then ends with a status that says it failed.
void say_start_out_of_memory() noexcept;

// What a program offers playback and its generated main(): its name, its
// figure module and its registration record. A program that joins the build
// with shapes_program(<Name>) (cmake/shapes.cmake) has
//     rt::ProgramInfo shapes_program_info_<Name>();
// generated from its <name>::Program (programs/README.md).
struct ProgramInfo {
    std::string name;  // as given to playback --program
    FevalFn figure_module;
    std::function<const RegistrationRecord&()> record;
};

}  // namespace rt
