// Show12 and Show21: the deformation from one group's consensus form to the
// other's, with the display settings in force.
#include <algorithm>

#include "core/form_checks.hpp"
#include "display/showform5.hpp"
#include "programs/common/display_settings.hpp"
#include "programs/common/guards.hpp"
#include "programs/common/window.hpp"
#include "programs/pallumet/actions.hpp"
#include "programs/pallumet/guards.hpp"
#include "programs/pallumet/messages.hpp"
#include "programs/pallumet/tags.hpp"
#include "runtime/echo.hpp"
#include "runtime/text.hpp"
#include "stats/consensus.hpp"

namespace pallumet::actions {

namespace {

// The landmark displacements from one consensus form to the other, times the
// scale: what the display's spline carries.
rt::Matrix scaled_displacements(const rt::Matrix& from, const rt::Matrix& to, double exageration) {
    const rt::Index coordinates = from.cols() - 1;
    return (to.leftCols(coordinates) - from.leftCols(coordinates)) * exageration;
}

// The two consensus forms can be drawn: the spline needs a start form whose
// landmarks are apart, and BC and SBR (`baseline` given) a target whose
// baseline landmarks are apart; otherwise a message names the landmarks.
bool forms_drawable(const rt::Matrix& start, double start_group, const rt::Matrix& target, double target_group,
                    const kit::Baseline* baseline) {
    if (const auto twins = core::coincident_landmarks(start)) {
        kit::message(rt::format(messages::consensus_twins, static_cast<double>(twins->first),
                                static_cast<double>(twins->second), start_group));
        return false;
    }
    if (!baseline) return true;
    if (!kit::unregistrable_row(target, *baseline)) return true;
    kit::message(rt::format(messages::consensus_twins, std::min(baseline->b1, baseline->b2),
                            std::max(baseline->b1, baseline->b2), target_group));
    return false;
}

void show_deformation(State& s, bool from_group_2) {
    if (!pair_comparable(s)) return;
    rt::echo_named("nh", [&] { return rt::scalar(kit::find(tags::BaseBox2)); });
    const double deftype = kit::value_of(tags::DeFormat);
    const double suptype = kit::value_of(tags::SuperBox) - 1;
    const auto rangeexpansion = kit::range_factor_in(tags::RangeBox);
    if (!rangeexpansion) return;
    const auto exageration = kit::finite_number_in(tags::ExagerationBox, kit::scale_value_text);
    if (!exageration) return;
    const double gridtrim = kit::value_of(tags::GridTrimButton);
    const auto b = kit::deformation_baseline(suptype, (std::min(s.DATA1.cols(), s.DATA2.cols()) - 1) / 2);
    if (!b || !kit::reference_angle_fits(kit::deformation_turns_by_angle_box(suptype))) return;

    const rt::Matrix x1ref = stats::getconsensuspca(s.DATA1).y;
    const rt::Matrix x2ref = stats::getconsensuspca(s.DATA2).y;
    const rt::Matrix& start = from_group_2 ? x2ref : x1ref;
    const rt::Matrix& target = from_group_2 ? x1ref : x2ref;
    if (!forms_drawable(start, from_group_2 ? 2 : 1, target, from_group_2 ? 1 : 2,
                        kit::registers_on_baseline(suptype) ? &*b : nullptr) ||
        !kit::deformation_values_fit(scaled_displacements(start, target, *exageration), tags::ExagerationBox))
        return;
    const double npts = kit::scalar_value(s.vplotdensity);
    // For BC and SBR the display turns nothing and gives back the angle it
    // was given, so defangle keeps its value.
    const display::DeformationResult r =
        display::showform5(start, target, npts, deftype, suptype, b->b1, b->b2,
                           kit::deformation_settings(s, *rangeexpansion, gridtrim), *exageration);
    s.defangle = rt::scalar(r.theta);
}

}  // namespace

void Show12(State& s, const rt::Value&) { show_deformation(s, false); }
void Show21(State& s, const rt::Value&) { show_deformation(s, true); }

}  // namespace pallumet::actions
