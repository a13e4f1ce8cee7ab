// The score plot, the two markers picked on it, the deformations they stand
// for, and the stepping of the component numbers.
#include "graphics/graphics.hpp"
#include "programs/common/guards.hpp"
#include "programs/common/score_plot.hpp"
#include "programs/common/window.hpp"
#include "programs/dorvane/actions.hpp"
#include "programs/dorvane/deformation_call.hpp"
#include "programs/dorvane/guards.hpp"
#include "programs/dorvane/messages.hpp"
#include "programs/dorvane/tags.hpp"
#include "runtime/echo.hpp"
#include "runtime/text.hpp"

namespace dorvane::actions {

namespace {

double axis_sign(kit::Tag tag) {
    const double v = kit::value_of(tag);
    return v == 0 ? -1 : v;
}

// The deformation at the point (a, b) of the score plot, a and b in the
// units of the components plotted (signs of the plot already taken off).
void marker_deformation(State& s, double a, double b) {
    deform_from_boxes(s, kit::value_of(tags::MarkerSuperList) - 1, [&]() -> std::optional<ScaledRow> {
        const auto exageration = kit::finite_number_in(tags::MarkerScaleBox, kit::marker_scale_value_text);
        if (!exageration) return std::nullopt;
        const auto axes = kit::plotted_axes(s, component_in_box);
        if (!axes) return std::nullopt;

        const rt::Index n = static_cast<rt::Index>(kit::scalar_value(s.analysis.NumPCA));
        const rt::Index nvar = s.analysis.Vmatrix.rows();
        rt::Matrix row(1, nvar + 1);
        for (rt::Index r = 0; r < nvar; ++r) {
            const double showvec =
                rt::at(s.analysis.Vmatrix, r + 1, n - axes->x) * a + rt::at(s.analysis.Vmatrix, r + 1, n - axes->y) * b;
            row(0, r) = *exageration * showvec;
        }
        row(0, nvar) = *exageration * 1;
        return ScaledRow{row, tags::MarkerScaleBox};
    });
}

}  // namespace

void step_component(const State& s, kit::Tag box, kit::Tag share, int step) {
    if (!analysis_done(s)) return;
    const double numpca = kit::scalar_value(s.analysis.NumPCA);
    if (const auto t = kit::step_box_number(box, step, numpca - 1, messages::component_range))
        kit::set_text(share, rt::num2str(rt::at(s.analysis.percentexp, static_cast<rt::Index>(numpca - *t))));
}

void ShowPCAAxis(State& s, const rt::Value&) {
    if (!analysis_done(s)) return;
    const auto axes = kit::plotted_axes(s, component_in_box);
    if (!axes) return;
    const double axisonesign = axis_sign(tags::AxisOnePos);
    const double axistwosign = axis_sign(tags::AxisTwoPos);
    // Component p is column NumPCA - p of the scores.
    const rt::Index n = static_cast<rt::Index>(kit::scalar_value(s.analysis.NumPCA));
    s.markers.plot = kit::score_plot({s.analysis.PCAScores, n - axes->x, n - axes->y, s.sample.GLIST},
                                     {s.symbols.altcode, s.symbols.codearray, s.settings.ColorList},
                                     {.x_sign = axisonesign, .y_sign = axistwosign});
    // The signs the markers are picked under, kept once the plot is drawn.
    s.markers.plotsign1 = axisonesign;
    s.markers.plotsign2 = axistwosign;
}

// The markers were picked on the plot as drawn: its axis signs turn them back
// into component scores.
void ShowMarker1PCA(State& s, const rt::Value&) {
    if (!analysis_done(s)) return;
    marker_deformation(s, s.markers.plotsign1 * kit::scalar_value(s.markers.marker1x),
                       s.markers.plotsign2 * kit::scalar_value(s.markers.marker1y));
}

void ShowMarker2PCA(State& s, const rt::Value&) {
    if (!analysis_done(s)) return;
    marker_deformation(s, s.markers.plotsign1 * kit::scalar_value(s.markers.marker2x),
                       s.markers.plotsign2 * kit::scalar_value(s.markers.marker2y));
}

void ShowMarkerDif(State& s, const rt::Value&) {
    if (!analysis_done(s)) return;
    marker_deformation(
        s, s.markers.plotsign1 * (kit::scalar_value(s.markers.marker2x) - kit::scalar_value(s.markers.marker1x)),
        s.markers.plotsign2 * (kit::scalar_value(s.markers.marker2y) - kit::scalar_value(s.markers.marker1y)));
}

}  // namespace dorvane::actions
