// The score plot, the two markers picked on it, the deformations they stand
// for, and the stepping of the component numbers.
#include <algorithm>
#include <cmath>
#include "display/styling_tools.hpp"
#include "programs/common/group_symbols.hpp"
#include "programs/dorvane/actions.hpp"
#include "programs/dorvane/deformation_call.hpp"
#include "programs/dorvane/guards.hpp"
#include "programs/dorvane/messages.hpp"
#include "programs/dorvane/tags.hpp"
#include "programs/common/guards.hpp"
#include "programs/common/score_plot.hpp"
#include "programs/common/window.hpp"
#include "runtime/echo.hpp"
#include "graphics/graphics.hpp"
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
    const double suptype = kit::value_of(tags::MarkerSuperList) - 1;
    const auto base = deformation_baseline(s, suptype);
    if (!base) return;
    const auto scale = kit::finite_number_in(tags::MarkerScaleBox, kit::marker_scale_value_text);
    if (!scale) return;
    const double exageration = *scale;
    const int p1 = component_in_box(s, tags::XBox);
    if (p1 == 0) return;
    const int p2 = component_in_box(s, tags::YBox);
    if (p2 == 0) return;
    const double deftype = kit::value_of(tags::DeFormat);
    const auto rangeexpansion = kit::range_factor_in(tags::RangeBox);
    if (!rangeexpansion) return;
    const double gridtrim = kit::value_of(tags::GridTrimButton);

    const rt::Index n = static_cast<rt::Index>(kit::scalar_value(s.NumPCA));
    const rt::Index nvar = s.Vmatrix.rows();
    rt::Matrix row(1, nvar + 1);
    for (rt::Index r = 0; r < nvar; ++r) {
        const double showvec = rt::at(s.Vmatrix, r + 1, n - p1) * a + rt::at(s.Vmatrix, r + 1, n - p2) * b;
        row(0, r) = exageration * showvec;
    }
    row(0, nvar) = exageration * 1;
    if (!kit::deformation_values_fit(row, exageration)) return;

    s.defangle = rt::scalar(show_deformation(s, row, deftype, suptype, base->b1, base->b2, *rangeexpansion, gridtrim));
}

// Steps the component number in `box` by `step`, kept within 1 to NumPCA - 1,
// and shows its share of the variance in `share`.
void step_component(const State& s, kit::Tag box, kit::Tag share, int step) {
    if (!analysis_done(s)) return;
    const double numpca = kit::scalar_value(s.NumPCA);
    if (const auto t = kit::step_box_number(box, step, numpca - 1, messages::component_range))
        kit::set_text(share, rt::num2str(rt::at(s.percentexp, static_cast<rt::Index>(numpca - *t))));
}

}  // namespace

void ShowPCAAxis(State& s, const rt::Value&) {
    if (!analysis_done(s)) return;
    const int xpcan = component_in_box(s, tags::XBox);
    if (xpcan == 0) return;
    const int ypcan = component_in_box(s, tags::YBox);
    if (ypcan == 0) return;
    const bool activelabel = kit::value_of(tags::PCALabel) != 0;
    const bool activecentroid = kit::value_of(tags::CentroidButton) != 0;

    const double ngroups_value = kit::scalar_value(rt::max(s.GLIST).values);
    const rt::Index ngroups = static_cast<rt::Index>(std::max(ngroups_value, 0.0));
    std::vector<double> xcsum(static_cast<std::size_t>(ngroups), 0.0), ycsum(xcsum), cgcount(xcsum);
    const rt::Index m = s.PCAScores.rows();
    const double axisonesign = axis_sign(tags::AxisOnePos);
    const double axistwosign = axis_sign(tags::AxisTwoPos);
    const rt::Index n = static_cast<rt::Index>(kit::scalar_value(s.NumPCA));

    rt::cla();
    std::vector<double> px(static_cast<std::size_t>(m)), py(px);
    for (rt::Index i = 1; i <= m; ++i) {
        const double xs = rt::at(s.PCAScores, i, n - xpcan);
        const double ys = rt::at(s.PCAScores, i, n - ypcan);
        const double g = rt::at(s.GLIST, i);
        px[static_cast<std::size_t>(i - 1)] = axisonesign * xs;
        py[static_cast<std::size_t>(i - 1)] = axistwosign * ys;
        kit::plot_group_point(axisonesign * xs, axistwosign * ys, g, false, s.altcode, s.codearray, s.ColorList);
        const std::size_t k = static_cast<std::size_t>(rt::checked_index(g, ngroups) - 1);
        xcsum[k] += xs;
        ycsum[k] += ys;
        cgcount[k] += 1;
        if (i == 1) rt::hold(true);
    }
    if (activelabel)
        for (rt::Index i = 1; i <= m; ++i)
            rt::text(px[static_cast<std::size_t>(i - 1)], py[static_cast<std::size_t>(i - 1)],
                     rt::format("%3.0i", static_cast<double>(i)));
    if (activecentroid)
        for (rt::Index g = 1; g <= ngroups; ++g) {
            const std::size_t k = static_cast<std::size_t>(g - 1);
            if (cgcount[k] == 0) continue;
            kit::plot_group_point(axisonesign * (xcsum[k] / cgcount[k]), axistwosign * (ycsum[k] / cgcount[k]),
                                  static_cast<double>(g), true, s.altcode, s.codearray, s.ColorList);
        }
    if (!is_true(s.altcode)) display::setsymbolfill(rt::gca(), 1);
    // The signs the markers are picked under, kept once the plot is drawn.
    s.plotsign1 = axisonesign;
    s.plotsign2 = axistwosign;
}

// The markers were picked on the plot as drawn: its axis signs turn them back
// into component scores.
void ShowMarker1PCA(State& s, const rt::Value&) {
    if (!analysis_done(s)) return;
    marker_deformation(s, s.plotsign1 * kit::scalar_value(s.marker1x), s.plotsign2 * kit::scalar_value(s.marker1y));
}

void ShowMarker2PCA(State& s, const rt::Value&) {
    if (!analysis_done(s)) return;
    marker_deformation(s, s.plotsign1 * kit::scalar_value(s.marker2x), s.plotsign2 * kit::scalar_value(s.marker2y));
}

void ShowMarkerDif(State& s, const rt::Value&) {
    if (!analysis_done(s)) return;
    marker_deformation(s, s.plotsign1 * (kit::scalar_value(s.marker2x) - kit::scalar_value(s.marker1x)),
                       s.plotsign2 * (kit::scalar_value(s.marker2y) - kit::scalar_value(s.marker1y)));
}

void UpXAxis(State& s, const rt::Value&) { step_component(s, tags::XBox, tags::XBoxExp, 1); }
void DownXAxis(State& s, const rt::Value&) { step_component(s, tags::XBox, tags::XBoxExp, -1); }
void UpYAxis(State& s, const rt::Value&) { step_component(s, tags::YBox, tags::YBoxExp, 1); }
void DownYAxis(State& s, const rt::Value&) { step_component(s, tags::YBox, tags::YBoxExp, -1); }
void UpDisplay(State& s, const rt::Value&) { step_component(s, tags::ShowBox, tags::VarianceBox, 1); }
void DownDisplay(State& s, const rt::Value&) { step_component(s, tags::ShowBox, tags::VarianceBox, -1); }

}  // namespace dorvane::actions
