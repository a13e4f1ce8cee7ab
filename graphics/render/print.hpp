#pragma once
// print: a figure's picture to a file or to the clipboard. Exports paint the
// axes on a white page that holds the whole drawing (frames, tick labels,
// labels, markers and texts, also where they reach past the window's edge)
// with a small margin and nothing more; controls are never drawn.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/types.hpp"

namespace rt {

class FileWriter;

// Options as the runtime's print takes them, in any order:
//   "-depsc" / "-depsc2" / "-deps"  Encapsulated PostScript (vector) to the file
//   "-dtiff" / "-dtif"             TIFF, 8-bit RGB, one strip, to the file
//   "-dpng"                        PNG to the file
//   "-dsvg"                        SVG to the file
//   "-dmeta"                       the clipboard, as PNG and SVG (no file)
//   "-noui"                        controls left out (always the case here)
// and one file name, used exactly as given (no extension is added).
//
// `arrange`, when given, lays the window out for the picture (the axes
// enlarged, their limits widened); it holds only while the picture is drawn.
// The axes keep the limits the window shows unless it sets others. Axes
// drawn at equal scales ("axis equal") are drawn so in every picture, in the
// axes box the picture gives them: the shorter of their ranges is widened
// about its centre, so a circle in the window is a circle in the picture.
// Whatever it changes of the window's view (the figure's units and position,
// the axes' units, positions, limits and aspect) is put back before print
// returns or throws, and before any message box, so the window shows exactly
// what it showed before.
//
// Returns true when written. A picture that cannot be written to its file
// shows a message box naming the file, leaves the old file as it was and
// returns false. Memory running out throws rt::OutOfMemory in the export's
// words ("save the picture as EPS", "copy the picture"), with the old file
// kept and nothing on the clipboard, for the action's trap to say. An unknown
// option, a missing device or file name throws rt::Error.
using ExportArrangement = std::function<void()>;
bool print_figure(Handle figure, const std::vector<std::string>& options, const ExportArrangement& arrange = {});
bool print_figure(Handle figure, std::string_view device, const std::string& path = {});

// The picture of a file device ("-depsc", "-dtiff", "-dpng", "-dsvg") written
// to `out`, a file the caller opened for writing and commits (the program
// kit's save route: it asks for the name, takes the lock, commits and words a
// failure). `arrange` and the window's view are as for print_figure. A write
// that fails passes on as rt::WriteError; memory running out throws
// rt::OutOfMemory in the export's words; a picture that cannot be made throws
// rt::Error. "-dmeta" throws rt::Error.
void print_to(Handle figure, std::string_view device, FileWriter& out, const ExportArrangement& arrange = {});

// What print does with a device option, in the words that end "There is
// not enough memory to ...": "save the picture as EPS" for "-depsc", "copy
// the picture" for "-dmeta". An unknown option throws rt::Error.
const char* export_words(std::string_view device);

// The white margin around an exported drawing, pixels.
inline constexpr double kExportMargin = 10;

// The path with `extension` (".eps", ".tif") added unless its file name
// already ends in an extension of that format, in any letter case: ".eps",
// ".ps" or ".epsi" for EPS, ".tif" or ".tiff" for TIFF. Any other ending
// ("fish.v2") is part of the name.
std::string with_default_extension(const std::string& path, std::string_view extension);

// The figure as a PNG of width x height pixels (0: the figure's own size),
// axes boxes scaled with the canvas (equal axes kept equal in them), on a
// white background. Throws rt::Error
// naming the file when it cannot be written.
void render_png(Handle figure, const std::string& path, int width = 0, int height = 0);

}  // namespace rt
