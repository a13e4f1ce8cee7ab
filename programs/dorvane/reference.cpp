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
    const rt::Index mg = y.rows(), ng = y.cols();
    const rt::Index n = s.DATA.cols();
    rt::echo_value([&] { return y; });

    if (ng != n || mg < 1) {
        kit::message(messages::reference_width, "Reference Error");
        s.referencetype = rt::scalar(0);
        return;
    }
    if (mg > 1) {
        kit::message(messages::reference_rows, "Reference Error");
        s.referencetype = rt::scalar(0);
        return;
    }
    if (const auto fault = kit::reference_form_fault(y)) {
        kit::message(rt::format(messages::reference_values, *fault), "Reference Error");
        s.referencetype = rt::scalar(0);
        return;
    }
    const rt::Matrix standard = core::refstandardize(y);
    const std::string stemp = rt::format("Successfully loaded reference file %s with %f landmarks", f->fn,
                                         static_cast<double>(ng - 1) / 2);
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
