/*
 * Turns a figure's graphics objects into a paintable Scene. Each axes child becomes an AxesItem
 * with its box scaled to the canvas, its resolved limits and ticks, captions, and items for
 * visible lines, texts and patches. Its children are either copied into the item or read lazily
 * through more_items, which keeps references into the store. Colours marked auto are resolved here
 * to the line colour, the axes background or black, and none becomes no paint.
 */
#include "graphics/render/figure_scene.hpp"

#include <algorithm>
#include <cmath>

#include "graphics/axis_limits.hpp"
#include "graphics/objects.hpp"

namespace rt::render {

namespace {

Rgb rgb_of(const rt::Color& c) { return {c.r, c.g, c.b}; }

// "auto" resolves to fallback; "none" to no paint.
Paint paint_of(const ColorSpec& c, Paint fallback) {
    switch (c.kind) {
        case ColorSpec::Kind::None:
            return std::nullopt;
        case ColorSpec::Kind::Auto:
            return fallback;
        default:
            return rgb_of(c.rgb);
    }
}

LineStyle style_of(rt::LineStyle s) {
    switch (s) {
        case rt::LineStyle::Solid:
            return LineStyle::Solid;
        case rt::LineStyle::Dashed:
            return LineStyle::Dashed;
        case rt::LineStyle::Dotted:
            return LineStyle::Dotted;
        case rt::LineStyle::DashDot:
            return LineStyle::DashDot;
        // Any other style, such as none, draws no line.
        default:
            return LineStyle::None;
    }
}

// Both enumerations follow the marker string ".ox+*sdv^<>ph" after None.
Marker marker_of(rt::Marker m) { return static_cast<Marker>(static_cast<int>(m)); }
// Checks only that the last marker agrees; the order before it is assumed to match.
static_assert(int(rt::Marker::Hexagram) == int(Marker::Hexagram));

HAlign halign_of(rt::HAlign h) {
    switch (h) {
        case rt::HAlign::Center:
            return HAlign::Center;
        case rt::HAlign::Right:
            return HAlign::Right;
        default:
            return HAlign::Left;
    }
}

VAlign valign_of(rt::VAlign v) {
    switch (v) {
        case rt::VAlign::Top:
            return VAlign::Top;
        case rt::VAlign::Cap:
            return VAlign::Cap;
        case rt::VAlign::Baseline:
            return VAlign::Baseline;
        case rt::VAlign::Bottom:
            return VAlign::Bottom;
        default:
            return VAlign::Middle;
    }
}

// Only these two exact spellings count as bold.
bool bold(const std::string& weight) { return weight == "bold" || weight == "Bold"; }

// An empty Caption comes back for handle 0, an invalid handle, a non-text object or a hidden text.
Caption caption_of(const GraphicsStore& g, Handle h) {
    Caption c;
    if (h == 0 || !g.valid(h) || g.type(h) != ObjectType::Text) return c;
    const TextObject& t = g.text(h);
    if (!t.visible) return c;
    c.lines = t.lines;
    c.color = rgb_of(t.color);
    c.font_size = t.font_size;
    c.bold = bold(t.font_weight);
    return c;
}

// Figure positions measure from the bottom, canvas pixels from the top. Example: figure height
// 400, bottom 50, height 300 gives top (400 - 50 - 300) * sy = 50 * sy.
Box box_in(const Rect& p, double fig_height, double sx, double sy) {
    return {p.left * sx, (fig_height - p.bottom - p.height) * sy, p.width * sx, p.height * sy};
}

// Calls visit with the item of every visible child of the axes, in order.
template <class Visit>
void visit_children(const GraphicsStore& g, const AxesObject& a, Visit&& visit) {
    // The axes background is the fallback face for markers whose face is auto.
    const Rgb axes_color = rgb_of(a.color);
    for (Handle c : a.children) {
        // Lines are read as the store keeps them (most are compact points).
        if (const auto view = g.line_view(c)) {
            if (!view->visible) continue;
            const LineLook& l = *view->look;
            LineItem li;
            li.x = view->x;
            li.y = view->y;
            li.color = rgb_of(l.color);
            li.style = style_of(l.line_style);
            li.width = l.line_width;
            li.marker = marker_of(l.marker);
            li.marker_size = l.marker_size;
            // An auto marker edge takes the line's own colour; an auto face takes the axes
            // background.
            li.edge = paint_of(l.marker_edge, li.color);
            li.face = paint_of(l.marker_face, axes_color);
            visit(Item(std::move(li)));
            continue;
        }
        const GraphicsObject& o = g.object(c);
        if (!o.visible) continue;
        switch (o.type) {
            case ObjectType::Text: {
                const auto& t = static_cast<const TextObject&>(o);
                TextItem ti;
                ti.x = t.x;
                ti.y = t.y;
                ti.lines = t.lines;
                ti.color = rgb_of(t.color);
                ti.font_size = t.font_size;
                ti.bold = bold(t.font_weight);
                ti.halign = halign_of(t.halign);
                ti.valign = valign_of(t.valign);
                ti.rotation = t.rotation;
                visit(Item(ti));
                break;
            }
            case ObjectType::Patch: {
                const auto& p = static_cast<const PatchObject&>(o);
                PatchItem pi;
                pi.faces.reserve(p.faces.size());
                for (const auto& f : p.faces) pi.faces.push_back({f.x, f.y});
                // An auto patch face is left unfilled, and an auto edge is black.
                pi.face = paint_of(p.face_color, std::nullopt);
                pi.edge = paint_of(p.edge_color, Rgb{0, 0, 0});
                pi.style = style_of(p.line_style);
                pi.width = p.line_width;
                visit(Item(std::move(pi)));
                break;
            }
            // Only lines, texts and patches are drawn; other child types are skipped.
            default:
                break;
        }
    }
}

AxesItem axes_item(const GraphicsStore& g, Handle h, double fig_height, double sx, double sy,
                   const SceneOptions& options) {
    const AxesObject& a = g.axes(h);
    AxesItem item;
    item.box = box_in(a.position, fig_height, sx, sy);
    // For pictures the limits are fitted to this box's own size, so equal axes keep equal scales
    // here; otherwise the limits are those currently shown.
    const rt::Limits lim =
        options.equal_at_own_size ? picture_limits(h, item.box.width, item.box.height) : current_limits(h);
    item.limits = {lim.xmin, lim.xmax, lim.ymin, lim.ymax};
    item.visible = a.visible;
    item.box_on = a.box;
    item.background = rgb_of(a.color);
    // Ticks come from the same resolved limits, so they match what is painted.
    item.xticks = ticks(lim.xmin, lim.xmax);
    item.yticks = ticks(lim.ymin, lim.ymax);
    item.title = caption_of(g, a.title);
    item.xlabel = caption_of(g, a.xlabel);
    item.ylabel = caption_of(g, a.ylabel);
    // The closure holds references to the store and the axes, so it is valid only while those
    // objects stay unchanged.
    if (options.children_on_demand) {
        item.more_items = [&g, &a](const ItemVisitor& visit) { visit_children(g, a, visit); };
    } else {
        item.items.reserve(a.children.size());
        visit_children(g, a, [&item](Item&& i) { item.items.push_back(std::move(i)); });
    }
    return item;
}

}  // namespace

Box axes_box(Handle axes) {
    const GraphicsStore& g = graphics();
    const AxesObject& a = g.axes(axes);
    const FigureObject& f = g.figure(g.figure_of(axes));
    // Scales of 1 give the box in a canvas of the figure's own size.
    return box_in(a.position, f.position.height, 1, 1);
}

Scene figure_scene(Handle figure, const SceneOptions& options) {
    const GraphicsStore& g = graphics();
    const FigureObject& f = g.figure(figure);
    Scene scene;
    // Rounding and a floor of 1 keep the scale divisions below from dividing by zero for an empty
    // figure.
    const double fw = std::max(1.0, std::round(f.position.width));
    const double fh = std::max(1.0, std::round(f.position.height));
    scene.width = options.width > 0 ? options.width : int(fw);
    scene.height = options.height > 0 ? options.height : int(fh);
    scene.background = options.white_background ? Rgb{1, 1, 1} : rgb_of(f.color);
    // Example: a 560-wide figure on a 1120-wide canvas gives sx = 2, so every axes box is doubled
    // in width.
    const double sx = scene.width / fw, sy = scene.height / fh;
    for (Handle c : f.children) {
        if (g.type(c) != ObjectType::Axes) continue;
        scene.axes.push_back(axes_item(g, c, f.position.height, sx, sy, options));
    }
    return scene;
}

}  // namespace rt::render
