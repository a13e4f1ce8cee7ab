#include "display/styling_tools.hpp"

#include <string>

#include "runtime/graphics/properties.hpp"

namespace display {

namespace {

// The children of h in the order "Children" lists them.
rt::Handles children_of(rt::Handle h) {
    const rt::Matrix c = rt::get(h, "Children").matrix();
    rt::Handles out;
    out.reserve(static_cast<std::size_t>(c.size()));
    for (rt::Index i = 0; i < c.size(); ++i) out.push_back(c(i));
    return out;
}

// A child counts as a line when its "Type" begins with "l" (and, where the
// policy says so, "L").
bool is_line(rt::Handle child, bool upper_too) {
    const std::string type = rt::get_text(child, "Type");
    return !type.empty() && (type[0] == 'l' || (upper_too && type[0] == 'L'));
}

bool draws_line(rt::Handle child) {
    const std::string style = rt::get_text(child, "LineStyle");
    return style.empty() || style[0] != 'n';
}

template <class F>
void for_each_line(rt::Handle h, bool upper_too, F&& f) {
    for (const rt::Handle child : children_of(h))
        if (is_line(child, upper_too)) f(child);
}

}  // namespace

void setsymbolfill(rt::Handle h, double isfilled, const FigureToolPolicy& policy) {
    const bool strict = policy.fill_only_at_one;
    for_each_line(h, policy.marker_tools_take_upper_case_type, [&](rt::Handle child) {
        if (!strict) {
            if (isfilled == 0) rt::set(child, "MarkerFaceColor", "none");
            else rt::set(child, "MarkerFaceColor", rt::get(child, "Color"));
            return;
        }
        const rt::Value color = rt::get(child, "Color");
        const bool color_is_none = color.is_text() && !color.text().empty() && color.text()[0] == 'n';
        if (!color_is_none && isfilled == 1) rt::set(child, "MarkerFaceColor", color);
        else if (isfilled == 0) rt::set(child, "MarkerFaceColor", "none");
    });
}

void incrementsymbolsize(rt::Handle h, double increment, const FigureToolPolicy& policy) {
    for_each_line(h, policy.marker_tools_take_upper_case_type, [&](rt::Handle child) {
        const double size = rt::get_number(child, "MarkerSize") + increment;
        if (size > 0) rt::set(child, "MarkerSize", size);
    });
}

void incrementlinethickness(rt::Handle h, double weight) {
    for_each_line(h, false, [&](rt::Handle child) {
        if (!draws_line(child)) return;
        const double width = weight + rt::get_number(child, "LineWidth");
        if (width > 0) rt::set(child, "LineWidth", width);
    });
}

void setlinethickness(rt::Handle h, double vlinewidth, const FigureToolPolicy& policy) {
    const bool skip = policy.width_tool_skips_marker_lines;
    for_each_line(h, skip, [&](rt::Handle child) {
        if (skip && !draws_line(child)) return;
        rt::set(child, "LineWidth", vlinewidth);
    });
}

void setsymbolbw(rt::Handle h) {
    for_each_line(h, false, [&](rt::Handle child) {
        rt::set(child, "MarkerEdgeColor", "k");
        rt::set(child, "MarkerFaceColor", "k");
    });
}

}  // namespace display
