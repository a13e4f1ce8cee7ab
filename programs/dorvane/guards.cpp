/*
 * Runs the checks Dorvane's actions make before drawing. analysis_done and component_in_box show a
 * message box on failure and return false or 0, so the caller need only return. The baseline check
 * passes the reference form's landmark count to the kit's baseline reader.
 */
#include "programs/dorvane/guards.hpp"

#include "programs/common/guards.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/common/window.hpp"
#include "programs/dorvane/messages.hpp"
#include "programs/dorvane/principal_components.hpp"
#include "programs/dorvane/tags.hpp"
#include "runtime/echo.hpp"
#include "runtime/text.hpp"

namespace dorvane {

bool analysis_done(const State& s) {
    if (has_value(s.analysis.PCAScores) && has_value(s.analysis.NumPCA)) return true;
    kit::message(kit::missing_result_text(s.sample.DATA, messages::scores_not_calculated));
    return false;
}

bool view_angle_fits(const State& s, bool turn_default) {
    return kit::reference_angle_fits(turn_default || is_true(s.symbols.altcode));
}

int component_in_box(const State& s, kit::Tag tag) {
    const double numpca = rt::at(s.analysis.NumPCA, 1);
    const int p = component_number(kit::numbers_of(tag), numpca);
    // The message quotes numpca - 1, the largest valid component, and the box text as typed: with
    // NumPCA 7 it asks for 1 to 6.
    if (p == 0) kit::message(rt::format(messages::component_range, numpca - 1, kit::typed_in(tag)));
    return p;
}

std::optional<kit::Baseline> deformation_baseline(const State& s, double suptype) {
    rt::echo_value([] { return kit::find(tags::BaseBox2); });
    return kit::deformation_baseline(suptype, (s.sample.reference.cols() - 1) / 2);
}

}  // namespace dorvane
