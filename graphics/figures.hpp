#pragma once
// Figures, axes, controls and menus; the current objects; findobj; close.
#include <string_view>

#include "graphics/types.hpp"
#include "runtime/value.hpp"

namespace rt {

// The current figure (created when none is open), its current axes (created
// when it has none), the object whose callback runs and its figure (0 when
// no callback runs).
Handle gcf();
Handle gca();
Handle gcbo();
Handle gcbf();

// The current figure, or 0 when no figure is open (never creates one).
Handle current_figure();

// A new figure, made current; figure(h) makes an open figure current and
// leaves its window where it is in the stack of windows (the programs use it
// to go back to their main window after writing into another).
Handle figure(const PropertyList& props = {});
void figure(Handle h);
// Asks the front end to bring the open figure's window forward, above the
// program's other windows (openfig does for the window it returns); a hidden
// figure is shown first.
void bring_forward(Handle figure);
// New axes in a figure, made its current axes; axes(h) makes axes current
// (and their figure).
Handle create_axes(Handle figure, const PropertyList& props = {});
void axes(Handle h);

Handle uicontrol(Handle figure, ControlStyle style, const PropertyList& props = {});
Handle uimenu(Handle parent, std::string_view label, const PropertyList& props = {});

// The style's name as "Style" reads it ("pushbutton", "edit", ...), and back
// (throws rt::Error for an unknown name).
const char* style_name(ControlStyle s);
ControlStyle style_from_name(std::string_view name);

// findobj: the objects below (and including) `from` whose properties all
// have the given values (texts compared exactly, enumerated values and
// property names case-insensitively); from the root by default, that is over
// all open windows. Depth first, each object before its children, children
// newest first. Objects without one of the properties do not match.
Handles findobj(const PropertyList& match);
Handles findobj(Handle from, const PropertyList& match);
// The common case: every object with this Tag, over all open windows.
Handles findobj_tag(std::string_view tag);
// The first object with this tag, or 0.
Handle find_tag(std::string_view tag);

bool ishandle(Handle h);

// Closes a figure (deleting it and everything in it). close() closes the
// current figure; close(0), the empty handle gcbf gives outside a callback,
// closes nothing; any other handle that is not an open figure throws rt::Error.
void close();
void close(Handle figure);
void close_all();

// What the window system's close (the title bar's button) does to a figure,
// by its "CloseRequestFcn": "hide" hides it (Visible "off") with everything
// in it, so that its window comes back as it was when it is brought forward
// again (openfig "reuse"); "closeall" (a program's main window) closes every
// figure, so the program ends with it; "closereq", the default, or any other
// text closes it as close(figure) does. Any other handle than an open
// figure's throws rt::Error.
void request_close(Handle figure);

// Sets up the callback context: while a CallbackScope lives, gcbo and gcbf
// name the object whose callback runs (restored on destruction).
class CallbackScope {
public:
    explicit CallbackScope(Handle object);
    ~CallbackScope();
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

private:
    Handle previous_;
};

}  // namespace rt
