#pragma once
// Plot specifications: a colour letter (k b r g m c y w, either case), a marker
// (. o x + * s d v ^ < > p h) and a line style (- : -- -.), in any order.
#include <optional>
#include <string_view>

#include "graphics/types.hpp"

namespace rt {

struct PlotSpec {
    std::optional<Color> color;
    std::optional<Marker> marker;
    std::optional<LineStyle> line_style;
};

// Throws rt::Error for a text outside the vocabulary.
PlotSpec parse_plot_spec(std::string_view spec);

// The style a line gets from its plot specification: a marker without a line style
// draws no line; no marker and no style draws a solid line.
LineStyle effective_line_style(const PlotSpec& s);

// Marker of a character of ".ox+*sdv^<>ph"; nullopt for another character.
std::optional<Marker> marker_from_char(char c);
// The runtime's marker names for "Marker": ".", "o", "x", "+", "*", "square",
// "diamond", "v", "^", "<", ">", "pentagram", "hexagram", "none".
const char* marker_name(Marker m);

}  // namespace rt
