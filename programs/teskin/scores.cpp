// The score plot of the canonical variates, the two markers picked on it, the
// stepping of the axis numbers and the scree plots.
#include <optional>

#include "graphics/graphics.hpp"
#include "programs/common/guards.hpp"
#include "programs/common/score_plot.hpp"
#include "programs/common/window.hpp"
#include "programs/teskin/actions.hpp"
#include "programs/teskin/guards.hpp"
#include "programs/teskin/messages.hpp"
#include "programs/teskin/program.hpp"
#include "programs/teskin/symbols.hpp"
#include "runtime/text.hpp"

namespace teskin::actions {

namespace {

// The eigenvalues of the significant axes, the last significant axis first
// and axis 1 (the largest) last; nullopt (with a message) when there is none.
std::optional<rt::Matrix> significant_eigenvalues(const State& s) {
    if (!has_significant_axis(s, messages::no_significant_scree)) return std::nullopt;
    const rt::Index n = static_cast<rt::Index>(kit::scalar_value(s.analysis.NumCVA));
    rt::Matrix escore(1, n);
    for (rt::Index t = 1; t <= n; ++t) escore(0, t - 1) = rt::at(s.analysis.Dmatrix, n - t + 1);
    return escore;
}

}  // namespace

void ShowPCAAxis(State& s, const rt::Value&) {
    if (!analysis_done(s)) return;
    const auto axes = kit::plotted_axes(s, axis_in_box);
    if (!axes) return;
    const kit::ScorePoints unknowns{s.unknowns.scores.UCVASCORES, axes->x, axes->y, s.unknowns.UGLIST};
    s.markers.plot = kit::score_plot({s.analysis.CVAScores, axes->x, axes->y, s.sample.GLIST},
                                     {s.symbols.altcode, s.symbols.codearray, symbols_in_use(s)},
                                     {.unknowns = kit::is_true(s.unknowns.scores.UNKNOWNACTIVE) ? &unknowns : nullptr,
                                      .figure_tools = figure_tools()});
}

void step_axis(const State& s, kit::Tag box, kit::Tag eigenvalue_box, int step) {
    if (!analysis_done(s)) return;
    const double axes = static_cast<double>(s.analysis.Dmatrix.size());
    if (const auto t = kit::step_box_number(box, step, axes, messages::axis_range))
        kit::set_text(eigenvalue_box, rt::num2str(rt::at(s.analysis.Dmatrix, static_cast<rt::Index>(*t))));
}

void ScreePlot(State& s, const rt::Value&) {
    if (const auto escore = significant_eigenvalues(s)) kit::scree_plot(*escore, "Scree Plot-Raw Eigenvalues");
}

void ScreePercentages(State& s, const rt::Value&) {
    if (const auto escore = significant_eigenvalues(s))
        kit::scree_plot(*escore * 100 / kit::scalar_value(rt::sum(*escore)), "Scree Plot as Percentage of Variance");
}

}  // namespace teskin::actions
