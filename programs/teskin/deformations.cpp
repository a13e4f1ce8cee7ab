// Deformations of the reference form along a canonical axis, along the
// regression of the warp scores on an axis's scores, and at the markers
// picked on the score plot.
#include <cmath>
#include <optional>

#include "display/showpw5.hpp"
#include "graphics/graphics.hpp"
#include "programs/common/baseline_boxes.hpp"
#include "programs/common/display_settings.hpp"
#include "programs/common/guards.hpp"
#include "programs/common/score_plot.hpp"
#include "programs/common/window.hpp"
#include "programs/teskin/actions.hpp"
#include "programs/teskin/canonical_variates.hpp"
#include "programs/teskin/guards.hpp"
#include "programs/teskin/results_window.hpp"
#include "programs/teskin/tags.hpp"
#include "runtime/echo.hpp"
#include "stats/canonical_variates.hpp"

namespace teskin::actions {

namespace {

// The warp score row E x [v' 1] drawn on the reference with the display
// settings in force, when the boxes allow it (E the scale typed into
// `scale_box`); the display's turn becomes the next defangle.
// `before_drawing` runs once everything has been checked.
void show_deformation(State& s, const rt::Matrix& v, double exageration, kit::Tag scale_box, double suptype,
                      void (*before_drawing)() = nullptr) {
    rt::echo_value([&] { return static_cast<double>(kit::find(tags::BaseBox2)); });
    const auto b = kit::deformation_baseline(suptype, (s.sample.reference.cols() - 1) / 2);
    if (!b || !kit::reference_angle_fits(kit::deformation_turns_by_angle_box(suptype))) return;
    const auto rangeexpansion = kit::range_factor_in(tags::RangeBox);
    if (!rangeexpansion) return;
    rt::Matrix pwscore(1, v.size() + 1);
    for (rt::Index i = 0; i < v.size(); ++i) pwscore(0, i) = exageration * v(i);
    pwscore(0, v.size()) = exageration * 1;
    if (!kit::deformation_values_fit(pwscore, scale_box)) return;
    if (before_drawing) before_drawing();

    const display::DeformationSettings settings =
        kit::deformation_settings(s.settings, *rangeexpansion, kit::value_of(tags::GridTrimButton));
    const double plottype = kit::value_of(tags::DeFormat);
    const double npts = kit::scalar_value(s.settings.vplotdensity);
    s.settings.defangle = rt::scalar(
        display::showpw5(s.sample.reference, pwscore, npts, plottype, suptype, b->b1, b->b2, settings).theta);
}

// Slopes of the warp scores on the canonical scores of one axis, scaled to
// unit length: the direction in which the warp scores change with the axis.
// Regressed on the score itself: through exp and back, scores beyond about
// 709 would overflow.
rt::Matrix regression_direction(const State& s, int axis) {
    const rt::Matrix g =
        stats::regress_on_score(score_columns(s.analysis.pwscores), s.analysis.CVAScores.col(axis - 1));
    double length = 0;
    for (rt::Index j = 0; j < g.rows(); ++j) length += g(j, 0) * g(j, 0);
    return g.col(0) / std::sqrt(length);
}

enum class MarkerStep { AtMarker1, AtMarker2, FromMarker1To2 };

// The deformation at a marker, or for the step between them, in the plane of
// the XBox and YBox axes.
void marker_deformation(State& s, MarkerStep step) {
    if (!analysis_done(s)) return;
    double dx = 0, dy = 0;
    switch (step) {
        case MarkerStep::AtMarker1:
            dx = kit::scalar_value(s.markers.marker1x), dy = kit::scalar_value(s.markers.marker1y);
            break;
        case MarkerStep::AtMarker2:
            dx = kit::scalar_value(s.markers.marker2x), dy = kit::scalar_value(s.markers.marker2y);
            break;
        case MarkerStep::FromMarker1To2:
            dx = kit::scalar_value(s.markers.marker2x) - kit::scalar_value(s.markers.marker1x);
            dy = kit::scalar_value(s.markers.marker2y) - kit::scalar_value(s.markers.marker1y);
            break;
    }
    const auto exageration = kit::finite_number_in(tags::MarkerScaleBox, kit::marker_scale_value_text);
    if (!exageration) return;
    const auto axes = kit::plotted_axes(s, axis_in_box);
    if (!axes) return;
    const rt::Matrix v = s.analysis.Vmatrix.col(axes->x - 1) * dx + s.analysis.Vmatrix.col(axes->y - 1) * dy;
    // The results window closes for the picture, only once it is drawn: a
    // refusal keeps the table shown in it.
    show_deformation(s, v, *exageration, tags::MarkerScaleBox, kit::value_of(tags::MarkerSuperList) - 1,
                     close_results_window);
}

}  // namespace

void ShowPCADeformation(State& s, const rt::Value& fpass) {
    if (!analysis_done(s)) return;
    const double suptype = fpass.scalar();
    const auto exageration = kit::finite_number_in(tags::ExagerationBox, kit::scale_value_text);
    if (!exageration) return;
    const int a = axis_in_box(s, tags::ShowBox);
    if (a == 0) return;
    const rt::Matrix v =
        kit::value_of(tags::RegrButton) != 0 ? regression_direction(s, a) : rt::Matrix(s.analysis.Vmatrix.col(a - 1));
    show_deformation(s, v, *exageration, tags::ExagerationBox, suptype);
}

void ShowMarker1PCA(State& s, const rt::Value&) { marker_deformation(s, MarkerStep::AtMarker1); }
void ShowMarker2PCA(State& s, const rt::Value&) { marker_deformation(s, MarkerStep::AtMarker2); }
void ShowMarkerDif(State& s, const rt::Value&) { marker_deformation(s, MarkerStep::FromMarker1To2); }

}  // namespace teskin::actions
