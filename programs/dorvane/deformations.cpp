// Deformations along one principal component: the reference form deformed by
// the component's eigenvector times the exaggeration factor, in the
// Procrustes frame, in BC or in SBR registration.
#include "programs/common/guards.hpp"
#include "programs/common/window.hpp"
#include "programs/dorvane/actions.hpp"
#include "programs/dorvane/deformation_call.hpp"
#include "programs/dorvane/guards.hpp"
#include "programs/dorvane/messages.hpp"
#include "programs/dorvane/tags.hpp"
#include "runtime/echo.hpp"
#include "runtime/text.hpp"

namespace dorvane::actions {

namespace {

// Shared by the three actions at the end: `suptype` 2 draws in the Procrustes frame, 0 in BC and 1
// in SBR.
void component_deformation(State& s, double suptype) {
    if (!analysis_done(s)) return;
    deform_from_boxes(s, suptype, [&]() -> std::optional<ScaledRow> {
        const auto exageration = kit::finite_number_in(tags::ExagerationBox, kit::scale_value_text);
        if (!exageration) return std::nullopt;
        const int pcatarget = component_in_box(s, tags::ShowBox);
        // 0 means the box held no valid component; component_in_box has already shown its message.
        if (pcatarget == 0) return std::nullopt;

        // round((100000 * EXAGERATION) * [eigenvector', 1]) / 100000
        const rt::Index n = static_cast<rt::Index>(kit::scalar_value(s.analysis.NumPCA));
        const rt::Index nvar = s.analysis.Vmatrix.rows();
        // Scaling by 100000 before rounding and dividing after keeps five decimals: exaggeration 2
        // and entry 0.1234567 give round(24691.34) / 100000 = 0.24691.
        const double factor = 100000 * *exageration;
        rt::Matrix row(1, nvar + 1);
        for (rt::Index r = 0; r < nvar; ++r)
            row(0, r) = rt::round(factor * rt::at(s.analysis.Vmatrix, r + 1, n - pcatarget)) / 100000;
        // The final column, the cs place of a warp score row, carries the exaggeration itself,
        // rounded the same way.
        row(0, nvar) = rt::round(factor * 1) / 100000;
        return ScaledRow{row, tags::ExagerationBox};
    });
}

}  // namespace

void ShowPCADeformationPS(State& s, const rt::Value&) { component_deformation(s, 2); }
void ShowPCADeformationBC(State& s, const rt::Value&) { component_deformation(s, 0); }
void ShowPCADeformationSBR(State& s, const rt::Value&) { component_deformation(s, 1); }

}  // namespace dorvane::actions
