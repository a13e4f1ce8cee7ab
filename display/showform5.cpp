/*
 * Runs the shared deformation display with the caller's target form and a variant that scales the
 * displacements by exageration and turns off both the landmark numbers and echo_every_markloy.
 */
#include "display/showform5.hpp"

namespace display {

DeformationResult showform5(const rt::Matrix& reference, const rt::Matrix& bigrefdef2, double npts, double plottype,
                            double suptype, double b1, double b2, const DeformationSettings& settings,
                            double exageration) {
    DeformationVariant variant;
    variant.exageration = exageration;
    variant.landmark_numbers = false;
    variant.echo_every_markloy = false;
    return deformation_display(reference, bigrefdef2, npts, plottype, suptype, b1, b2, settings, variant);
}

}  // namespace display
