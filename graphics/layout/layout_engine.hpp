#pragma once
// Positions of a layout window's objects: the axes take the spare room on the
// left, the panel of fixed width on the right holds the groups from the top,
// each group a frame with its title and its rows of controls, laid out left
// to right. A window too short for the panel gets its groups in columns side
// by side, in order, narrowed where the controls allow so that the picture
// keeps the larger share of the window (a row that does not fit a narrow
// column goes on in a second line). Computed when the window is built and on
// every resize.
#include <functional>
#include <string>

#include "graphics/layout/layout_file.hpp"
#include "graphics/types.hpp"

namespace rt::layout {

// Geometry constants (pixels).
inline constexpr double margin = 8;        // around the panel and between groups
inline constexpr double row_height = 22;   // one row of single-line controls
inline constexpr double line_height = 16;  // one text line of a multi-line control
inline constexpr double row_gap = 4;
inline constexpr double column_gap = 6;
inline constexpr double group_title_height = 18;
inline constexpr double axes_left = 60, axes_bottom = 50, axes_right = 20, axes_top = 40;
inline constexpr double min_axes_width = 240, min_axes_height = 200;
// The most of a short window's width that a panel in columns takes, where
// its controls allow it.
inline constexpr double panel_share = 0.45;

// The width (pixels) of a text in a control font of `points`. The front end
// tells the layout its font's measure; without one an estimate is used.
using TextMeasure = std::function<double(const std::string& text, double points)>;
void set_text_measure(TextMeasure measure);
double measure_text(const std::string& text, double points);

struct Extent {
    double width = 0, height = 0;
};

// Builds a window from a layout: the figure (made current), its menus, axes,
// group frames and controls, laid out for the layout's size. `name` is what
// openfig matches for "reuse".
Handle build_window(const LayoutSpec& spec, const std::string& name);

// Recomputes the Position of every object of a figure built from a layout
// file for its current size (the figure's Position). Does nothing for a
// figure that was not built from a layout file.
void relayout(Handle figure);

// The least size (pixels) at which a window built from a layout file shows
// every control and axes of a useful size: the panel in at most two columns.
// {0, 0} for a figure that was not built from a layout file.
Extent minimum_size(Handle figure);

// Sets every control and menu item of a window built from a layout file back
// to the Enable its file gives it, as when the window was built. Does nothing
// for another figure.
void restore_start_enables(Handle figure);

// The size (pixels) a window opens at on a screen that leaves it at most
// max_width x max_height: its own size, no larger than that; a window made
// shorter is widened by the columns its panel then takes, as far as it may.
Extent opening_size(Handle figure, double max_width, double max_height);

// Changes the figure's size (pixels) and lays it out again; the Qt front end
// calls this when the user resizes the window.
void resize_figure(Handle figure, double width, double height);

}  // namespace rt::layout
