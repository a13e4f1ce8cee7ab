/*
 * Reads plot specification text into a PlotSpec of optional colour, marker and line style, and
 * maps markers to characters and names. parse_plot_spec scans the text once, trying two-character
 * styles before one-character ones and colour letters before markers. It refuses a second item of
 * any kind or an unknown character; effective_line_style fills in the style a spec left out.
 */
#include "graphics/plot_format.hpp"

#include <cctype>
#include <string>

#include "runtime/error.hpp"

namespace rt {

std::optional<Marker> marker_from_char(char c) {
    static const char markers[] = ".ox+*sdv^<>ph";
    // The result is the character's index plus one, so '.' gives 1 and 'h' 13, leaving 0 for the
    // "none" entry of marker_name.
    for (int i = 0; markers[i]; ++i)
        if (markers[i] == c) return static_cast<Marker>(i + 1);
    return std::nullopt;
}

const char* marker_name(Marker m) {
    static const char* names[] = {"none",    ".", "o", "x", "+", "*",         "square",
                                  "diamond", "v", "^", "<", ">", "pentagram", "hexagram"};
    return names[static_cast<int>(m)];
}

PlotSpec parse_plot_spec(std::string_view spec) {
    PlotSpec s;
    auto refuse = [&]() -> PlotSpec { throw Error("Invalid plot specification \"" + std::string(spec) + "\"."); };
    for (std::size_t i = 0; i < spec.size(); ++i) {
        char c = spec[i];
        if (c == '-') {
            if (s.line_style) return refuse();
            // A '-' followed by '-' or '.' is read as one style, so "-." is dash-dot, never a
            // solid line with a point marker.
            if (i + 1 < spec.size() && spec[i + 1] == '-') {
                s.line_style = LineStyle::Dashed;
                ++i;
            } else if (i + 1 < spec.size() && spec[i + 1] == '.') {
                s.line_style = LineStyle::DashDot;
                ++i;
            } else {
                s.line_style = LineStyle::Solid;
            }
        } else if (c == ':') {
            if (s.line_style) return refuse();
            s.line_style = LineStyle::Dotted;
        } else if (const char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                   std::string_view("kbrgmcyw").find(lc) != std::string_view::npos) {
            // Colour letters count in either case; no upper-case letter is a marker.
            if (s.color) return refuse();
            s.color = color_from_letter(lc);
        } else if (auto m = marker_from_char(c)) {
            if (s.marker) return refuse();
            s.marker = *m;
        } else {
            return refuse();
        }
    }
    return s;
}

LineStyle effective_line_style(const PlotSpec& s) {
    if (s.line_style) return *s.line_style;
    return s.marker ? LineStyle::None : LineStyle::Solid;
}

}  // namespace rt
