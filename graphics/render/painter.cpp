/*
 * Draws a Scene with Cairo: the page background, then for each axes its background, frame and
 * ticks, then its items, and over them the tick labels, axis labels and title. Items are painted
 * in order. Markers go to a MarkerSink, either the pass's own or a MarkerPainter made for each
 * axes, and the run is finished before each line, patch or text, so stacking follows the item
 * order. A PaintPass chooses between drawing everything and sending only the markers to its sink,
 * and it counts steps. Shared helpers for marker outlines and paths, tick label text and Cairo
 * status checks live here too.
 */
#include "graphics/render/painter.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "graphics/render/axes_transform.hpp"
#include "graphics/render/marker_painter.hpp"
#include "runtime/error.hpp"

namespace rt::render {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Unit outlines (circumradius 1, y downwards as on the canvas) of the
// polygon markers, built once.
struct Outline {
    // Twelve vertices fit the largest outline, the six-pointed star.
    std::array<Point, 12> v;
    int n = 0;
};

// Alternates radius 1 and the inner radius over 2 * points vertices spaced 180 / points degrees
// apart, with y negated for the canvas; 5 points from 90 degrees put the first vertex straight up
// at (0, -1) and the first inner one at 126 degrees.
Outline regular_star(int points, double inner, double start_deg) {
    Outline o;
    for (int i = 0; i < 2 * points; ++i) {
        const double r = (i % 2 == 0) ? 1.0 : inner;
        const double a = (start_deg + 180.0 * i / points) * kPi / 180.0;
        o.v[o.n++] = {r * std::cos(a), -r * std::sin(a)};
    }
    return o;
}

Outline polygon(std::initializer_list<Point> pts) {
    Outline o;
    for (const Point& p : pts) o.v[o.n++] = p;
    return o;
}

// Each outline is built once, on the first call; any marker not named gets the six-pointed star,
// so callers pass only polygon markers.
const Outline& outline_of(Marker m) {
    static const Outline square = polygon({{-0.8, -0.8}, {0.8, -0.8}, {0.8, 0.8}, {-0.8, 0.8}});
    static const Outline diamond = polygon({{0, -1}, {1, 0}, {0, 1}, {-1, 0}});
    static const Outline up = polygon({{0, -1}, {0.866, 0.5}, {-0.866, 0.5}});
    static const Outline down = polygon({{0, 1}, {-0.866, -0.5}, {0.866, -0.5}});
    static const Outline left = polygon({{-1, 0}, {0.5, -0.866}, {0.5, 0.866}});
    static const Outline right = polygon({{1, 0}, {-0.5, 0.866}, {-0.5, -0.866}});
    static const Outline penta = regular_star(5, 0.382, 90);
    static const Outline hexa = regular_star(6, 0.577, 90);
    switch (m) {
        case Marker::Square:
            return square;
        case Marker::Diamond:
            return diamond;
        case Marker::TriUp:
            return up;
        case Marker::TriDown:
            return down;
        case Marker::TriLeft:
            return left;
        case Marker::TriRight:
            return right;
        case Marker::Pentagram:
            return penta;
        default:
            return hexa;
    }
}

// A size in points as pixels: values that are not positive and finite give
// the fallback, and nothing grows past a screen's worth.
double px(double points, double fallback_points) {
    // Zero, negative values, NaN and infinities take the fallback; 2000 points is held to 1000.
    if (!(points > 0) || !std::isfinite(points)) points = fallback_points;
    return std::min(points, 1000.0) * kPixelsPerPoint;
}

void set_rgb(cairo_t* cr, const Rgb& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

bool finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

void set_dash(cairo_t* cr, LineStyle style, double width_px) {
    // The dash unit is at least one pixel, so thin lines keep visible gaps; width 2 dashes as 12
    // on and 8 off. Any other style is solid.
    const double u = std::max(1.0, width_px);
    switch (style) {
        case LineStyle::Dotted: {
            const double d[] = {u, 2.5 * u};
            cairo_set_dash(cr, d, 2, 0);
            break;
        }
        case LineStyle::Dashed: {
            const double d[] = {6 * u, 4 * u};
            cairo_set_dash(cr, d, 2, 0);
            break;
        }
        case LineStyle::DashDot: {
            const double d[] = {6 * u, 3 * u, u, 3 * u};
            cairo_set_dash(cr, d, 4, 0);
            break;
        }
        default:
            cairo_set_dash(cr, nullptr, 0, 0);
    }
}

// Call with an empty path: the rectangle is the path that cairo_clip takes.
void clip_to(cairo_t* cr, const Box& b) {
    cairo_new_path(cr);
    cairo_rectangle(cr, b.left, b.top, b.width, b.height);
    cairo_clip(cr);
}

// A non-finite point lifts the pen, so x {1, NaN, 3, 4} draws only the piece from 3 to 4; a path
// with no segment is dropped before any stroke, and the clip lasts only between save and restore.
void paint_line_segments(cairo_t* cr, const AxesTransform& t, const LineItem& l) {
    const std::size_t n = std::min(l.x.size(), l.y.size());
    if (n < 2 || l.style == LineStyle::None) return;
    bool pen_down = false;
    bool any = false;
    cairo_save(cr);
    clip_to(cr, t.box());
    cairo_new_path(cr);
    for (std::size_t i = 0; i < n; ++i) {
        if (!finite(l.x[i], l.y[i])) {
            pen_down = false;
            continue;
        }
        const Point p = t.to_pixel(l.x[i], l.y[i]);
        if (pen_down) {
            cairo_line_to(cr, p.x, p.y);
            any = true;
        } else {
            cairo_move_to(cr, p.x, p.y);
        }
        pen_down = true;
    }
    if (!any) {
        cairo_new_path(cr);
        cairo_restore(cr);
        return;
    }
    // Lines are never thinner than half a pixel.
    const double lw = std::max(0.5, px(l.width, 0.5));
    set_rgb(cr, l.color);
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    set_dash(cr, l.style, lw);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void paint_patch(cairo_t* cr, const AxesTransform& t, const PatchItem& p) {
    cairo_save(cr);
    clip_to(cr, t.box());
    cairo_new_path(cr);
    bool any = false;
    // Each face becomes its own closed subpath of its finite vertices; a face with fewer than two
    // finite vertices is not closed and does not count as drawn.
    for (const Polygon& f : p.faces) {
        const std::size_t n = std::min(f.x.size(), f.y.size());
        int count = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (!finite(f.x[i], f.y[i])) continue;
            const Point q = t.to_pixel(f.x[i], f.y[i]);
            if (count++ == 0)
                cairo_move_to(cr, q.x, q.y);
            else
                cairo_line_to(cr, q.x, q.y);
        }
        if (count >= 2) {
            cairo_close_path(cr);
            any = true;
        }
    }
    if (!any) {
        cairo_new_path(cr);
        cairo_restore(cr);
        return;
    }
    // With the winding rule, faces of the same orientation stay filled where they overlap.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    if (p.face) {
        set_rgb(cr, *p.face);
        cairo_fill_preserve(cr);
    }
    if (p.edge && p.style != LineStyle::None) {
        const double lw = std::max(0.5, px(p.width, 0.5));
        set_rgb(cr, *p.edge);
        cairo_set_line_width(cr, lw);
        set_dash(cr, p.style, lw);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}

// Font size is in points and rotation is in degrees counterclockwise on the canvas.
struct TextStyle {
    double font_pt = 10;
    bool bold = false;
    HAlign h = HAlign::Left;
    VAlign v = VAlign::Middle;
    double rotation_deg = 0;
    Rgb color;
};

void select_font(cairo_t* cr, const TextStyle& st) {
    cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                           st.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, px(st.font_pt, 10));
}

// Draws lines of text as one block anchored at (x, y) in canvas pixels.
void paint_text_at(cairo_t* cr, std::span<const std::string> lines, double x, double y, const TextStyle& st) {
    // No lines, or a single empty one, draw nothing.
    if (lines.empty() || (lines.size() == 1 && lines[0].empty())) return;
    cairo_save(cr);
    select_font(cr, st);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    const double line_h = fe.height;
    // With ascent 10, descent 3, height 15 and three lines: extra is 30 and the block is 43, so
    // the first baseline lies at -11.5 for Middle, 10 for Top, -33 for Bottom, -30 for Baseline
    // (the last line's baseline on the anchor) and 7.5 for Cap.
    const double extra = line_h * double(lines.size() - 1);
    const double block_h = fe.ascent + fe.descent + extra;
    // Baseline of the first line relative to the anchor.
    double first = 0;
    switch (st.v) {
        case VAlign::Middle:
            first = fe.ascent - block_h / 2;
            break;
        case VAlign::Top:
            first = fe.ascent;
            break;
        case VAlign::Bottom:
            first = fe.ascent - block_h;
            break;
        case VAlign::Baseline:
            first = -extra;
            break;
        case VAlign::Cap:
            first = fe.ascent * 0.75;
            break;
    }
    // Translating first makes the rotation turn about the anchor; the angle is negated because the
    // canvas y axis points down, so positive degrees turn counterclockwise.
    cairo_translate(cr, x, y);
    if (st.rotation_deg != 0) cairo_rotate(cr, -st.rotation_deg * kPi / 180.0);
    set_rgb(cr, st.color);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        cairo_text_extents_t te;
        cairo_text_extents(cr, lines[i].c_str(), &te);
        // Each line aligns by its own advance, so a centred block centres every line.
        double dx = 0;
        if (st.h == HAlign::Center)
            dx = -te.x_advance / 2;
        else if (st.h == HAlign::Right)
            dx = -te.x_advance;
        cairo_move_to(cr, dx, first + line_h * double(i));
        cairo_show_text(cr, lines[i].c_str());
    }
    // show_text leaves a current point behind; clearing it keeps that point out of the next path.
    cairo_new_path(cr);
    cairo_restore(cr);
}

void paint_text_at(cairo_t* cr, const std::string& text, double x, double y, const TextStyle& st) {
    paint_text_at(cr, std::span<const std::string>(&text, 1), x, y, st);
}

// Leaves the font selected on cr, outside any save.
double text_width(cairo_t* cr, const std::string& s, const TextStyle& st) {
    select_font(cr, st);
    cairo_text_extents_t te;
    cairo_text_extents(cr, s.c_str(), &te);
    return te.x_advance;
}

void paint_items(cairo_t* cr, const AxesTransform& t, const AxesItem& a, const PaintPass& pass) {
    // A MarkerPainter is made only when the pass brings no sink; its destructor finishes whatever
    // is left when this function returns.
    std::optional<MarkerPainter> own;
    MarkerSink* const markers = pass.markers ? pass.markers : &own.emplace(cr);
    const bool draw = !pass.markers_only;
    // Clipped to the box, which the axes' background or frame covers.
    const bool lines = draw && !(pass.framed_lines_left_out && a.visible && (a.background || a.box_on));
    const auto step = [&] {
        if (pass.steps) pass.steps->step();
    };
    const Box& b = t.box();
    const double tol = 0.5;
    const auto paint_item = [&](const Item& item) {
        if (const auto* l = std::get_if<LineItem>(&item)) {
            if (l->style != LineStyle::None && l->x.size() > 1) {
                // Finishing before the line is drawn keeps earlier markers under it, as the sink
                // requires before any other drawing.
                markers->finish();
                if (lines) paint_line_segments(cr, t, *l);
                step();
            }
            if (l->marker == Marker::None) return;
            // Marker size falls back to 6 points, and edge width is at least half a pixel.
            markers->set_style({l->marker, px(l->marker_size, 6), l->edge, l->face, std::max(0.5, px(l->width, 0.5))});
            const std::size_t n = std::min(l->x.size(), l->y.size());
            for (std::size_t i = 0; i < n; ++i) {
                if (!finite(l->x[i], l->y[i])) continue;
                const Point p = t.to_pixel(l->x[i], l->y[i]);
                // A marker is shown whole when its point lies in the box.
                if (p.x < b.left - tol || p.x > b.left + b.width + tol || p.y < b.top - tol ||
                    p.y > b.top + b.height + tol)
                    continue;
                markers->paint(p.x, p.y);
                step();
            }
        } else if (const auto* p = std::get_if<PatchItem>(&item)) {
            markers->finish();
            if (lines) paint_patch(cr, t, *p);
            step();
        } else if (const auto* x = std::get_if<TextItem>(&item)) {
            markers->finish();
            // Text at a non-finite place still ends the marker run but is neither drawn nor
            // counted.
            if (!std::isfinite(x->x) || !std::isfinite(x->y)) return;
            const Point q = t.to_pixel(x->x, x->y);
            if (draw)
                paint_text_at(cr, x->lines, q.x, q.y,
                              {x->font_size, x->bold, x->halign, x->valign, x->rotation, x->color});
            step();
        }
    };
    for (const Item& item : a.items) paint_item(item);
    // more_items hands extra items to the same painting after the stored ones; the last finish
    // blends the final run before the labels go on top.
    if (a.more_items) a.more_items(paint_item);
    markers->finish();
}

// The ticks that fall on the box: their values with their pixel position
// along the axis, and the step between neighbours.
struct VisibleTicks {
    std::vector<std::pair<double, double>> x, y;  // value, pixel
    double xstep = 0, ystep = 0;
};

// The step comes from the first two ticks, so evenly spaced ticks are assumed; positions are
// measured along the lower and left limits, and a tick within 1e-9 pixel of the box counts as on
// it.
VisibleTicks visible_ticks(const AxesTransform& t, const AxesItem& a) {
    const Box& b = t.box();
    const Limits& lim = t.limits();
    const double eps = 1e-9;
    VisibleTicks v;
    v.xstep = a.xticks.size() > 1 ? std::fabs(a.xticks[1] - a.xticks[0]) : 0;
    v.ystep = a.yticks.size() > 1 ? std::fabs(a.yticks[1] - a.yticks[0]) : 0;
    for (double x : a.xticks) {
        const double px = t.to_pixel(x, lim.ymin).x;
        if (px >= b.left - eps && px <= b.left + b.width + eps) v.x.emplace_back(x, px);
    }
    for (double y : a.yticks) {
        const double py = t.to_pixel(lim.xmin, y).y;
        if (py >= b.top - eps && py <= b.top + b.height + eps) v.y.emplace_back(y, py);
    }
    return v;
}

// The box and its ticks, painted under the children: a marker at the limits
// shows whole over the frame line instead of being cut by it.
void paint_frame(cairo_t* cr, const AxesTransform& t, const AxesItem& a) {
    const Box& b = t.box();
    const double right = b.left + b.width, bottom = b.top + b.height;
    const double lw = 0.5 * kPixelsPerPoint;
    set_rgb(cr, a.axis_color);
    cairo_set_line_width(cr, lw);
    cairo_set_dash(cr, nullptr, 0, 0);
    // Square caps close the corners of the frame; the ticks go back to butt caps.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_new_path(cr);
    cairo_move_to(cr, b.left, b.top);
    cairo_line_to(cr, b.left, bottom);
    cairo_line_to(cr, right, bottom);
    if (a.box_on) {
        cairo_line_to(cr, right, b.top);
        cairo_close_path(cr);
    }
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);

    // Ticks point inward and are 1% of the longer side, so a 400 x 300 box has 4-pixel ticks; with
    // box_on they repeat on the top and right.
    const double tick_len = 0.01 * std::max(b.width, b.height);
    const VisibleTicks ticks = visible_ticks(t, a);
    cairo_new_path(cr);
    for (const auto& [v, px] : ticks.x) {
        cairo_move_to(cr, px, bottom);
        cairo_line_to(cr, px, bottom - tick_len);
        if (a.box_on) {
            cairo_move_to(cr, px, b.top);
            cairo_line_to(cr, px, b.top + tick_len);
        }
    }
    for (const auto& [v, py] : ticks.y) {
        cairo_move_to(cr, b.left, py);
        cairo_line_to(cr, b.left + tick_len, py);
        if (a.box_on) {
            cairo_move_to(cr, right, py);
            cairo_line_to(cr, right - tick_len, py);
        }
    }
    cairo_stroke(cr);
}

// Tick labels and axis labels, painted over the children so that a marker
// reaching out of the box never hides them.
void paint_tick_labels(cairo_t* cr, const AxesTransform& t, const AxesItem& a) {
    const Box& b = t.box();
    const double bottom = b.top + b.height;
    const VisibleTicks ticks = visible_ticks(t, a);
    const double font = a.font_size;
    // The gap is 0.3 of the font size, 3 points at 10 points. The x label sits below the tick
    // labels by the gap plus 1.2 font sizes, or right at the gap when no x tick shows; the y label
    // clears the widest y tick label.
    const double gap = 0.3 * font * kPixelsPerPoint;
    TextStyle below{font, false, HAlign::Center, VAlign::Top, 0, a.axis_color};
    TextStyle beside{font, false, HAlign::Right, VAlign::Middle, 0, a.axis_color};
    double xlabel_room = 0;
    for (const auto& [v, px] : ticks.x) {
        paint_text_at(cr, tick_label(v, ticks.xstep), px, bottom + gap, below);
        xlabel_room = gap + 1.2 * font * kPixelsPerPoint;
    }
    double ylabel_room = 0;
    for (const auto& [v, py] : ticks.y) {
        const std::string s = tick_label(v, ticks.ystep);
        ylabel_room = std::max(ylabel_room, gap + text_width(cr, s, beside));
        paint_text_at(cr, s, b.left - gap, py, beside);
    }
    const Caption& xl = a.xlabel;
    paint_text_at(cr, xl.lines, b.left + b.width / 2, bottom + xlabel_room + gap,
                  {xl.font_size, xl.bold, HAlign::Center, VAlign::Top, 0, xl.color});
    const Caption& yl = a.ylabel;
    // Rotated 90 degrees, bottom-aligned text ends up to the left of its anchor, so the y label
    // stays clear of the tick labels.
    paint_text_at(cr, yl.lines, b.left - ylabel_room - gap, b.top + b.height / 2,
                  {yl.font_size, yl.bold, HAlign::Center, VAlign::Bottom, 90, yl.color});
}

}  // namespace

void check_cairo(cairo_status_t status) {
    // Cairo running out of memory is memory running out, not a failed drawing.
    if (status == CAIRO_STATUS_NO_MEMORY) throw std::bad_alloc();
    if (status != CAIRO_STATUS_SUCCESS)
        throw rt::Error(std::string("Drawing failed: ") + cairo_status_to_string(status));
}

std::string tick_label(double value, double step) {
    // A value closer to zero than a billionth of the step is shown as 0, so an accumulated
    // 5.55e-17 prints as "0".
    if (step > 0 && std::fabs(value) < step * 1e-9) value = 0;
    int digits = 4;
    if (step > 0 && std::isfinite(step) && value != 0 && std::isfinite(value)) {
        // Enough significant digits for the last digit of the step.
        const double mag = std::floor(std::log10(std::fabs(value)));
        const double sm = std::floor(std::log10(step));
        // Digits cover both the value's magnitude and the step's last digit. 2.5 with step 0.5
        // gives mag 0, sm -1 and 3 digits, printing "2.5"; 1500 with step 500 gives 4 digits,
        // printing "1500". Zero, or a non-finite value or step, keeps 4 digits.
        digits = static_cast<int>(std::clamp(std::max(mag - sm + 2, mag + 1), 1.0, 15.0));
    }
    // to_chars writes as "%.*g" does in the C locale, whatever locale the
    // process runs in.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    return std::string(buf, r.ptr);
}

// None counts as open; Point counts as closed, though marker_ink treats it apart.
bool marker_is_closed(Marker m) {
    switch (m) {
        case Marker::Cross:
        case Marker::Plus:
        case Marker::Star:
        case Marker::None:
            return false;
        default:
            return true;
    }
}

void add_marker_path(cairo_t* cr, Marker m, double cx, double cy, double size) {
    // size is the full width, so r is half of it; a point's dot has radius size / 6 but at least
    // one pixel.
    const double r = size / 2;
    switch (m) {
        case Marker::None:
            return;
        case Marker::Point: {
            const double rd = std::max(size / 6, 1.0);
            // A new subpath keeps the circle from being joined by a line to an earlier current
            // point.
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, rd, 0, 2 * kPi);
            cairo_close_path(cr);
            return;
        }
        case Marker::Circle:
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
            cairo_close_path(cr);
            return;
        case Marker::Plus:
        case Marker::Star:
            cairo_move_to(cr, cx - r, cy);
            cairo_line_to(cr, cx + r, cy);
            cairo_move_to(cr, cx, cy - r);
            cairo_line_to(cr, cx, cy + r);
            if (m == Marker::Plus) return;
            // A star is the plus with the cross added.
            [[fallthrough]];
        case Marker::Cross: {
            // Diagonals of r / sqrt 2 put the cross's tips on the circle of radius r.
            const double d = r * 0.7071067811865476;
            cairo_move_to(cr, cx - d, cy - d);
            cairo_line_to(cr, cx + d, cy + d);
            cairo_move_to(cr, cx - d, cy + d);
            cairo_line_to(cr, cx + d, cy - d);
            return;
        }
        default: {
            const Outline& o = outline_of(m);
            // Polygon outlines scale by r, so the square's corners at 0.8 give it a side of 1.6 r.
            cairo_move_to(cr, cx + r * o.v[0].x, cy + r * o.v[0].y);
            for (int i = 1; i < o.n; ++i) cairo_line_to(cr, cx + r * o.v[i].x, cy + r * o.v[i].y);
            cairo_close_path(cr);
        }
    }
}

void paint_scene(cairo_t* cr, const Scene& scene, const PaintPass& pass) {
    // A markers-only pass without a sink has nothing to paint.
    if (pass.markers_only && !pass.markers) return;
    const bool draw = !pass.markers_only;
    if (draw) {
        cairo_save(cr);
        // The page origin moves to the scene's left and top, so the background rectangle at those
        // coordinates covers the page; in a markers-only pass no translation is applied here.
        cairo_translate(cr, -scene.left, -scene.top);
        if (scene.background) {
            set_rgb(cr, *scene.background);
            cairo_rectangle(cr, scene.left, scene.top, scene.width, scene.height);
            cairo_fill(cr);
        }
    }
    for (const AxesItem& a : scene.axes) {
        // Axes whose box lacks a positive width and height, NaN included, are skipped entirely.
        if (!(a.box.width > 0) || !(a.box.height > 0)) continue;
        const AxesTransform t(a.box, a.limits);
        if (draw && a.visible && a.background) {
            set_rgb(cr, *a.background);
            cairo_rectangle(cr, a.box.left, a.box.top, a.box.width, a.box.height);
            cairo_fill(cr);
        }
        if (draw && a.visible) paint_frame(cr, t, a);
        paint_items(cr, t, a, pass);
        if (!draw) continue;
        if (a.visible) paint_tick_labels(cr, t, a);
        const Caption& ti = a.title;
        // The title's bottom sits 0.4 of its font size above the box.
        paint_text_at(cr, ti.lines, a.box.left + a.box.width / 2, a.box.top - 0.4 * ti.font_size * kPixelsPerPoint,
                      {ti.font_size, ti.bold, HAlign::Center, VAlign::Bottom, 0, ti.color});
    }
    if (draw) cairo_restore(cr);
}

}  // namespace rt::render

// Fontconfig, under Cairo's (and Qt's) text, keeps a few pattern strings it
// never frees; leak checks of sanitizer runs leave that library out. The
// hook lives here because every program that draws text links this file.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
