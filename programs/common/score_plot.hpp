#pragma once
// What the programs that plot scores share: the score plot of a sample by
// group, the two markers a user picks on it, kept in the globals marker1x,
// marker1y, marker2x and marker2y of a state's part `markers`, the stepping of an axis number
// in its box, and the scree plot.
#include <optional>
#include <string>
#include <vector>

#include "display/figure_tool_policy.hpp"
#include "graphics/types.hpp"
#include "programs/common/guards.hpp"
#include "programs/common/kit_tags.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/common/switchyard.hpp"
#include "runtime/matrix.hpp"
#include "runtime/value.hpp"

namespace kit {

// The axes a score plot shows, by their numbers.
struct PlotAxes {
    int x;
    int y;
};

// The score plot last drawn, known by one of its points, which stays in the
// axes as long as the plot does.
struct ShownScorePlot {
    rt::Handle point = 0;
};

// The axis numbers in XBox and then YBox, each read by the program's
// `axis_in_box` (0 after a message naming the numbers allowed); nullopt when
// one is refused.
template <class State>
std::optional<PlotAxes> plotted_axes(const State& s, int (*axis_in_box)(const State&, Tag)) {
    const int x = axis_in_box(s, tags::XBox);
    if (x == 0) return std::nullopt;
    const int y = axis_in_box(s, tags::YBox);
    if (y == 0) return std::nullopt;
    return PlotAxes{x, y};
}

// The points of a score plot: row i of `scores` at its columns x_column and
// y_column (counted from 1), in group groups(i).
struct ScorePoints {
    const rt::Matrix& scores;
    rt::Index x_column;
    rt::Index y_column;
    const rt::Matrix& groups;
};

// The group symbols a score plot draws with (plot_group_point): the rows of
// codearray while altcode is nonzero, else `symbols`.
struct PlotSymbols {
    const rt::Matrix& altcode;
    const rt::Matrix& codearray;
    const std::vector<std::string>& symbols;
};

// What a program's score plot adds to the common one.
struct ScorePlotOptions {
    // The signs of the plot's axes: every point is drawn at its scores times
    // these.
    double x_sign = 1;
    double y_sign = 1;
    // Points drawn after the sample's with their own groups, numbered in red
    // and counted in no centroid (Teskin's unknown specimens); none when null.
    const ScorePoints* unknowns = nullptr;
    // The program's setsymbolfill, which fills the default symbols.
    display::FigureToolPolicy figure_tools{};
};

// The score plot in place of what the axes showed: every specimen of
// `sample` with the symbol of its group, then the unknowns; their numbers
// ("%3.0i") while PCALabel is ticked; the centroid of each group of the
// sample, drawn larger, while CentroidButton is ticked; the default symbols
// filled. The program's layout holds score_plot_tags. Returns the plot for
// the markers to check it is still shown.
ShownScorePlot score_plot(const ScorePoints& sample, const PlotSymbols& symbols, const ScorePlotOptions& options = {});

// The plot is in the current axes.
bool score_plot_in_axes(const ShownScorePlot& plot);
// score_plot_in_axes; otherwise a message box shows score_plot_not_shown_text.
bool score_plot_shown(const ShownScorePlot& plot);
inline const std::string score_plot_not_shown_text =
    "The markers are points of the score plot, which is not shown at this point.  Please press Plot scores before "
    "proceeding";

// A marker: a circle of the plot specification `circle` filled with `face`,
// and a black cross over it.
void draw_marker(double x, double y, const char* circle, const char* face);

// A picked point kept in (x, y), with the marker drawn there; a cancelled pick,
// or a drawing that fails, changes nothing. While the pick waits, `prompt`
// says what to click.
void place_marker(rt::Matrix& x, rt::Matrix& y, const char* circle, const char* face, const char* prompt);

inline constexpr const char* marker1_prompt = "Click the place of marker 1 (red) in the plot; Escape cancels.";
inline constexpr const char* marker2_prompt = "Click the place of marker 2 (green) in the plot; Escape cancels.";

// The whole number in the box with this tag stepped by `step`, kept within 1
// to `high` and written back into the box. When the box does not hold one
// whole number, a message box shows `range_message` (a format given `high`
// and what the box holds, typed_in) and the result is nullopt.
std::optional<double> step_box_number(Tag tag, int step, double high, const char* range_message);

// A scree plot: the values of the row `escore` as black circles at 1, 2,
// ..., under the title, in place of what the axes showed.
void scree_plot(const rt::Matrix& escore, const char* title);

// Marker 1 is red, marker 2 green. The markers stand for points of a
// sample's scores: with no sample (DATA of the state's part `sample`) loaded,
// the actions say so instead of waiting for a pick on an empty picture or
// drawing the markers of a sample cleared since; without the score plot in
// the axes (`plot` of the state's part `markers`), they say so instead of
// taking a click on another picture for scores.
template <class State>
void PlaceM1(State& s, const rt::Value&) {
    if (!sample_loaded(s.sample.DATA) || !score_plot_shown(s.markers.plot)) return;
    place_marker(s.markers.marker1x, s.markers.marker1y, "ro", "r", marker1_prompt);
}
template <class State>
void PlaceM2(State& s, const rt::Value&) {
    if (!sample_loaded(s.sample.DATA) || !score_plot_shown(s.markers.plot)) return;
    place_marker(s.markers.marker2x, s.markers.marker2y, "go", "g", marker2_prompt);
}

// Both markers drawn again on the score plot.
template <class State>
void RestoreMarkers(State& s, const rt::Value&) {
    if (!sample_loaded(s.sample.DATA) || !score_plot_shown(s.markers.plot)) return;
    const auto& m = s.markers;
    if (has_value(m.marker1x) && has_value(m.marker1y))
        draw_marker(scalar_value(m.marker1x), scalar_value(m.marker1y), "ro", "r");
    if (has_value(m.marker2x) && has_value(m.marker2y))
        draw_marker(scalar_value(m.marker2x), scalar_value(m.marker2y), "go", "g");
}

// A switchyard's actions followed by the markers' actions, under the names
// the controls call.
template <class State>
std::vector<Action<State>> with_score_markers(std::vector<Action<State>> actions) {
    actions.insert(
        actions.end(),
        {{"PlaceM1", PlaceM1<State>}, {"PlaceM2", PlaceM2<State>}, {"RestoreMarkers", RestoreMarkers<State>}});
    return actions;
}

}  // namespace kit
