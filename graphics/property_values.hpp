#pragma once
// Property values: how a value set by name is checked and converted into what
// an object keeps, and how what it keeps reads back (colours, line styles,
// markers, enumerations, on/off, numbers, texts, positions in units). A value
// that does not fit throws rt::Error "Bad value for property '<prop>'."
// under the name the caller gives. Used by the property tables.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/types.hpp"
#include "runtime/value.hpp"

namespace rt::property_values {

// Property names and enumerated values compare in lower case.
std::string lower(std::string_view s);

[[noreturn]] void bad_value(std::string_view prop);

// A text; [] reads as the empty text.
std::string as_text(const Value& v, std::string_view prop);
// A 1 x 1 number.
double as_number(const Value& v, std::string_view prop);
// Widths and sizes: finite and above zero.
double as_size(const Value& v, std::string_view prop);
// A 1 x 3 row in [0, 1], a colour letter or a colour name, any case.
Color as_color(const Value& v, std::string_view prop);
// A colour or "none"; with allow_auto also "auto" (and "flat", read as "auto").
ColorSpec as_colorspec(const Value& v, std::string_view prop, bool allow_auto);
// "on"/"off" (any case) or a number, true when not zero.
bool as_on_off(const Value& v, std::string_view prop);
// Every number of a numeric value, in column order.
std::vector<double> as_vector(const Value& v, std::string_view prop);
// A text, a list of texts or [] (no lines); *is_list, when given, says
// whether a list was set.
std::vector<std::string> as_lines(const Value& v, std::string_view prop, bool* is_list);
// A marker character or a marker name, any case.
Marker as_marker(const Value& v, std::string_view prop);

Value on_off(bool b);
Value text_value(const std::string& s);
Value number_value(double x);
Value color_value(const Color& c);
Value colorspec_value(const ColorSpec& c);
Value row(std::span<const double> v);
// One line reads as a text (none as ""), unless as_list; several as a list.
Value text_lines_value(const std::vector<std::string>& lines, bool as_list);

// Enumerated values by their lower-case names.
template <class E>
struct EnumName {
    E value;
    const char* name;
};

template <class E, std::size_t N>
E as_enum(const Value& v, std::string_view prop, const EnumName<E> (&names)[N]) {
    if (v.is_text()) {
        std::string t = lower(v.text());
        for (const auto& n : names)
            if (t == n.name) return n.value;
    }
    bad_value(prop);
}

template <class E, std::size_t N>
Value enum_value(E e, const EnumName<E> (&names)[N]) {
    for (const auto& n : names)
        if (n.value == e) return Value(n.name);
    return Value("");
}

inline constexpr EnumName<LineStyle> line_styles[] = {{LineStyle::Solid, "-"},
                                                      {LineStyle::Dashed, "--"},
                                                      {LineStyle::Dotted, ":"},
                                                      {LineStyle::DashDot, "-."},
                                                      {LineStyle::None, "none"}};
inline constexpr EnumName<HAlign> haligns[] = {
    {HAlign::Left, "left"}, {HAlign::Center, "center"}, {HAlign::Right, "right"}};
inline constexpr EnumName<VAlign> valigns[] = {{VAlign::Top, "top"},
                                               {VAlign::Cap, "cap"},
                                               {VAlign::Middle, "middle"},
                                               {VAlign::Baseline, "baseline"},
                                               {VAlign::Bottom, "bottom"}};
inline constexpr EnumName<Units> unit_names[] = {
    {Units::Pixels, "pixels"}, {Units::Characters, "characters"},   {Units::Points, "points"},
    {Units::Inches, "inches"}, {Units::Centimeters, "centimeters"}, {Units::Normalized, "normalized"}};
inline constexpr EnumName<Pointer> pointers[] = {{Pointer::Arrow, "arrow"},   {Pointer::Watch, "watch"},
                                                 {Pointer::Custom, "custom"}, {Pointer::Crosshair, "crosshair"},
                                                 {Pointer::IBeam, "ibeam"},   {Pointer::Hand, "hand"},
                                                 {Pointer::Fleur, "fleur"}};

// Positions are kept in pixels and read and set in the object's units;
// normalized units are relative to the parent (the screen for a figure, the
// figure for anything in it).
Value rect_value(Handle h, const Rect& px, Units u);
Rect rect_from(Handle h, const Value& v, Units u, std::string_view prop);

}  // namespace rt::property_values
