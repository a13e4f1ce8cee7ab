/*
 * Turns typed text into angles: parse_angle accepts only one finite number,
 * reference_angle_degrees reads the tagged control's text through it, and degrees_to_radians
 * converts.
 */
#include "display/angle_text.hpp"

#include <cmath>

#include "display/window_tags.hpp"
#include "graphics/figures.hpp"
#include "graphics/properties.hpp"
#include "runtime/console.hpp"
#include "runtime/error.hpp"
#include "runtime/text.hpp"

namespace display {

std::optional<double> parse_angle(std::string_view text) {
    const rt::Matrix m = rt::str2num(text);
    // Several numbers, or one NaN or Inf, give nullopt.
    if (m.size() != 1 || !std::isfinite(m(0, 0))) return std::nullopt;
    return m(0, 0);
}

std::optional<double> reference_angle_degrees() {
    const rt::Handle box = rt::find_tag(tags::RefAngleBox);
    // A handle of 0 means no open control carries the tag.
    if (box == 0) return std::nullopt;
    std::optional<double> degrees;
    try {
        degrees = parse_angle(rt::get_text(box, "String"));
    } catch (const rt::Error&) {
        return std::nullopt;  // a tagged object without a text
    }
    // The value is echoed only when it was readable.
    if (degrees) rt::console().echo([&] { return "theta = " + rt::num2str(*degrees) + "\n"; });
    return degrees;
}

double degrees_to_radians(double degrees) { return 3.141592653589793 * degrees / 180; }

}  // namespace display
