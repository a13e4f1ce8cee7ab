// LoadReference: a reference form from a file replaces the consensus form as
// the reference of the next analysis.
#include "core/geometry.hpp"
#include "display/showshape.hpp"
#include "programs/dorvane/actions.hpp"
#include "programs/common/load_file.hpp"
#include "programs/common/load_rules.hpp"
#include "programs/dorvane/messages.hpp"
#include "programs/common/window.hpp"
#include "runtime/echo.hpp"
#include "runtime/text.hpp"

namespace dorvane::actions {

void LoadReference(State& s, const rt::Value&) {
    const auto f = kit::choose_and_read();
    if (!f) return;
    const rt::Matrix& y = f->y;
    rt::echo_value([&] { return y; });
    const auto refuse = [&s](const std::string& text) {
        kit::message(text, "Reference Error");
        s.referencetype = rt::scalar(0);
    };
    if (const auto refusal = kit::reference_shape_refusal(y, s.DATA.cols())) return refuse(*refusal);
    if (const auto fault = kit::reference_form_fault(y)) return refuse(rt::format(messages::reference_values, *fault));
    const rt::Matrix standard = core::refstandardize(y);
    const std::string stemp = rt::format("Successfully loaded reference file %s with %f landmarks", f->fn,
                                         static_cast<double>(y.cols() - 1) / 2);
    s.referencetype = rt::scalar(1);
    s.reference = standard;
    // Results computed against another reference would be drawn and saved
    // against this one: they go until the next analysis.
    forget_components(s);
    display::showshape_rot(s.reference, "ro");
    kit::message(stemp, "Reference Loaded");
    display::showshape(s.reference, "ro");
    rt::echo_value([&] { return s.reference; });
}

}  // namespace dorvane::actions
