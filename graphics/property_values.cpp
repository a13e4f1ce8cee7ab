/*
 * Converts script values set on graphics properties into the typed form that objects keep, and
 * converts stored values back, throwing one uniform error through bad_value when a value does not
 * fit. Text comparisons go through lower, so names and enumerated values match in any case.
 * Positions are kept in pixels, and rect_value and rect_from scale them by a per-unit factor that,
 * for normalized units, comes from the parent's size in the graphics store.
 */
#include "graphics/property_values.hpp"

#include <cctype>
#include <cmath>
#include <map>
#include <utility>

#include "graphics/objects.hpp"
#include "graphics/plot_format.hpp"
#include "runtime/error.hpp"

namespace rt::property_values {

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower gets an unsigned char cast because passing a negative char value to it is undefined
    // behaviour.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

[[noreturn]] void bad_value(std::string_view prop) {
    throw Error("Bad value for property '" + std::string(prop) + "'.");
}

std::string as_text(const Value& v, std::string_view prop) {
    if (v.is_text()) return v.text();
    // Only an empty numeric value is accepted as text, so [] clears a text property while any
    // other number is rejected.
    if (v.is_numeric() && v.matrix().size() == 0) return "";
    bad_value(prop);
}

double as_number(const Value& v, std::string_view prop) {
    // Requires exactly one element, so a 1 x 1 value passes but [] or a 1 x 2 row throws.
    if (!v.is_numeric() || v.matrix().size() != 1) bad_value(prop);
    return v.matrix()(0, 0);
}

double as_size(const Value& v, std::string_view prop) {
    double s = as_number(v, prop);
    // Written as !(s > 0) so that NaN, zero and negatives all fail; infinity is rejected
    // separately.
    if (!(s > 0) || !std::isfinite(s)) bad_value(prop);
    return s;
}

Color as_color(const Value& v, std::string_view prop) {
    if (v.is_numeric()) {
        const Matrix& m = v.matrix();
        if (m.size() != 3) bad_value(prop);
        Color c{m.data()[0], m.data()[1], m.data()[2]};
        // The negated range test also rejects NaN components, so [0.5 NaN 1] throws.
        for (double x : {c.r, c.g, c.b})
            if (!(x >= 0 && x <= 1)) bad_value(prop);
        return c;
    }
    if (v.is_text()) {
        static const std::map<std::string, char> names = {{"black", 'k'},  {"blue", 'b'},    {"red", 'r'},
                                                          {"green", 'g'},  {"magenta", 'm'}, {"cyan", 'c'},
                                                          {"yellow", 'y'}, {"white", 'w'}};
        std::string t = lower(v.text());
        // A single letter is checked before the name table, so "K" and "black" both reach
        // color_from_letter with 'k'.
        if (t.size() == 1 && std::string_view("kbrgmcyw").find(t[0]) != std::string_view::npos)
            return color_from_letter(t[0]);
        auto it = names.find(t);
        if (it != names.end()) return color_from_letter(it->second);
    }
    // Numeric values of the wrong size have already thrown, so only texts that match neither a
    // letter nor a name reach here.
    bad_value(prop);
}

ColorSpec as_colorspec(const Value& v, std::string_view prop, bool allow_auto) {
    if (v.is_text()) {
        std::string t = lower(v.text());
        // "none" is tried before colour parsing, so it is accepted even when allow_auto is false;
        // "auto" and "flat" are recognised only when allow_auto is true, and otherwise reach
        // as_color and throw.
        if (t == "none") return ColorSpec::none();
        if (allow_auto && t == "auto") return ColorSpec::automatic();
        if (allow_auto && t == "flat") return ColorSpec::automatic();
    }
    return ColorSpec::of(as_color(v, prop));
}

bool as_on_off(const Value& v, std::string_view prop) {
    if (v.is_text()) {
        std::string t = lower(v.text());
        if (t == "on") return true;
        if (t == "off") return false;
    } else if (v.is_numeric() && v.matrix().size() == 1) {
        // Any non-zero number, for example 2 or -1, reads as on.
        return v.matrix()(0, 0) != 0;
    }
    bad_value(prop);
}

Value on_off(bool b) { return Value(b ? "on" : "off"); }
Value color_value(const Color& c) { return Value(rgb(c.r, c.g, c.b)); }
Value colorspec_value(const ColorSpec& c) {
    switch (c.kind) {
        case ColorSpec::Kind::None:
            return Value("none");
        case ColorSpec::Kind::Auto:
            return Value("auto");
        case ColorSpec::Kind::Rgb:
            return color_value(c.rgb);
    }
    // Reached only if kind holds a value outside the three listed cases.
    return Value("none");
}

Value row(std::span<const double> v) {
    // Always builds a 1 x n row; an empty span gives a 1 x 0 matrix.
    Matrix m(1, static_cast<Index>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) m(0, static_cast<Index>(i)) = v[i];
    return Value(m);
}

std::vector<double> as_vector(const Value& v, std::string_view prop) {
    if (!v.is_numeric()) bad_value(prop);
    const Matrix& m = v.matrix();
    return std::vector<double>(m.data(), m.data() + m.size());
}

Value text_lines_value(const std::vector<std::string>& lines, bool as_list) {
    // With as_list false, zero lines read back as "" and one line as that text; two or more lines
    // always become a list.
    if (!as_list && lines.size() <= 1) return Value(lines.empty() ? std::string() : lines[0]);
    List l;
    for (const auto& s : lines) l.emplace_back(s);
    return Value(l);
}

std::vector<std::string> as_lines(const Value& v, std::string_view prop, bool* is_list) {
    std::vector<std::string> out;
    if (v.is_list()) {
        for (const Value& e : v.list()) {
            if (!e.is_text()) bad_value(prop);
            out.push_back(e.text());
        }
        if (is_list) *is_list = true;
        return out;
    }
    out.push_back(as_text(v, prop));
    // as_text maps both [] and "" to an empty string, but only the numeric [] clears the result,
    // so "" keeps one empty line.
    if (out.back().empty() && v.is_numeric()) out.clear();
    if (is_list) *is_list = false;
    return out;
}

Marker as_marker(const Value& v, std::string_view prop) {
    if (v.is_text()) {
        std::string t = lower(v.text());
        // No name in the table is one character long, so a one-letter text that marker_from_char
        // rejects ends in bad_value.
        if (t.size() == 1)
            if (auto m = marker_from_char(t[0])) return *m;
        static const std::map<std::string, Marker> names = {
            {"none", Marker::None},        {"point", Marker::Point},     {"circle", Marker::Circle},
            {"square", Marker::Square},    {"diamond", Marker::Diamond}, {"pentagram", Marker::Pentagram},
            {"hexagram", Marker::Hexagram}};
        auto it = names.find(t);
        if (it != names.end()) return it->second;
    }
    bad_value(prop);
}

Value text_value(const std::string& s) { return Value(s); }
Value number_value(double x) { return Value(x); }

// --- positions and units ----------------------------------------------------

namespace {

GraphicsStore& G() { return graphics(); }

// A figure is measured against the root's screen size, and any other object against the position
// of the figure that figure_of finds for it.
std::pair<double, double> parent_size(Handle h) {
    const GraphicsObject& o = G().object(h);
    if (o.type == ObjectType::Figure) {
        const Rect& s = G().root().screen_size;
        return {s.width, s.height};
    }
    const FigureObject& f = G().figure(G().figure_of(h));
    return {f.position.width, f.position.height};
}

// Returns pixels per unit at 96 pixels per inch: one point is 96/72 ≈ 1.333 px and one centimetre
// is 96/2.54 ≈ 37.8 px, while normalized units scale by the parent width.
double unit_x(Units u, double parent_w) {
    switch (u) {
        case Units::Pixels:
            return 1;
        case Units::Characters:
            return char_width_px;
        case Units::Points:
            return 96.0 / 72.0;
        case Units::Inches:
            return 96.0;
        case Units::Centimeters:
            return 96.0 / 2.54;
        case Units::Normalized:
            return parent_w;
    }
    return 1;
}
double unit_y(Units u, double parent_h) {
    // Only characters and normalized units differ between the axes; the rest reuse unit_x, which
    // ignores its width argument for them, so 0 is passed.
    if (u == Units::Characters) return char_height_px;
    if (u == Units::Normalized) return parent_h;
    return unit_x(u, 0);
}

}  // namespace

Value rect_value(Handle h, const Rect& px, Units u) {
    auto [pw, ph] = parent_size(h);
    double sx = unit_x(u, pw), sy = unit_y(u, ph);
    Matrix m(1, 4);
    // Divides pixels by the factor, so a 400 px width in an 800 px wide parent reads as 0.5
    // normalized.
    m << px.left / sx, px.bottom / sy, px.width / sx, px.height / sy;
    return Value(m);
}

Rect rect_from(Handle h, const Value& v, Units u, std::string_view prop) {
    if (!v.is_numeric() || v.matrix().size() != 4) bad_value(prop);
    const double* d = v.matrix().data();
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(d[i])) bad_value(prop);
    // Left and bottom may be negative, but a negative width or height is rejected.
    if (d[2] < 0 || d[3] < 0) bad_value(prop);
    auto [pw, ph] = parent_size(h);
    double sx = unit_x(u, pw), sy = unit_y(u, ph);
    // Multiplies by the factor, so [1 1 2 1] in inches becomes 96, 96, 192 and 96 pixels.
    return Rect{d[0] * sx, d[1] * sy, d[2] * sx, d[3] * sy};
}

}  // namespace rt::property_values
