#include "graphics/layout/layout_engine.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include "graphics/figures.hpp"
#include "graphics/objects.hpp"
#include "graphics/properties.hpp"

namespace rt::layout {

namespace {

struct GroupHandles {
    Handle frame = 0;
    std::vector<std::vector<Handle>> rows;
};

struct WindowLayout {
    std::vector<Handle> axes;
    std::vector<GroupHandles> groups;
    double panel_width = 0;
};

// The structure of every window built from a layout, by figure handle.
// Figure numbers are reused after a close, so an entry counts only while its
// objects (whose handles are never reused) still exist.
std::map<Handle, WindowLayout>& windows() {
    static std::map<Handle, WindowLayout> w;
    return w;
}

const WindowLayout* layout_of(Handle fig) {
    auto it = windows().find(fig);
    if (it == windows().end()) return nullptr;
    const WindowLayout& w = it->second;
    Handle probe = !w.axes.empty() ? w.axes.front() : !w.groups.empty() ? w.groups.front().frame : 0;
    if (probe != 0 && !graphics().valid(probe)) {
        windows().erase(it);
        return nullptr;
    }
    return &w;
}

double control_height(const ControlObject& c) {
    int lines = c.lines;
    if (lines <= 0) {
        if (c.style == ControlStyle::ListBox) lines = 4;
        else if (c.style == ControlStyle::Edit && c.multiline()) lines = 3;
        else if (c.style == ControlStyle::Text && c.string.size() > 1) lines = static_cast<int>(c.string.size());
    }
    return lines > 0 ? lines * line_height + 6 : row_height;
}

void place(Handle h, const Rect& r) {
    auto& c = graphics().mutable_as<ControlObject>(h);
    if (c.position == r) return;
    c.position = r;
    graphics().notify_changed(h, "Position");
}

void menus(Handle parent, const std::vector<MenuSpec>& specs) {
    for (const MenuSpec& m : specs) {
        PropertyList props{{"Checked", Value(m.checked ? "on" : "off")},
                           {"Enable", Value(m.enable ? "on" : "off")},
                           {"Separator", Value(m.separator ? "on" : "off")}};
        if (!m.tag.empty()) props.push_back({"Tag", Value(m.tag)});
        if (!m.callback.empty()) props.push_back({"Callback", Value(m.callback)});
        Handle h = uimenu(parent, m.label, props);
        menus(h, m.children);
    }
}

// A window whose size changes (by the user or by the program setting its
// Position) is laid out again.
struct RelayoutOnResize : GraphicsListener {
    void property_changed(Handle h, std::string_view property) override {
        if (property == "Position" && graphics().valid(h) && graphics().type(h) == ObjectType::Figure) relayout(h);
    }
};

void watch_resizes() {
    static RelayoutOnResize listener;
    static bool added = false;
    if (!added) {
        graphics().add_listener(&listener);
        added = true;
    }
}

}  // namespace

Handle build_window(const LayoutSpec& spec, const std::string& name) {
    watch_resizes();
    Handle fig = figure({{"Name", Value(spec.title.empty() ? spec.name : spec.title)},
                         {"FileName", Value(name)}});
    auto& f = graphics().mutable_as<FigureObject>(fig);
    f.position = Rect{100, 100, spec.width, spec.height};
    f.panel_width = spec.panel_width;
    if (spec.color) f.color = *spec.color;
    graphics().notify_changed(fig, "Position");
    graphics().notify_changed(fig, "Color");
    if (!spec.tag.empty()) graphics().set_tag(fig, spec.tag);
    menus(fig, spec.menus);

    WindowLayout w;
    w.panel_width = spec.panel_width;
    for (const std::string& tag : spec.axes_tags) {
        Handle a = create_axes(fig);
        if (!tag.empty()) graphics().set_tag(a, tag);
        w.axes.push_back(a);
    }
    if (!w.axes.empty()) axes(w.axes.front());
    for (const GroupSpec& g : spec.groups) {
        GroupHandles gh;
        gh.frame = uicontrol(fig, ControlStyle::Frame, {{"String", Value(g.title)}});
        for (const auto& row : g.rows) {
            std::vector<Handle> rh;
            for (const ControlSpec& c : row) {
                // Through the properties, so listeners hear every value.
                Value str;
                if (c.string_is_list) {
                    List items;
                    for (const std::string& t : c.string) items.emplace_back(t);
                    str = Value(items);
                } else {
                    str = Value(c.string.empty() ? std::string() : c.string.front());
                }
                PropertyList props{{"String", str},
                                   {"Value", Value(c.value)},
                                   {"Enable", Value(c.enable ? "on" : "off")},
                                   {"Min", Value(c.min)},
                                   {"Max", Value(c.max)}};
                if (!c.callback.empty()) props.push_back({"Callback", Value(c.callback)});
                if (!c.tooltip.empty()) props.push_back({"TooltipString", Value(c.tooltip)});
                if (!c.tag.empty()) props.push_back({"Tag", Value(c.tag)});
                Handle h = uicontrol(fig, c.style, props);
                auto& obj = graphics().mutable_as<ControlObject>(h);
                obj.lines = c.lines;
                obj.layout_width = c.width;
                rh.push_back(h);
            }
            gh.rows.push_back(std::move(rh));
        }
        w.groups.push_back(std::move(gh));
    }
    windows()[fig] = std::move(w);
    relayout(fig);
    return fig;
}

namespace {

// The row heights of a group and the height of its frame.
struct GroupSize {
    std::vector<double> rows;
    double height = 0;
};

GroupSize group_size(const GroupHandles& g) {
    GroupSize s;
    s.height = group_title_height + margin;
    for (const auto& row : g.rows) {
        double rh = row_height;
        for (Handle c : row) rh = std::max(rh, control_height(graphics().control(c)));
        s.rows.push_back(rh);
        s.height += rh + row_gap;
    }
    return s;
}

// The height a column of groups needs: a margin above each group and below
// the last.
double column_height(const std::vector<GroupSize>& sizes, std::size_t from, std::size_t to) {
    double h = margin;
    for (std::size_t i = from; i < to; ++i) h += sizes[i].height + margin;
    return h;
}

// The first group of every column: groups stay in order, and a group that
// would end below the window's foot starts the next column (a group taller
// than the window stands alone in its own).
std::vector<std::size_t> column_starts(const std::vector<GroupSize>& sizes, double H) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 1; i < sizes.size(); ++i)
        if (column_height(sizes, starts.back(), i + 1) > H) starts.push_back(i);
    return starts;
}

std::vector<GroupSize> group_sizes(const WindowLayout& w) {
    std::vector<GroupSize> sizes;
    for (const GroupHandles& g : w.groups) sizes.push_back(group_size(g));
    return sizes;
}

void place_group(const GroupHandles& g, const GroupSize& size, double x0, double top, double frame_w) {
    const double inner_x = x0 + margin, inner_w = std::max(1.0, frame_w - 2 * margin);
    place(g.frame, Rect{x0, top - size.height, frame_w, size.height});
    double row_top = top - group_title_height;
    for (std::size_t r = 0; r < g.rows.size(); ++r) {
        const auto& row = g.rows[r];
        double fixed = 0;
        int free = 0;
        for (Handle c : row) {
            double cw = graphics().control(c).layout_width;
            if (cw > 0) fixed += cw;
            else ++free;
        }
        double gaps = row.empty() ? 0 : column_gap * static_cast<double>(row.size() - 1);
        double share = free > 0 ? std::max(1.0, (inner_w - fixed - gaps) / free) : 0;
        double x = inner_x;
        for (Handle c : row) {
            const ControlObject& obj = graphics().control(c);
            double cw = obj.layout_width > 0 ? obj.layout_width : share;
            double ch = control_height(obj);
            place(c, Rect{x, row_top - ch, cw, ch});
            x += cw + column_gap;
        }
        row_top -= size.rows[r] + row_gap;
    }
}

}  // namespace

void relayout(Handle fig) {
    const WindowLayout* w = layout_of(fig);
    if (!w) return;
    const Rect size = graphics().figure(fig).position;
    const double W = size.width, H = size.height;
    const std::vector<GroupSize> sizes = group_sizes(*w);
    const std::vector<std::size_t> starts = column_starts(sizes, H);
    // A window too short for the panel gets it in several columns side by side.
    const double P = std::min(w->panel_width * static_cast<double>(starts.size()), W);
    const double column_w = P / static_cast<double>(starts.size());

    // Axes: the spare room on the left, stacked when there are several.
    if (!w->axes.empty()) {
        double aw = std::max(1.0, W - P - axes_left - axes_right);
        double total_h = std::max(1.0, H - axes_bottom - axes_top);
        double n = static_cast<double>(w->axes.size());
        double each = std::max(1.0, (total_h - (n - 1) * axes_top) / n);
        for (std::size_t i = 0; i < w->axes.size(); ++i) {
            auto& ax = graphics().mutable_as<AxesObject>(w->axes[i]);
            Rect r{axes_left, axes_bottom + (n - 1 - static_cast<double>(i)) * (each + axes_top), aw, each};
            if (!(ax.position == r)) {
                ax.position = r;
                graphics().notify_changed(w->axes[i], "Position");
            }
        }
    }

    // Panel: groups from the top of each column, rows left to right.
    const double frame_w = std::max(1.0, column_w - 2 * margin);
    for (std::size_t c = 0; c < starts.size(); ++c) {
        const std::size_t end = c + 1 < starts.size() ? starts[c + 1] : sizes.size();
        const double x0 = W - P + static_cast<double>(c) * column_w + margin;
        double top = H - margin;
        for (std::size_t i = starts[c]; i < end; ++i) {
            place_group(w->groups[i], sizes[i], x0, top, frame_w);
            top -= sizes[i].height + margin;
        }
    }
}

Extent minimum_size(Handle fig) {
    const WindowLayout* w = layout_of(fig);
    if (!w) return {};
    const std::vector<GroupSize> sizes = group_sizes(*w);
    // The least height at which the panel fits in two columns.
    double height = sizes.empty() ? 0 : column_height(sizes, 0, sizes.size());
    for (std::size_t split = 1; split < sizes.size(); ++split)
        height = std::min(height, std::max(column_height(sizes, 0, split), column_height(sizes, split, sizes.size())));
    double width = 0;
    if (!w->axes.empty()) {
        const double n = static_cast<double>(w->axes.size());
        height = std::max(height, axes_bottom + n * min_axes_height + (n - 1) * axes_top + axes_top);
        width = axes_left + min_axes_width + axes_right;
    }
    if (!sizes.empty()) width += w->panel_width * static_cast<double>(column_starts(sizes, height).size());
    return {std::ceil(width), std::ceil(height)};
}

void resize_figure(Handle fig, double width, double height) {
    auto& f = graphics().mutable_as<FigureObject>(fig);
    f.position.width = std::max(1.0, width);
    f.position.height = std::max(1.0, height);
    graphics().notify_changed(fig, "Position");  // lays the window out again
    relayout(fig);  // also when no listener watches (a plain figure is left alone)
}

}  // namespace rt::layout
