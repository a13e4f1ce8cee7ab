#pragma once
// Opening windows from layout files, and the handles and data kept with them.
#include <filesystem>
#include <string>
#include <string_view>

#include "graphics/types.hpp"
#include "runtime/value.hpp"

namespace rt {

// openfig(name, "reuse"): the open window built from figures/NAME.json, made
// current and returned; otherwise a new window built from the file. Any other
// policy ("new") always opens a new window. Either way the window returned
// comes forward (rt::bring_forward). A missing or broken file throws
// rt::Error naming it.
Handle openfig(const std::string& name, std::string_view policy = "reuse");

// The folder of the layout files: the one given to set_figures_folder, else
// SHAPES_FIGURES when set, else <folder of the executable>/figures (never
// the current folder).
std::filesystem::path figures_folder();
void set_figures_folder(const std::filesystem::path& folder);  // empty: back to the default

// The layout file openfig(name) reads: figures_folder()/NAME.json. A name
// with a folder in it is refused (rt::Error), so no name can reach outside
// the layout folder.
std::filesystem::path layout_file(const std::string& name);

// guihandles(h): a record with one field per tagged object of h's window
// (the window included), in findobj order, holding the object's handle.
// Tags that are not valid field names are left out.
Record guihandles(Handle h);

// guidata(h, data) stores data with h's window; guidata(h) fetches it (an
// empty matrix when nothing was stored).
void guidata(Handle h, const Value& data);
Value guidata(Handle h);

}  // namespace rt
