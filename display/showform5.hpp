#pragma once
// The two-form deformation display: from the reference form to the target
// form, the landmark displacements multiplied by exageration before the
// spline is fitted. No landmark numbers are written. See
// deformation_display.hpp for the settings and the result.
#include "display/deformation_display.hpp"

namespace display {

DeformationResult showform5(const rt::Matrix& reference, const rt::Matrix& bigrefdef2, double npts, double plottype,
                            double suptype, double b1, double b2, const DeformationSettings& settings = {},
                            double exageration = 1);

}  // namespace display
