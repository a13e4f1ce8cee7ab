#include "programs/dorvane/deformation_call.hpp"

#include "display/showpw5.hpp"
#include "programs/common/display_settings.hpp"
#include "runtime/value.hpp"

namespace dorvane {

double show_deformation(const State& s, const rt::Matrix& pwscore, double deftype, double suptype, double b1, double b2,
                        double rangeexpansion, double gridtrim) {
    const double npts = kit::scalar_value(s.vplotdensity);
    return display::showpw5(s.reference, pwscore, npts, deftype, suptype, b1, b2,
                            kit::deformation_settings(s, rangeexpansion, gridtrim))
        .theta;
}

}  // namespace dorvane
