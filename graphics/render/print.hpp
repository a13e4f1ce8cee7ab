#pragma once
// print: a figure's picture to a file or to the clipboard. Exports paint the
// axes on a white page that holds the whole drawing (frames, tick labels,
// labels, markers and texts, also where they reach past the window's edge)
// with a small margin and nothing more; controls are never drawn.
#include <string>
#include <string_view>
#include <vector>

#include "graphics/types.hpp"

namespace rt {

// Options as the runtime's print takes them, in any order:
//   "-depsc" / "-depsc2" / "-deps"  Encapsulated PostScript (vector) to the file
//   "-dtiff" / "-dtif"             TIFF, 8-bit RGB, one strip, to the file
//   "-dpng"                        PNG to the file
//   "-dsvg"                        SVG to the file
//   "-dmeta"                       the clipboard, as PNG and SVG (no file)
//   "-noui"                        controls left out (always the case here)
// and one file name, used exactly as given (no extension is added).
// Returns true when written. A file that cannot be written shows a message
// box naming it and returns false, so the caller can put its window back.
// An unknown option, a missing device or file name throws rt::Error.
bool print_figure(Handle figure, const std::vector<std::string>& options);
bool print_figure(Handle figure, std::string_view device, const std::string& path = {});

// The white margin around an exported drawing, pixels.
inline constexpr double kExportMargin = 10;

// The path with `extension` (".eps") added when its file name has none, as
// the save dialogs of the exports ask for.
std::string with_default_extension(const std::string& path, std::string_view extension);

// The figure as a PNG of width x height pixels (0: the figure's own size),
// axes boxes scaled with the canvas, on a white background. Throws rt::Error
// naming the file when it cannot be written.
void render_png(Handle figure, const std::string& path, int width = 0, int height = 0);

}  // namespace rt
