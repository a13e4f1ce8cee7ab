#pragma once
// The two windows seen from the actions: the main window, whose axes every
// drawing takes, and the results window, whose text control AuxResults shows
// the tests of the canonical axes and the grouping table; and AuxBoxsw, which
// appends that text to a file.
#include <string>

#include "graphics/types.hpp"

namespace teskin {

// Makes the main window current, so drawing takes its axes whichever window
// (the results window, a dialog) was used last.
void use_main_window();

// The results window is there and shown. Closing it (the user, or a marker
// deformation) only hides it, so it comes back with what it last showed.
bool results_window_open();

// The results window's text control, the window brought forward (shown again
// when it was closed). The current window stays the current one.
rt::Handle results_control();
void show_results(const std::string& text);

// Empties the results window's text, shown or closed: it never brings back
// another sample's results.
void clear_results();

// Closes the results window as the user does, when it is open.
void close_results_window();

// Appends the results window's text to a file the user names: every line of
// it, then a blank and a line end. An empty window (no analysis shown) is
// refused in a message box before the dialog.
void AuxBoxsw();

}  // namespace teskin
