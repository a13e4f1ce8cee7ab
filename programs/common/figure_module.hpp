#pragma once
// A window's figure module: the function a program registers first (and
// Teskin's results window AuxBox as a second one). Called without inputs it
// opens the window; called with a text first it calls the function of that
// name with the other inputs inside an error trap that shows the error text on
// the console. When the call runs out of memory the windows go back to how
// they were (kit::undone_when_out_of_memory) and a message box says so too,
// in the console's words (kit::tell_out_of_memory); a stop the user asked for
// (rt::WorkStopped) is not trapped. Called with anything else first it does
// nothing.
#include <functional>
#include <string>
#include <vector>

#include "graphics/types.hpp"
#include "runtime/value.hpp"

namespace kit {

struct FigureModule {
    // The registered name; empty: the program's name (Selvast registers
    // `selvast`, in lower case).
    std::string name = {};
    // The layout file opened with openfig(layout, "reuse"); empty: the
    // program's name.
    std::string layout = {};
    // The window's "Color" := the root's "defaultUicontrolBackgroundColor"
    // (every window but Pallumet's keeps the colour of its layout file).
    bool set_colour = true;
    // RefAngleSetup(1) at the end of start-up (Dorvane, Teskin, Pallumet).
    bool ref_angle_setup = false;
    // The placeholder local callbacks, in the order of the local table. Each
    // takes three fixed inputs and a list, gives a list, and only shows
    // placeholder_text(name) on the console.
    std::vector<std::string> callbacks = {};
    // Steps right after the window opens, before its colour and handles are
    // set (Teskin opens its results window here and clears its state).
    std::function<void(rt::Handle fig)> after_open = {};
};

// What a placeholder callback shows: its name with every underscore as a
// blank, then " not implemented yet." ("pushbutton4 Callback not implemented
// yet.").
std::string placeholder_text(const std::string& callback);

// The 39 placeholder callbacks that Dorvane's and Teskin's figure modules
// share, in the order of their local tables (Dorvane's table goes on with
// five more).
const std::vector<std::string>& shared_placeholder_callbacks();

// Start-up, in this order: openfig(layout, "reuse"); after_open; the window
// colour; guihandles stored with guidata; RefAngleSetup(1). Returns the
// window. Errors are not trapped: they reach the main loop.
rt::Handle open_window(const FigureModule& module);

// The body of a figure module's feval entry. `start` runs for a call without
// inputs and gives the window, returned as the first output when one is asked
// for. varargin holds the inputs; the outputs come back as varargout.
rt::List run_figure_module(const std::function<rt::Handle()>& start, int nargout, const rt::List& varargin);

}  // namespace kit
