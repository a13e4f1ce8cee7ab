#pragma once
// What the programs that plot scores share: the score plot of a sample by
// group, the two markers a user picks on it, kept in the globals marker1x,
// marker1y, marker2x and marker2y of a state's part `markers` with the plot
// each was picked on, the stepping of an axis number in its box, and the
// scree plot.
#include <optional>
#include <string>
#include <utility>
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
    bool operator==(const PlotAxes&) const = default;
};

// A score plot's frame: the program's numbers of the axes it plots across
// and up, and the signs it plots their scores with. Axes {0, 0} name no
// plot: the markers of a new sample, at the origin of every plot.
struct PlotFrame {
    PlotAxes axes{0, 0};
    double x_sign = 1;
    double y_sign = 1;
    bool operator==(const PlotFrame&) const = default;
};

// The score plot last drawn: one of its points, which stays in the axes as
// long as the plot does, and its frame.
struct ShownScorePlot {
    rt::Handle point = 0;
    PlotFrame frame;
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
    // The program's numbers of the axes plotted, the frame of the markers
    // picked on the plot with its signs.
    PlotAxes axes{0, 0};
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
// filled. The program's layout holds score_plot_tags. Returns what the
// markers need to know of the plot.
ShownScorePlot score_plot(const ScorePoints& sample, const PlotSymbols& symbols, const ScorePlotOptions& options = {});

// The plot is in the current axes; otherwise a message box shows
// score_plot_not_shown_text.
bool score_plot_shown(const ShownScorePlot& plot);
inline const std::string score_plot_not_shown_text =
    "The markers are points of the score plot, which is not shown at this point.  Please press Plot scores before "
    "proceeding";

// A marker: a circle of the plot specification `circle` filled with `face`,
// and a black cross over it.
void draw_marker(double x, double y, const char* circle, const char* face);

// A marker as a state keeps it: where it was picked, in the coordinates of
// the plot it was picked on, and that plot's frame.
struct MarkerRef {
    rt::Matrix& x;
    rt::Matrix& y;
    PlotFrame& frame;
};

// A point picked on the plot shown kept in the marker, with the marker drawn
// there; a cancelled pick changes nothing. While the pick waits, `prompt`
// says what to click.
void place_marker(const MarkerRef& marker, const ShownScorePlot& plot, const char* circle, const char* face,
                  const char* prompt);

// The place on a plot of frame `shown` of the point picked at (x, y) on a
// plot of frame `picked_on`: where the plot shows the point's scores.
std::pair<double, double> marker_on_plot(double x, double y, const PlotFrame& picked_on, const PlotFrame& shown);

// A term of a marker deformation: the program's axis `axis` with the score
// `score` on it.
struct AxisScore {
    int axis;
    double score;
};

// The scores of the point picked at (x, y) on a plot of frame `picked_on`,
// across then up (the plot's signs taken off); none for a point picked on no
// plot.
std::vector<AxisScore> marker_scores(double x, double y, const PlotFrame& picked_on);

enum class MarkerStep { AtMarker1, AtMarker2, FromMarker1To2 };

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

// The scores a marker action deforms by: those of a marker, or of the step
// from marker 1 to marker 2. Markers picked on one plot give the step its
// difference on that plot, a sum as a marker's own.
template <class Markers>
std::vector<AxisScore> marker_step_scores(const Markers& m, MarkerStep step) {
    switch (step) {
        case MarkerStep::AtMarker1:
            return marker_scores(scalar_value(m.marker1x), scalar_value(m.marker1y), m.frame1);
        case MarkerStep::AtMarker2:
            return marker_scores(scalar_value(m.marker2x), scalar_value(m.marker2y), m.frame2);
        case MarkerStep::FromMarker1To2:
            break;
    }
    if (m.frame1 == m.frame2)
        return marker_scores(scalar_value(m.marker2x) - scalar_value(m.marker1x),
                             scalar_value(m.marker2y) - scalar_value(m.marker1y), m.frame1);
    std::vector<AxisScore> scores = marker_scores(scalar_value(m.marker2x), scalar_value(m.marker2y), m.frame2);
    for (const AxisScore& t : marker_scores(scalar_value(m.marker1x), scalar_value(m.marker1y), m.frame1))
        scores.push_back({t.axis, -t.score});
    return scores;
}

// The sum of the columns column(axis) weighted by their scores, in the order
// of the terms; `rows` zeros without a term.
template <class Column>
rt::Matrix weighted_columns(const std::vector<AxisScore>& scores, rt::Index rows, Column column) {
    rt::Matrix v = rt::Matrix::Zero(rows, 1);
    for (const AxisScore& t : scores) v += column(t.axis) * t.score;
    return v;
}

// Marker 1 is red, marker 2 green. The markers stand for points of a
// sample's scores: with no sample (DATA of the state's part `sample`) loaded,
// the actions say so instead of waiting for a pick on an empty picture or
// drawing the markers of a sample cleared since; without the score plot in
// the axes (`plot` of the state's part `markers`), they say so instead of
// taking a click on another picture as scores.
template <class State>
void PlaceM1(State& s, const rt::Value&) {
    if (!sample_loaded(s.sample.DATA) || !score_plot_shown(s.markers.plot)) return;
    place_marker({s.markers.marker1x, s.markers.marker1y, s.markers.frame1}, s.markers.plot, "ro", "r", marker1_prompt);
}
template <class State>
void PlaceM2(State& s, const rt::Value&) {
    if (!sample_loaded(s.sample.DATA) || !score_plot_shown(s.markers.plot)) return;
    place_marker({s.markers.marker2x, s.markers.marker2y, s.markers.frame2}, s.markers.plot, "go", "g", marker2_prompt);
}

// Both markers drawn again on the score plot, each where the plot shows the
// scores it was picked at.
template <class State>
void RestoreMarkers(State& s, const rt::Value&) {
    if (!sample_loaded(s.sample.DATA) || !score_plot_shown(s.markers.plot)) return;
    const auto& m = s.markers;
    const auto draw = [&](const rt::Matrix& x, const rt::Matrix& y, const PlotFrame& f, const char* circle,
                          const char* face) {
        if (!has_value(x) || !has_value(y)) return;
        const auto [px, py] = marker_on_plot(scalar_value(x), scalar_value(y), f, m.plot.frame);
        draw_marker(px, py, circle, face);
    };
    draw(m.marker1x, m.marker1y, m.frame1, "ro", "r");
    draw(m.marker2x, m.marker2y, m.frame2, "go", "g");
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
