#pragma once
// Basic vocabulary of the graphics objects: handles, object types, colours,
// line styles and markers, property lists.
#include <string>
#include <utility>
#include <vector>

#include "runtime/value.hpp"

namespace rt {

// Handles are doubles, as the runtime hands them out: the root is 0, figures
// are 1, 2, ... (the lowest free number), every other object has a handle
// that is not a whole number. A handle is never reused within a run.
using Handle = double;
using Handles = std::vector<Handle>;

inline constexpr Handle root_handle = 0.0;

enum class ObjectType { Root, Figure, Axes, Line, Text, Patch, UiControl, UiMenu };

// The runtime's type name: "root", "figure", "axes", "line", "text", "patch",
// "uicontrol", "uimenu".
const char* type_name(ObjectType t);

struct Color {
    double r = 0, g = 0, b = 0;
    bool operator==(const Color&) const = default;
};

// A colour property that may also be "none" or "auto" (marker faces and
// edges, patch faces and edges).
struct ColorSpec {
    enum class Kind { None, Auto, Rgb };
    Kind kind = Kind::None;
    Color rgb{};
    static ColorSpec none() { return {Kind::None, {}}; }
    static ColorSpec automatic() { return {Kind::Auto, {}}; }
    static ColorSpec of(Color c) { return {Kind::Rgb, c}; }
    bool operator==(const ColorSpec&) const = default;
};

enum class LineStyle { Solid, Dashed, Dotted, DashDot, None };  // "-" "--" ":" "-." "none"

// In the order of the marker string ".ox+*sdv^<>ph", after None.
enum class Marker {
    // clang-format off
    None, Point, Circle, XMark, Plus, Star, Square, Diamond,
    TriangleDown, TriangleUp, TriangleLeft, TriangleRight, Pentagram, Hexagram
    // clang-format on
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Cap, Middle, Baseline, Bottom };

// Units of a Position. Stored positions are always pixels; other units are
// converted on get/set (characters are char_width x char_height pixels,
// points 72 per inch, 96 pixels per inch, normalized relative to the parent).
enum class Units { Pixels, Characters, Points, Inches, Centimeters, Normalized };
inline constexpr double char_width_px = 7.0;
inline constexpr double char_height_px = 16.0;

// [left bottom width height], origin at the bottom left of the parent, as the
// runtime measures it.
struct Rect {
    double left = 0, bottom = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

enum class Pointer { Arrow, Watch, Custom, Crosshair, IBeam, Hand, Fleur };

enum class ControlStyle { PushButton, ToggleButton, CheckBox, RadioButton, Edit, Text, PopupMenu, ListBox, Frame };

// Property/value pairs, in the order given: {{"LineWidth", 1.0}, {"Color", rgb(1, 0, 0)}}.
using PropertyList = std::vector<std::pair<std::string, Value>>;

// A 1 x 3 colour value for property lists.
Matrix rgb(double r, double g, double b);

// Colour letters of plot specifications and colour properties: k b r g m c y w.
// Throws rt::Error for another letter.
Color color_from_letter(char c);

}  // namespace rt
