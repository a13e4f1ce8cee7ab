/*
 * Lets the user choose a reference form from a file, then either refuses it in a "Reference Error"
 * box or hands back the form, its standardised copy and the line announcing it. The shape check
 * runs first, and its values are checked only once the shape passes, so a box names one reason.
 */
#include "programs/common/reference_choice.hpp"

#include "core/geometry.hpp"
#include "programs/common/load_file.hpp"
#include "programs/common/load_rules.hpp"
#include "programs/common/memory_check.hpp"
#include "programs/common/window.hpp"
#include "runtime/echo.hpp"
#include "runtime/text.hpp"

namespace kit {

ReferenceChoice choose_reference(rt::Index width, bool echo_form) {
    const auto f = choose_and_read();
    // Cancel: chosen stays false, so the caller changes nothing and nothing is said.
    if (!f) return {};
    return doing(load_words(f->fn), [&]() -> ReferenceChoice {
        const rt::Matrix& y = f->y;
        if (echo_form) rt::echo_value([&] { return y; });
        std::optional<std::string> refusal = reference_shape_refusal(y, width);
        if (!refusal)
            if (const auto fault = reference_form_fault(y)) refusal = rt::format(reference_values_text, *fault);
        if (refusal) {
            message(*refusal, "Reference Error");
            return {.chosen = true, .fn = f->fn, .reference = std::nullopt};
        }
        // A row of 21 columns counts (21 − 1) / 2 = 10 landmarks in the loaded text.
        return {.chosen = true,
                .fn = f->fn,
                .reference =
                    ChosenReference{.form = y,
                                    .standard = core::refstandardize(y),
                                    .loaded_text = rt::format("Successfully loaded reference file %s with %f landmarks",
                                                              f->fn, static_cast<double>(y.cols() - 1) / 2)}};
    });
}

}  // namespace kit
