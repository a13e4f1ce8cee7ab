/*
 * Builds the target form from the reference and the warp scores with reversepwarb, then passes
 * both forms to the shared deformation display with the default variant.
 */
#include "display/showpw5.hpp"

#include "core/warp_scores.hpp"

namespace display {

DeformationResult showpw5(const rt::Matrix& reference, const rt::Matrix& pwscore, double npts, double plottype,
                          double suptype, double b1, double b2, const DeformationSettings& settings) {
    const rt::Matrix target = core::reversepwarb(reference, pwscore);
    return deformation_display(reference, target, npts, plottype, suptype, b1, b2, settings, DeformationVariant{});
}

}  // namespace display
