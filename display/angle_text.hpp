#pragma once
// Reading angles that users type: the reference-angle box and the rotation
// dialog accept exactly one finite number; anything else is unreadable.
#include <optional>
#include <string_view>

namespace display {

// Degrees as typed, or nullopt when the text is not exactly one finite number.
std::optional<double> parse_angle(std::string_view text);

// The reference angle in degrees: the text of the control tagged
// "RefAngleBox" in any open window. nullopt when there is no such control or
// its text is unreadable. The value read is echoed on the console.
std::optional<double> reference_angle_degrees();

// pi x degrees / 180, in the order the displays use.
double degrees_to_radians(double degrees);

}  // namespace display
