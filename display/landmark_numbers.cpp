/*
 * Writes each landmark's 1-based number beside it in the current axes, but only while the number
 * button reads a single nonzero number; any runtime error while finding or reading that box counts
 * as off.
 */
#include "display/landmark_numbers.hpp"

#include "display/window_tags.hpp"
#include "graphics/figures.hpp"
#include "graphics/plotting.hpp"
#include "graphics/properties.hpp"
#include "runtime/error.hpp"
#include "runtime/text.hpp"

namespace display {

namespace {

bool numbers_requested() {
    try {
        const rt::Handle button = rt::find_tag(tags::NumberButton);
        if (button == 0) return false;
        const rt::Value v = rt::get(button, "Value");
        return v.is_numeric() && v.matrix().size() == 1 && v.scalar() != 0;
    } catch (const rt::Error&) {
        return false;
    }
}

}  // namespace

void write_landmark_numbers(const rt::Matrix& form) {
    if (!numbers_requested()) return;
    // Coordinates run as x, y pairs along row 0, and a trailing odd value gets no number: 7
    // columns give k = 3.
    const rt::Index k = form.cols() / 2;
    for (rt::Index i = 0; i < k; ++i)
        rt::text(form(0, 2 * i) + 0.02, form(0, 2 * i + 1) + 0.02, rt::num2str(static_cast<double>(i + 1)));
}

}  // namespace display
