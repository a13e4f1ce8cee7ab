#pragma once
// Exports of the current window's picture: the axes laid out to fill the
// window, rendered off screen without controls, to the clipboard or to an EPS
// file. The window is never left in the export layout: the axes' units and
// position are put back on every path, failures included. A file that cannot
// be written is named in a message box.
#include "display/figure_tool_policy.hpp"
#include "graphics/types.hpp"

namespace display {

// The axes box of the character-box export layout for a window of w x h
// characters: [12 3 w-5 h-4] in characters.
rt::Rect export_box_characters(double w, double h);

// Limits [xmin xmax ymin ymax] widened by 3 % of each range on every side.
rt::Matrix widened_export_limits(const rt::Matrix& limits);

// The picture on the clipboard (PNG and SVG). The character-box layout widens
// the limits by 3 % and refits the view afterwards; the window-offsets layout
// places the axes inside the window, wherever it sits, and keeps the fitted
// view.
void CopyBigImage(const FigureToolPolicy& policy = {});

// The picture as colour EPS into a file named in a save dialog (asked for
// before the layout is applied); a name typed without an extension gets
// ".eps", as the dialog asks. The folder chosen becomes the current folder.
// Cancel writes nothing and changes no folder.
void CopyImageEPS(const FigureToolPolicy& policy = {});

}  // namespace display
