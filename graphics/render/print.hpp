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

// An export lays the window out for its picture when `arrange` is given (the
// axes enlarged, their limits widened); the layout holds only while the
// picture's scene is read. The axes keep the limits the window shows unless
// it sets others. Axes drawn at equal scales ("axis equal") are drawn so in
// every picture, in the axes box the picture gives them: the shorter of their
// ranges is widened about its centre, so a circle in the window is a circle
// in the picture. Whatever it changes of the window's view (the figure's
// units and position, the axes' units, positions, limits and aspect) is put
// back before the picture is measured and drawn, and before the export
// returns or throws, so the window shows exactly what it showed before.
using ExportArrangement = std::function<void()>;

// The picture on the clipboard, as PNG and SVG. Options as the runtime's
// print takes them, in any order: "-dmeta" (the clipboard) and "-noui"
// (controls left out, always the case here). Pictures go into files by
// print_to alone. Memory running out throws rt::OutOfMemory in the export's
// words ("copy the picture") with nothing put on the clipboard, for the
// action's trap to say; an unknown option, a file device or a file name, and
// no device throw rt::Error.
void print_figure(Handle figure, const std::vector<std::string>& options, const ExportArrangement& arrange = {});

// The picture of a file device written to `out`, a file the caller opened
// for writing and commits (the program kit's save route: it asks for the
// name, takes the lock, commits and words a failure):
//   "-depsc" / "-depsc2" / "-deps"  Encapsulated PostScript (vector)
//   "-dtiff" / "-dtif"             TIFF, 8-bit RGB, one strip
//   "-dpng"                        PNG
//   "-dsvg"                        SVG
// A write that fails passes on as rt::WriteError; memory running out throws
// rt::OutOfMemory in the export's words ("save the picture as EPS"); a
// picture that cannot be made throws rt::Error. "-dmeta" throws rt::Error.
// An export that lasts is long work: the user's stop throws rt::WorkStopped.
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
