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
    // Every control and menu item with the Enable the file gives it.
    std::vector<std::pair<Handle, bool>> start_enable;
};

// The structure of every window built from a layout, by figure handle.
// Figure numbers are reused after a close, so an entry counts only while its
// objects still exist in that figure (handles are never reused within a run,
// but a store that was reset, as tests do, hands them out again).
std::map<Handle, WindowLayout>& windows() {
    static std::map<Handle, WindowLayout> w;
    return w;
}

const WindowLayout* layout_of(Handle fig) {
    auto it = windows().find(fig);
    if (it == windows().end()) return nullptr;
    const WindowLayout& w = it->second;
    Handle probe = !w.axes.empty() ? w.axes.front() : !w.groups.empty() ? w.groups.front().frame : 0;
    if (probe != 0 && (!graphics().valid(probe) || graphics().figure_of(probe) != fig)) {
        windows().erase(it);
        return nullptr;
    }
    return &w;
}

double control_height(const ControlObject& c) {
    int lines = c.lines;
    if (lines <= 0) {
        if (c.style == ControlStyle::ListBox)
            lines = 4;
        else if (c.style == ControlStyle::Edit && c.multiline())
            lines = 3;
        else if (c.style == ControlStyle::Text && c.string.size() > 1)
            lines = static_cast<int>(c.string.size());
    }
    return lines > 0 ? lines * line_height + 6 : row_height;
}

void place(Handle h, const Rect& r) {
    auto& c = graphics().mutable_as<ControlObject>(h);
    if (c.position == r) return;
    c.position = r;
    graphics().notify_changed(h, "Position");
}

void menus(Handle parent, const std::vector<MenuSpec>& specs, std::vector<std::pair<Handle, bool>>& enables) {
    for (const MenuSpec& m : specs) {
        PropertyList props{{"Checked", Value(m.checked ? "on" : "off")},
                           {"Enable", Value(m.enable ? "on" : "off")},
                           {"Separator", Value(m.separator ? "on" : "off")}};
        if (!m.tag.empty()) props.push_back({"Tag", Value(m.tag)});
        if (!m.callback.empty()) props.push_back({"Callback", Value(m.callback)});
        Handle h = uimenu(parent, m.label, props);
        enables.emplace_back(h, m.enable);
        menus(h, m.children, enables);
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

namespace {

TextMeasure& text_measure() {
    static TextMeasure m;
    return m;
}

}  // namespace

void set_text_measure(TextMeasure measure) { text_measure() = std::move(measure); }

double measure_text(const std::string& text, double points) {
    if (text_measure()) return text_measure()(text, points);
    // Without a front end's font: a generous average glyph of a sans-serif
    // face, 0.8 of the point size in pixels at 96 dots per inch.
    return static_cast<double>(text.size()) * 0.8 * (points > 0 ? points : 8) * 96.0 / 72.0;
}

Handle build_window(const LayoutSpec& spec, const std::string& name) {
    watch_resizes();
    Handle fig = figure({{"Name", Value(spec.title.empty() ? spec.name : spec.title)}, {"FileName", Value(name)}});
    if (!spec.close.empty()) set(fig, "CloseRequestFcn", Value(spec.close == "end" ? "closeall" : spec.close));
    auto& f = graphics().mutable_as<FigureObject>(fig);
    f.position = Rect{100, 100, spec.width, spec.height};
    f.panel_width = spec.panel_width;
    if (spec.color) f.color = *spec.color;
    graphics().notify_changed(fig, "Position");
    graphics().notify_changed(fig, "Color");
    if (!spec.tag.empty()) graphics().set_tag(fig, spec.tag);
    WindowLayout w;
    menus(fig, spec.menus, w.start_enable);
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
                w.start_enable.emplace_back(h, c.enable);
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

// The width a control needs to show its text: its own width when the layout
// gives one.
double least_width(const ControlObject& c) {
    if (c.layout_width > 0) return c.layout_width;
    double text = 0;
    for (const std::string& line : c.string) text = std::max(text, measure_text(line, c.font_size));
    switch (c.style) {
        case ControlStyle::PushButton:
        case ControlStyle::ToggleButton:
            return text + 18;
        case ControlStyle::CheckBox:
        case ControlStyle::RadioButton:
            return text + 26;
        case ControlStyle::PopupMenu:
            return text + 34;
        case ControlStyle::Edit:
            return std::max(40.0, text + 10);
        case ControlStyle::ListBox:
            return std::max(60.0, text + 24);
        // A label's text (a file's summary, say) changes as the program runs:
        // it takes what its row leaves it.
        default:
            return 40;
    }
}

// One line of a row: its controls [begin, end) and its height.
struct RowLine {
    std::size_t begin = 0, end = 0;
    double height = row_height;
};

// The lines of a row in a group of this inner width. A row stays on one line
// in a column of the panel's own width, as the layout file lays it out; in a
// narrower column, it breaks before a control that would not keep the width
// its text needs.
std::vector<RowLine> row_lines(const std::vector<Handle>& row, double inner_w, bool may_break) {
    std::vector<RowLine> lines;
    RowLine line;
    double used = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const ControlObject& c = graphics().control(row[i]);
        const double need = least_width(c);
        if (may_break && i > line.begin && used + column_gap + need > inner_w) {
            line.end = i;
            lines.push_back(line);
            line = RowLine{i, i, row_height};
            used = 0;
        }
        used += (i > line.begin ? column_gap : 0) + need;
        line.height = std::max(line.height, control_height(c));
    }
    line.end = row.size();
    if (!row.empty()) lines.push_back(line);
    return lines;
}

// The lines of every row of a group and the height of its frame.
struct GroupSize {
    std::vector<std::vector<RowLine>> rows;
    double height = 0;
};

GroupSize group_size(const GroupHandles& g, double inner_w, bool may_break) {
    GroupSize s;
    s.height = group_title_height + margin;
    for (const auto& row : g.rows) {
        std::vector<RowLine> lines = row_lines(row, inner_w, may_break);
        for (const RowLine& l : lines) s.height += l.height + row_gap;
        if (lines.empty()) s.height += row_height + row_gap;
        s.rows.push_back(std::move(lines));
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

// The inner width of a group frame in a column of this width.
double inner_width(double column_w) { return std::max(1.0, column_w - 4 * margin); }

std::vector<GroupSize> group_sizes(const WindowLayout& w, double column_w, bool may_break) {
    std::vector<GroupSize> sizes;
    for (const GroupHandles& g : w.groups) sizes.push_back(group_size(g, inner_width(column_w), may_break));
    return sizes;
}

// The groups at the panel's own width, where no row breaks.
std::vector<GroupSize> full_width_sizes(const WindowLayout& w) { return group_sizes(w, w.panel_width, false); }

// The panel of a window: its columns, their width and the groups' sizes.
struct PanelPlan {
    double column_w = 0;
    bool narrow = false;  // columns narrower than the panel: rows may break into lines
    std::vector<GroupSize> sizes;
    std::vector<std::size_t> starts;
    double width() const { return column_w * static_cast<double>(starts.size()); }
};

// The groups in columns of this width, as many as a window H high needs.
PanelPlan plan_columns(const WindowLayout& w, double column_w, double H) {
    PanelPlan plan{column_w, column_w < w.panel_width, {}, {}};
    plan.sizes = group_sizes(w, column_w, plan.narrow);
    plan.starts = column_starts(plan.sizes, H);
    return plan;
}

// The narrowest column a group frame can have: its widest control and the
// frame's margins.
double least_column_width(const WindowLayout& w) {
    double least = 0;
    for (const GroupHandles& g : w.groups)
        for (const auto& row : g.rows)
            for (Handle c : row) least = std::max(least, least_width(graphics().control(c)));
    return std::min(w.panel_width, least + 4 * margin);
}

// One column of the panel's width when the window is tall enough. A shorter
// window gets the groups in columns side by side, narrowed (their rows
// breaking into lines) so that the picture keeps the larger share of the
// window where the controls allow it; as many columns as the height needs.
PanelPlan plan_panel(const WindowLayout& w, double W, double H) {
    PanelPlan full = plan_columns(w, w.panel_width, H);
    if (full.starts.size() <= 1 || !w.axes.size()) return full;
    const double least = least_column_width(w);
    for (std::size_t c = 2; c <= w.groups.size(); ++c) {
        const double column_w = std::clamp(std::floor(panel_share * W / static_cast<double>(c)), least, w.panel_width);
        PanelPlan narrow = plan_columns(w, column_w, H);
        if (narrow.starts.size() <= c) return narrow.width() < full.width() ? narrow : full;
    }
    return full;
}

void place_group(const GroupHandles& g, const GroupSize& size, double x0, double top, double frame_w, bool narrow) {
    const double inner_x = x0 + margin, inner_w = std::max(1.0, frame_w - 2 * margin);
    place(g.frame, Rect{x0, top - size.height, frame_w, size.height});
    double line_top = top - group_title_height;
    for (std::size_t r = 0; r < g.rows.size(); ++r) {
        const auto& row = g.rows[r];
        for (const RowLine& line : size.rows[r]) {
            double fixed = 0, least_free = 0, widest_free = 0;
            int free = 0;
            for (std::size_t i = line.begin; i < line.end; ++i) {
                const ControlObject& c = graphics().control(row[i]);
                if (c.layout_width > 0) {
                    fixed += std::min(c.layout_width, inner_w);
                } else {
                    ++free;
                    const double least = least_width(c);
                    least_free += least;
                    widest_free = std::max(widest_free, least);
                }
            }
            const double gaps = column_gap * static_cast<double>(line.end - line.begin - 1);
            const double room = inner_w - fixed - gaps;
            // The free controls share the room equally, unless that would
            // leave one narrower than its text needs: then each gets what it
            // needs and an equal part of what is left.
            const double share = free > 0 ? room / free : 0;
            const bool equal = !narrow || share >= widest_free;
            const double slack = free > 0 ? std::max(0.0, room - least_free) / free : 0;
            double x = inner_x;
            for (std::size_t i = line.begin; i < line.end; ++i) {
                const ControlObject& obj = graphics().control(row[i]);
                double cw = obj.layout_width > 0 ? std::min(obj.layout_width, inner_w)
                            : equal              ? share
                                                 : least_width(obj) + slack;
                cw = std::max(1.0, std::min(cw, inner_x + inner_w - x));
                const double ch = control_height(obj);
                place(row[i], Rect{x, line_top - ch, cw, ch});
                x += cw + column_gap;
            }
            line_top -= line.height + row_gap;
        }
        if (size.rows[r].empty()) line_top -= row_height + row_gap;
    }
}

}  // namespace

void relayout(Handle fig) {
    const WindowLayout* w = layout_of(fig);
    if (!w) return;
    const Rect size = graphics().figure(fig).position;
    const double W = size.width, H = size.height;
    const PanelPlan plan = plan_panel(*w, W, H);
    const double P = std::min(plan.width(), W);
    const double column_w = P / static_cast<double>(plan.starts.size());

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
    for (std::size_t c = 0; c < plan.starts.size(); ++c) {
        const std::size_t end = c + 1 < plan.starts.size() ? plan.starts[c + 1] : plan.sizes.size();
        const double x0 = W - P + static_cast<double>(c) * column_w + margin;
        double top = H - margin;
        for (std::size_t i = plan.starts[c]; i < end; ++i) {
            place_group(w->groups[i], plan.sizes[i], x0, top, frame_w, plan.narrow);
            top -= plan.sizes[i].height + margin;
        }
    }
}

Extent minimum_size(Handle fig) {
    const WindowLayout* w = layout_of(fig);
    if (!w) return {};
    const std::vector<GroupSize> sizes = full_width_sizes(*w);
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

void restore_start_enables(Handle fig) {
    const WindowLayout* w = layout_of(fig);
    if (!w) return;
    for (const auto& [h, on] : w->start_enable)
        if (graphics().valid(h)) set(h, "Enable", Value(on ? "on" : "off"));
}

Extent opening_size(Handle fig, double max_width, double max_height) {
    const Rect p = graphics().figure(fig).position;
    const double height = std::min(p.height, max_height);
    double width = p.width;
    if (const WindowLayout* w = layout_of(fig); w && !w->groups.empty() && height < p.height) {
        const std::vector<std::size_t> starts = column_starts(full_width_sizes(*w), height);
        width += w->panel_width * static_cast<double>(starts.size() - 1);
    }
    return {std::min(width, max_width), height};
}

void resize_figure(Handle fig, double width, double height) {
    auto& f = graphics().mutable_as<FigureObject>(fig);
    f.position.width = std::max(1.0, width);
    f.position.height = std::max(1.0, height);
    graphics().notify_changed(fig, "Position");  // lays the window out again
    relayout(fig);                               // also when no listener watches (a plain figure is left alone)
}

}  // namespace rt::layout
