// Show12 and Show21: the deformation from one group's consensus form to the
// other's, with the display settings in force.
#include "runtime/echo.hpp"
#include "display/showform5.hpp"
#include "programs/common/display_settings.hpp"
#include "programs/common/window.hpp"
#include "programs/pallumet/actions.hpp"
#include "programs/pallumet/guards.hpp"
#include "stats/getconsensuspca.hpp"

namespace pallumet::actions {

namespace {

void show_deformation(State& s, bool from_group_2) {
    if (!pair_comparable(s)) return;
    rt::echo_named("nh", [&] { return rt::scalar(kit::find("BaseBox2")); });
    const kit::Baseline b = kit::baseline_as_typed();
    const double deftype = kit::value_of("DeFormat");
    const double suptype = kit::value_of("SuperBox") - 1;
    const double rangeexpansion = kit::number_of("RangeBox");
    const double exageration = kit::number_of("ExagerationBox");
    const double gridtrim = kit::value_of("GridTrimButton");
    // BC and SBR register on the baseline; the other types do not read it.
    if ((suptype == 0 || suptype == 1) && !baseline_for(s.DATA1, s.DATA2)) return;

    const rt::Matrix x1ref = stats::getconsensuspca(s.DATA1).y;
    const rt::Matrix x2ref = stats::getconsensuspca(s.DATA2).y;
    const double npts = kit::scalar_value(s.vplotdensity);
    // For BC and SBR the display turns nothing and gives back the angle it
    // was given, so defangle keeps its value.
    const display::DeformationResult r =
        display::showform5(from_group_2 ? x2ref : x1ref, from_group_2 ? x1ref : x2ref, npts, deftype, suptype, b.b1,
                           b.b2, kit::deformation_settings(s, rangeexpansion, gridtrim), exageration);
    s.defangle = rt::scalar(r.theta);
}

}  // namespace

void Show12(State& s, const rt::Value&) { show_deformation(s, false); }
void Show21(State& s, const rt::Value&) { show_deformation(s, true); }

}  // namespace pallumet::actions
