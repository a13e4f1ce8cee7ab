#pragma once
// The exports of a window's picture into a file the user names (the EPS
// figure tool, Quorvid's TIFF image), through the save route
// (save_route.hpp): the dialog first, so the window never sits in the
// export's layout while it is open and Cancel leaves it untouched; then the
// picture drawn into the open file (rt::print_to) and put in place. A file
// that cannot be opened or written is refused in the saves' words, with the
// system's reason ("the file is larger than this system allows"), and keeps
// its bytes. Memory running out anywhere in an export, its dialog included,
// throws rt::OutOfMemory in the words of its device ("save the picture as
// EPS"), for the action's trap to say. The clipboard copy is no file: it
// stays with display::CopyBigImage.
#include <string>
#include <string_view>

#include "display/figure_tool_policy.hpp"
#include "graphics/render/print.hpp"
#include "programs/common/save_route.hpp"
#include "runtime/calls.hpp"

namespace kit {

// The current window's picture of `device` ("-depsc", "-dtif") into the
// file chosen in the save dialog with this title, in `format` (mode "w" and
// the format's extension), laid out by `arrange` while it is drawn. True when
// the file was written.
bool export_picture(std::string_view device, const std::string& title, const SaveFormat& format,
                    const rt::ExportArrangement& arrange = {}, const SaveOptions& options = {});

// The figure tool CopyImageEPS: the picture as colour EPS in the layout the
// policy gives (display::lay_out_for_export), into the file named in the
// dialog "Enter File Name for EPS file (end with .EPS)", with ".eps" added
// unless the name typed ends in an EPS extension (.eps, .ps, .epsi, any
// case). In every program the chosen folder becomes the current folder once
// the file is in place.
void CopyImageEPS(const display::FigureToolPolicy& policy = {});

// The figure tools that save a file, which the kit binds itself, by name in
// a program's function table with the program's policy: CopyImageEPS (one
// input, not used; no output).
bool is_export_tool(const std::string& name);
rt::FunctionEntry export_tool_entry(const std::string& name, const display::FigureToolPolicy& policy);

}  // namespace kit
