#include "programs/dorvane/deformation_call.hpp"

#include "display/showpw5.hpp"
#include "runtime/value.hpp"

namespace dorvane {

double show_deformation(const State& s, const rt::Matrix& pwscore, double deftype, double suptype, double b1,
                        double b2, double rangeexpansion, double gridtrim) {
    display::DeformationSettings settings;
    settings.lineweight = rt::Value(s.vlinewidth).scalar();
    settings.linespec = s.vlineformat1;
    settings.symboltype = s.vrefsymbol;
    settings.aheadspec = rt::Value(s.vaheads).scalar();
    settings.rangeexpansion = rangeexpansion;
    settings.trimreq = gridtrim;
    settings.defangle = rt::Value(s.defangle).scalar();
    const double npts = rt::Value(s.vplotdensity).scalar();
    return display::showpw5(s.reference, pwscore, npts, deftype, suptype, b1, b2, settings).theta;
}

}  // namespace dorvane
