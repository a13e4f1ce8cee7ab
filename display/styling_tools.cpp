#include "display/styling_tools.hpp"

#include <functional>
#include <string>

#include "graphics/objects.hpp"
#include "graphics/properties.hpp"

namespace display {

namespace {

bool draws_line(const rt::LineLook& l) { return l.line_style != rt::LineStyle::None; }

// One property of the look, checked as rt::set checks it.
void put(rt::LineLook& l, const char* property, const rt::Value& v) { rt::apply_look_property(l, property, v); }

// The change applied to every line child of h at once: lines that look
// alike are changed together.
void restyle(rt::Handle h, const char* property, const std::function<void(rt::LineLook&)>& change) {
    rt::graphics().restyle_line_children(h, change, property);
}

}  // namespace

void setsymbolfill(rt::Handle h, double isfilled, const FigureToolPolicy& policy) {
    // A line's "Color" is never "none", so the strict tools differ only in
    // leaving other values than 0 and 1 alone.
    if (policy.fill_only_at_one && isfilled != 0 && isfilled != 1) {
        rt::graphics().children(h);  // an invalid handle is still refused
        return;
    }
    restyle(h, "MarkerFaceColor", [&](rt::LineLook& l) {
        l.marker_face = isfilled == 0 ? rt::ColorSpec::none() : rt::ColorSpec::of(l.color);
    });
}

void incrementsymbolsize(rt::Handle h, double increment, const FigureToolPolicy&) {
    restyle(h, "MarkerSize", [&](rt::LineLook& l) {
        const double size = l.marker_size + increment;
        if (size > 0) put(l, "MarkerSize", rt::Value(size));
    });
}

void incrementlinethickness(rt::Handle h, double weight) {
    restyle(h, "LineWidth", [&](rt::LineLook& l) {
        if (!draws_line(l)) return;
        const double width = weight + l.line_width;
        if (width > 0) put(l, "LineWidth", rt::Value(width));
    });
}

void setlinethickness(rt::Handle h, double vlinewidth, const FigureToolPolicy& policy) {
    const bool skip = policy.width_tool_skips_marker_lines;
    restyle(h, "LineWidth", [&](rt::LineLook& l) {
        if (skip && !draws_line(l)) return;
        put(l, "LineWidth", rt::Value(vlinewidth));
    });
}

void setsymbolbw(rt::Handle h) {
    restyle(h, "MarkerEdgeColor", [](rt::LineLook& l) { put(l, "MarkerEdgeColor", rt::Value("k")); });
    restyle(h, "MarkerFaceColor", [](rt::LineLook& l) { put(l, "MarkerFaceColor", rt::Value("k")); });
}

}  // namespace display
