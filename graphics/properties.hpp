#pragma once
// Properties by name, as program code and callbacks reach them. Names and
// enumerated values are case-insensitive ("color", "Color"; "On", "on").
// Colours read back as 1 x 3 rows, "none"/"auto" as texts; on/off values as
// "on"/"off"; handles as numbers; "Children" as a column, newest first.
// An unknown property, a value of the wrong kind, or an invalid handle throws
// rt::Error.
#include <string>
#include <string_view>
#include <vector>

#include "graphics/types.hpp"
#include "runtime/value.hpp"

namespace rt {

Value get(Handle h, std::string_view property);
void set(Handle h, std::string_view property, const Value& value);
void set(Handle h, const PropertyList& props);
// The same on several objects (each in turn). A property of a line's look
// set on lines only is read once and applied to all of them together.
void set(const Handles& hs, std::string_view property, const Value& value);

// Sets a property of a line's look (Color, LineStyle, LineWidth, Marker,
// MarkerSize, MarkerEdgeColor, MarkerFaceColor, any case) on a look, with
// the checks rt::set makes. False for another property; a bad value throws.
struct LineLook;
bool apply_look_property(LineLook& look, std::string_view property, const Value& value);

// True when objects of this type have the property (used by findobj).
bool has_property(Handle h, std::string_view property);
// Every property objects of h's type have, by canonical name, in the order
// of their lower-case names.
std::vector<std::string> property_names(Handle h);

// Typed helpers for the common cases.
std::string get_text(Handle h, std::string_view property);  // a text property; lines joined by "\n"
double get_number(Handle h, std::string_view property);     // a 1 x 1 numeric property

}  // namespace rt
