// LoadReference: a reference form from a file replaces the consensus form as
// the reference of the next analysis.
#include <new>
#include <utility>

#include "display/showshape.hpp"
#include "programs/common/axis_steppers.hpp"
#include "programs/common/guards.hpp"
#include "programs/common/reference_choice.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/common/window.hpp"
#include "programs/dorvane/actions.hpp"
#include "runtime/echo.hpp"
#include "runtime/text.hpp"

namespace dorvane::actions {

void LoadReference(State& s, const rt::Value&) {
    // The reference form is checked against the sample's landmarks, and drawn
    // turned by the Angle box.
    if (!kit::sample_loaded(s.sample.DATA) || !kit::reference_angle_fits()) return;
    const auto chosen = kit::put_reference_in_force(s, true, [](const kit::ChosenReference& c) {
        // Results computed against another reference would be drawn and saved
        // against this one: they go until the next analysis.
        kit::forget_shown_axis_values();
        display::showshape_rot(c.standard, "ro");
        kit::message(c.loaded_text, "Reference Loaded");
        display::showshape(c.standard, "ro");
        rt::echo_value([&] { return c.standard; });
    });
    if (!chosen) return;
    s.analysis = State::Analysis{};
}

}  // namespace dorvane::actions
