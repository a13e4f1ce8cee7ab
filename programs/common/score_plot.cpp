/*
 * Draws a sample's scores by group, with optional unknowns, point numbers and group centroids, and
 * serves the markers, axis-number stepping and scree plot that go with it. score_plot returns the
 * handle of one drawn point, which score_plot_in_axes later tests to tell whether the plot is
 * still in the current axes.
 */
#include "programs/common/score_plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "display/styling_tools.hpp"
#include "graphics/graphics.hpp"
#include "programs/common/group_symbols.hpp"
#include "programs/common/guards.hpp"
#include "programs/common/kit_tags.hpp"
#include "programs/common/window.hpp"
#include "runtime/frontend.hpp"
#include "runtime/text.hpp"

namespace kit {

namespace {

// Rows and columns count from 1 here, as the loops and ScorePoints' columns do.
double x_of(const ScorePoints& p, rt::Index i) { return rt::at(p.scores, i, p.x_column); }
double y_of(const ScorePoints& p, rt::Index i) { return rt::at(p.scores, i, p.y_column); }

void draw_points(const ScorePoints& p, const PlotSymbols& symbols, const ScorePlotOptions& options) {
    // The unknowns are drawn but not summed, so they move no centroid.
    for (rt::Index i = 1; i <= p.scores.rows(); ++i)
        plot_group_point(options.x_sign * x_of(p, i), options.y_sign * y_of(p, i), rt::at(p.groups, i), false,
                         symbols.altcode, symbols.codearray, symbols.symbols);
}

void number_points(const ScorePoints& p, const ScorePlotOptions& options, const rt::PropertyList& look) {
    for (rt::Index i = 1; i <= p.scores.rows(); ++i)
        rt::text(options.x_sign * x_of(p, i), options.y_sign * y_of(p, i), rt::format("%3.0i", static_cast<double>(i)),
                 look);
}

}  // namespace

ShownScorePlot score_plot(const ScorePoints& sample, const PlotSymbols& symbols, const ScorePlotOptions& options) {
    const bool numbers = value_of(tags::PCALabel) != 0;
    const bool centroids = value_of(tags::CentroidButton) != 0;
    // The slot count is the largest group label, never below 0: labels 1, 3, 3 give three slots,
    // slot 2 left empty and skipped when centroids are drawn.
    const rt::Index ngroups = static_cast<rt::Index>(std::max(scalar_value(rt::max(sample.groups).values), 0.0));
    std::vector<double> xsum(static_cast<std::size_t>(ngroups), 0.0), ysum(xsum), count(xsum);

    rt::cla();
    for (rt::Index i = 1; i <= sample.scores.rows(); ++i) {
        const double x = x_of(sample, i), y = y_of(sample, i);
        const double g = rt::at(sample.groups, i);
        plot_group_point(options.x_sign * x, options.y_sign * y, g, false, symbols.altcode, symbols.codearray,
                         symbols.symbols);
        const std::size_t k = static_cast<std::size_t>(rt::checked_index(g, ngroups) - 1);
        xsum[k] += x;
        ysum[k] += y;
        count[k] += 1;
        // Hold goes on only after the first point, so that point replaces what cla left and every
        // later one is added to it.
        if (i == 1) rt::hold(true);
    }
    if (options.unknowns) draw_points(*options.unknowns, symbols, options);
    if (numbers) {
        number_points(sample, options, {});
        if (options.unknowns) number_points(*options.unknowns, options, {{"Color", rt::Value("r")}});
    }
    if (centroids)
        for (std::size_t k = 0; k < xsum.size(); ++k) {
            if (count[k] == 0) continue;
            // A group with points at x 1 and 3 gets its centroid at x 2, times x_sign, like its
            // points.
            plot_group_point(options.x_sign * (xsum[k] / count[k]), options.y_sign * (ysum[k] / count[k]),
                             static_cast<double>(k + 1), true, symbols.altcode, symbols.codearray, symbols.symbols);
        }
    if (!is_true(symbols.altcode)) display::setsymbolfill(rt::gca(), 1, options.figure_tools);
    const rt::Handles& drawn = rt::graphics().children(rt::gca());
    // The first child of the axes stands for the whole plot; 0 when nothing was drawn, which
    // score_plot_in_axes reads as not shown.
    return {.point = drawn.empty() ? 0 : drawn.front()};
}

bool score_plot_in_axes(const ShownScorePlot& plot) {
    const rt::GraphicsStore& g = rt::graphics();
    return plot.point != 0 && g.valid(plot.point) && g.parent(plot.point) == rt::gca();
}

bool score_plot_shown(const ShownScorePlot& plot) {
    if (score_plot_in_axes(plot)) return true;
    message(score_plot_not_shown_text);
    return false;
}

void draw_marker(double x, double y, const char* circle, const char* face) {
    rt::plot(x, y, circle, {{"MarkerFaceColor", rt::Value(face)}, {"MarkerSize", rt::Value(6.0)}});
    rt::plot(x, y, "k+", {{"MarkerSize", rt::Value(8.0)}});
}

void place_marker(rt::Matrix& x, rt::Matrix& y, const char* circle, const char* face, const char* prompt) {
    std::optional<rt::Pick> p;
    {
        // The prompt lasts only while the pick waits; its scope ends before anything is drawn.
        const rt::ScopedPrompt waiting(prompt);
        p = rt::frontend().ginput();
    }
    if (!p) return;
    rt::Matrix picked_x = rt::scalar(p->x), picked_y = rt::scalar(p->y);
    draw_marker(p->x, p->y, circle, face);
    // The stored values change only after the marker is drawn, and by moves, so a drawing that
    // throws leaves the old ones.
    x = std::move(picked_x);
    y = std::move(picked_y);
}

std::optional<double> step_box_number(Tag tag, int step, double high, const char* range_message) {
    const rt::Matrix typed = numbers_of(tag);
    // An empty box, several numbers, NaN, infinity or a fraction such as 2.5 is refused before any
    // step.
    if (typed.size() != 1 || !std::isfinite(typed(0)) || typed(0) != std::floor(typed(0))) {
        message(rt::format(range_message, high, typed_in(tag)));
        return std::nullopt;
    }
    // With high 5, a box holding 5 stepped by +1 stays at 5; one holding 1 stepped by −1 stays at
    // 1.
    const double t = std::clamp(typed(0) + step, 1.0, high);
    set_text(tag, rt::num2str(t));
    return t;
}

void scree_plot(const rt::Matrix& escore, const char* title) {
    rt::cla();
    rt::axis("normal");
    rt::Matrix positions(1, escore.cols());
    // Positions count from 1: three values sit at x 1, 2 and 3.
    for (rt::Index i = 0; i < escore.cols(); ++i) positions(0, i) = static_cast<double>(i + 1);
    rt::plot(positions, escore, "ko");
    rt::axis("auto");
    rt::title(title);
}

}  // namespace kit
