#pragma once
// What one picture of a figure holds, in drawing order, ready for the painter.
// A scene borrows its numbers and texts (spans and string views) from the
// objects it was built from, so building one for many thousand line objects
// allocates nothing per object; the sources must outlive the scene.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rt::render {

struct Rgb {
    double r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
// std::nullopt stands for "none": nothing is painted.
using Paint = std::optional<Rgb>;

// In the order of the marker string ".ox+*sdv^<>ph" after None, as the
// graphics objects number their markers.
enum class Marker : char {
    None,
    Point,      // .
    Circle,     // o
    Cross,      // x
    Plus,       // +
    Star,       // *
    Square,     // s
    Diamond,    // d
    TriDown,    // v
    TriUp,      // ^
    TriLeft,    // <
    TriRight,   // >
    Pentagram,  // p
    Hexagram,   // h
};

enum class LineStyle : char { Solid, Dotted, Dashed, DashDot, None };

enum class HAlign : char { Left, Center, Right };
enum class VAlign : char { Middle, Top, Bottom, Baseline, Cap };

// A polyline and/or markers at its points; NaN points break the line.
struct LineItem {
    std::span<const double> x, y;
    Rgb color{0, 0, 1};
    LineStyle style = LineStyle::Solid;
    double width = 0.5;  // points
    Marker marker = Marker::None;
    double marker_size = 6;  // points
    Paint edge;              // marker edge; callers resolve "auto" to the line colour
    Paint face;              // marker face
};

struct TextItem {
    double x = 0, y = 0;  // data units
    std::span<const std::string> lines;
    Rgb color{0, 0, 0};
    double font_size = 10;  // points
    bool bold = false;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Middle;
    double rotation = 0;  // degrees, counter-clockwise
};

struct Polygon {
    std::span<const double> x, y;
};

// Filled polygons (contour bands), filled as one path with the non-zero rule
// so neighbouring faces show no seams; NaN vertices are skipped.
struct PatchItem {
    std::vector<Polygon> faces;
    Paint face = Rgb{0, 0, 0};
    Paint edge = Rgb{0, 0, 0};
    LineStyle style = LineStyle::Solid;
    double width = 0.5;
};

using Item = std::variant<LineItem, TextItem, PatchItem>;

// Hands every item of its source to the visitor, in drawing order; an item
// is valid only during its visit.
using ItemVisitor = std::function<void(const Item&)>;
using ItemSource = std::function<void(const ItemVisitor&)>;

// A rectangle in canvas pixels, origin at the top left corner, y downwards.
struct Box {
    double left = 0, top = 0, width = 0, height = 0;
};

struct Limits {
    double xmin = 0, xmax = 1, ymin = 0, ymax = 1;
};

// A title or an axis label: text placed by the painter around the axes box.
struct Caption {
    std::span<const std::string> lines;
    Rgb color{0, 0, 0};
    double font_size = 10;
    bool bold = false;
};

struct AxesItem {
    Box box;
    Limits limits;
    bool visible = true;  // box, ticks, labels and background; children are drawn either way
    bool box_on = true;   // frame on all four sides, not only left and bottom
    Paint background = Rgb{1, 1, 1};
    Rgb axis_color{0, 0, 0};
    double font_size = 10;
    std::vector<double> xticks, yticks;
    Caption title, xlabel, ylabel;
    std::vector<Item> items;  // drawing order: first item lowest
    // Items read from their objects while painting, drawn after `items`:
    // nothing is stored per object, which counts for a million markers.
    ItemSource more_items;
};

struct Scene {
    int width = 560;
    int height = 420;
    // The canvas pixel at the page's top left corner: a page fitted to its
    // drawing (fit_to_drawing) may start left of or above the canvas.
    double left = 0, top = 0;
    Paint background = Rgb{1, 1, 1};
    std::vector<AxesItem> axes;
};

}  // namespace rt::render
