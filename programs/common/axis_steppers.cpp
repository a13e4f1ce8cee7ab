/*
 * Fills and empties the boxes beside the axis numbers: a finished analysis shows axes 1 and 2 with
 * four-decimal values, and forgetting it blanks the value boxes.
 */
#include "programs/common/axis_steppers.hpp"

#include "programs/common/window.hpp"
#include "runtime/text.hpp"

namespace kit {

void show_first_axes(double first, double second) {
    set_text(tags::XBox, "1");
    set_text(tags::YBox, "2");
    set_text(tags::XBoxExp, rt::format("%1.4f", first));
    set_text(tags::YBoxExp, rt::format("%1.4f", second));
}

void forget_shown_axis_values() {
    for (const Tag tag : {tags::XBoxExp, tags::YBoxExp, tags::VarianceBox}) set_text(tag, "");
}

}  // namespace kit
