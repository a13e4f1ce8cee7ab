#pragma once
// Exports of the current window's picture: the axes laid out to fill the
// window, rendered off screen without controls, to the clipboard (here) or
// to an EPS file (the layout here; the file through the program kit's save
// route, programs/common/picture_exports.hpp). The axes are drawn as the
// window shows them (equal scaling only where the view has it); the layout
// holds only while the picture is drawn, and the window is put back exactly
// (units, positions, limits, aspect) on every path, failures included.
// Memory running out leaves as an rt::OutOfMemory in the export's words
// ("copy the picture"), for the action's trap to say.
#include "display/figure_tool_policy.hpp"
#include "graphics/types.hpp"

namespace display {

// The axes box of the character-box export layout for a window of w x h
// characters: [12 3 w-5 h-4] in characters.
rt::Rect export_box_characters(double w, double h);

// Limits [xmin xmax ymin ymax] widened by 3 % of each range on every side.
rt::Matrix widened_export_limits(const rt::Matrix& limits);

enum class ExportKind { Clipboard, Eps };

// Lays the current window out for an export's picture, as the policy says:
// the current axes placed in the export box, and for the clipboard copy of
// the character-box layout the limits the axes show there widened by 3 %.
// The exports run it while they draw; the window is put back afterwards.
void lay_out_for_export(ExportKind kind, const FigureToolPolicy& policy);

// The picture on the clipboard (PNG and SVG).
void CopyBigImage(const FigureToolPolicy& policy = {});

}  // namespace display
