/*
 * Builds every deformation display of Dorvane. deform_from_boxes checks the baseline and the turn
 * for `suptype`, then asks the caller's callback for a scaled warp score row. It then reads the
 * format, Range and grid-trim boxes and hands everything to show_deformation, which draws through
 * showpw5 at the plot density in force. The turn that showpw5 returns is stored as defangle.
 */
#include "programs/dorvane/deformation_call.hpp"

#include "display/showpw5.hpp"
#include "programs/common/display_settings.hpp"
#include "programs/common/window.hpp"
#include "programs/dorvane/guards.hpp"
#include "programs/dorvane/tags.hpp"
#include "runtime/value.hpp"

namespace dorvane {

double show_deformation(const State& s, const rt::Matrix& pwscore, double deftype, double suptype, double b1, double b2,
                        double rangeexpansion, double gridtrim) {
    const double npts = kit::scalar_value(s.settings.vplotdensity);
    return display::showpw5(s.sample.reference, pwscore, npts, deftype, suptype, b1, b2,
                            kit::deformation_settings(s.settings, rangeexpansion, gridtrim))
        .theta;
}

void deform_from_boxes(State& s, double suptype, const std::function<std::optional<ScaledRow>()>& row_from_boxes) {
    const auto base = deformation_baseline(s, suptype);
    // Each early return leaves defangle as it was. The row callback runs only after the baseline
    // and angle checks pass, so its own message boxes appear only then.
    if (!base || !kit::reference_angle_fits(kit::deformation_turns_by_angle_box(suptype))) return;
    const std::optional<ScaledRow> scaled = row_from_boxes();
    if (!scaled) return;
    const double deftype = kit::value_of(tags::DeFormat);
    const auto rangeexpansion = kit::range_factor_in(tags::RangeBox);
    if (!rangeexpansion) return;
    const double gridtrim = kit::value_of(tags::GridTrimButton);
    // Every box is read before this check, so a row that does not fit is refused only after all
    // inputs were accepted.
    if (!kit::deformation_values_fit(scaled->row, scaled->scale_box)) return;

    s.settings.defangle =
        rt::scalar(show_deformation(s, scaled->row, deftype, suptype, base->b1, base->b2, *rangeexpansion, gridtrim));
}

}  // namespace dorvane
