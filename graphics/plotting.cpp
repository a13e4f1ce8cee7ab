/*
 * Carries out the plotting commands on the current or a given axes: lines, points, text, patches,
 * titles and labels, hold, axis limits, arrow fields, filled contours and deletion. Most commands
 * check or parse their input first, clear axes that are not held through new_plot, make objects
 * through the store and apply the property list with set. They then report a change of the axes,
 * usually "Children", to the listeners. Single points become compact lines through create_point;
 * PointPlotter works out a shared look once and, on held axes, makes many points in one
 * create_points call.
 */
#include "graphics/plotting.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "graphics/axis_limits.hpp"
#include "graphics/figures.hpp"
#include "graphics/objects.hpp"
#include "graphics/plot_format.hpp"
#include "graphics/properties.hpp"
#include "runtime/error.hpp"

namespace rt {

namespace {

GraphicsStore& G() { return graphics(); }
// Mutable access saves the axes first in an open transaction; every caller here reports the change
// with notify_changed afterwards.
AxesObject& ax_mut(Handle a) { return G().mutable_as<AxesObject>(a); }

const double nan = std::numeric_limits<double>::quiet_NaN();

bool vector_like(const Matrix& m) { return m.rows() == 1 || m.cols() == 1; }

// Copies the values in the matrix's storage order.
std::vector<double> flat(const Matrix& m) { return std::vector<double>(m.data(), m.data() + m.size()); }

// The title is held by the axes rather than listed among its children, so destroy_children leaves
// it and it is deleted here.
void delete_title(Handle a) {
    const AxesObject& ax = G().axes(a);
    if (ax.title != 0) G().destroy(ax.title);
}

void delete_labels(Handle a) {
    // The x and y labels are held the same way, so each is deleted on its own.
    delete_title(a);
    const AxesObject& ax = G().axes(a);
    if (ax.xlabel != 0) G().destroy(ax.xlabel);
    if (G().axes(a).ylabel != 0) G().destroy(G().axes(a).ylabel);
}

// What a new plot does to axes that are not held: a fresh picture, with hold
// and scaling back to their defaults.
void new_plot(Handle a) {
    // Held axes keep their children, labels, limit modes and "axis equal".
    if (G().axes(a).hold) return;
    G().destroy_children(a);
    delete_labels(a);
    AxesObject& ax = ax_mut(a);
    ax.xlim_mode = ax.ylim_mode = LimitMode::Auto;
    ax.equal = false;
}

// create makes the line the axes' last child and tells the listeners it exists; the caller fills
// in its data and reports "Children" once afterwards.
LineObject& new_line(Handle a) { return static_cast<LineObject&>(G().create(ObjectType::Line, a)); }

void apply_spec(LineLook& l, const PlotSpec& s) {
    // Colour and marker change only when the spec names them, but the line style is always set: an
    // empty spec gives Solid, a marker alone gives None.
    if (s.color) l.color = *s.color;
    if (s.marker) l.marker = *s.marker;
    l.line_style = effective_line_style(s);
}

// Pairs of data vectors for plot and line, one pair per line to draw.
std::vector<std::pair<std::vector<double>, std::vector<double>>> split_columns(const Matrix& x, const Matrix& y) {
    // The cases, in order: both empty gives one empty line; two vectors of one length give one
    // line; a scalar and a vector give one-point lines; a vector and a matrix give one line per
    // column or row; two matrices of one size give one line per column.
    std::vector<std::pair<std::vector<double>, std::vector<double>>> out;
    auto refuse = [] { throw Error("Vectors must be the same lengths."); };
    auto col = [](const Matrix& m, Index j) {
        return std::vector<double>(m.col(j).data(), m.col(j).data() + m.rows());
    };
    auto rowv = [](const Matrix& m, Index i) {
        std::vector<double> v(static_cast<std::size_t>(m.cols()));
        for (Index j = 0; j < m.cols(); ++j) v[static_cast<std::size_t>(j)] = m(i, j);
        return v;
    };
    if (x.size() == 0 && y.size() == 0) {
        out.emplace_back();
        return out;
    }
    if (x.size() == 0 || y.size() == 0) refuse();
    bool xv = vector_like(x), yv = vector_like(y);
    if (xv && yv) {
        if (x.size() == y.size()) {
            out.emplace_back(flat(x), flat(y));
        } else if (x.size() == 1 || y.size() == 1) {  // a scalar against a vector: one point each
            // For x = 5 and y = [1 2 3] this makes three lines: (5,1), (5,2) and (5,3). Two
            // scalars have equal sizes and take the branch above, as one line of one point.
            const Matrix& v = x.size() == 1 ? y : x;
            for (Index i = 0; i < v.size(); ++i) {
                double xi = x.size() == 1 ? x(0, 0) : x.data()[i];
                double yi = y.size() == 1 ? y(0, 0) : y.data()[i];
                out.push_back({{xi}, {yi}});
            }
        } else {
            refuse();
        }
    } else if (xv || yv) {
        const Matrix& v = xv ? x : y;
        const Matrix& m = xv ? y : x;
        std::vector<double> vf = flat(v);
        // Columns are tried first: a vector of 3 against a 3x2 matrix gives two lines from its
        // columns, against a 2x3 matrix two lines from its rows, and against a 3x3 matrix three
        // lines from its columns.
        if (m.rows() == v.size()) {
            for (Index j = 0; j < m.cols(); ++j) out.emplace_back(vf, col(m, j));
        } else if (m.cols() == v.size()) {
            for (Index i = 0; i < m.rows(); ++i) out.emplace_back(vf, rowv(m, i));
        } else {
            refuse();
        }
        // The vector was put first in each pair; when it was y, swapping puts x first again.
        if (!xv)
            for (auto& p : out) std::swap(p.first, p.second);
    } else {
        // Two matrices must match exactly: a 2x3 against a 3x2 is refused.
        if (x.rows() != y.rows() || x.cols() != y.cols()) refuse();
        for (Index j = 0; j < x.cols(); ++j) out.emplace_back(col(x, j), col(y, j));
    }
    return out;
}

Handles draw_lines(Handle a, const Matrix& x, const Matrix& y, const PlotSpec* spec, const PropertyList& props) {
    // All lines are made before any property is applied, and the axes report "Children" once for
    // all of them.
    auto pairs = split_columns(x, y);
    Handles out;
    out.reserve(pairs.size());
    for (auto& [xs, ys] : pairs) {
        LineObject& l = new_line(a);
        l.x = std::move(xs);
        l.y = std::move(ys);
        // line() passes no spec, so its lines keep LineLook's defaults: colour (0, 0, 1), solid,
        // no marker.
        if (spec) apply_spec(l, *spec);
        out.push_back(l.handle);
    }
    for (Handle h : out) set(h, props);
    G().notify_changed(a, "Children");
    return out;
}

// With as_child false the text belongs to the axes but is not listed in its Children; the title
// and labels use this.
Handle new_text(Handle a, double x, double y, std::string_view s, bool as_child = true) {
    auto& t = static_cast<TextObject&>(G().create(ObjectType::Text, a, as_child));
    t.x = x;
    t.y = y;
    t.lines = {std::string(s)};
    return t.handle;
}

// A title or axis label: a text object held by the axes, not one of its children.
Handle label(Handle AxesObject::*slot, std::string_view s, HAlign h, VAlign v, double rotation,
             const PropertyList& props) {
    Handle a = gca();
    // An existing text in the slot is deleted first, so each slot holds at most one text.
    if (G().axes(a).*slot != 0) G().destroy(G().axes(a).*slot);
    Handle t = new_text(a, 0, 0, s, false);
    ax_mut(a).*slot = t;
    auto& txt = G().mutable_as<TextObject>(t);
    txt.halign = h;
    txt.valign = v;
    txt.rotation = rotation;
    txt.font_size = 10;
    set(t, props);
    // Properties are applied after alignment, rotation and font size, so the caller's list can
    // override them; every slot is reported as a change of "Title".
    G().notify_changed(a, "Title");
    return t;
}

void check_same_size(const Matrix& a, const Matrix& b, const char* what) {
    if (a.rows() != b.rows() || a.cols() != b.cols()) throw Error(std::string(what));
}

bool same_size(const Matrix& a, const Matrix& b) { return a.rows() == b.rows() && a.cols() == b.cols(); }

// A vector x with one value per column of a field and a vector y with one
// per row stand for the grid they span; full grids are taken as they are.
std::pair<Matrix, Matrix> grid_for(const Matrix& x, const Matrix& y, const Matrix& field) {
    // Only when x has one value per column and y one per row: for x = [1 2 3], y = [10; 20] and a
    // 2x3 field, X becomes [1 2 3; 1 2 3] and Y [10 10 10; 20 20 20]. Anything else passes through
    // to the callers' size checks.
    if ((!same_size(x, field) || !same_size(y, field)) && vector_like(x) && vector_like(y) &&
        x.size() == field.cols() && y.size() == field.rows()) {
        Matrix X(field.rows(), field.cols()), Y(field.rows(), field.cols());
        for (Index i = 0; i < field.rows(); ++i)
            for (Index j = 0; j < field.cols(); ++j) X(i, j) = x.data()[j], Y(i, j) = y.data()[i];
        return {X, Y};
    }
    return {x, y};
}

}  // namespace

Handles plot(const Matrix& x, const Matrix& y, std::string_view spec, const PropertyList& props) {
    return plot(gca(), x, y, spec, props);
}

Handles plot(Handle axes_handle, const Matrix& x, const Matrix& y, std::string_view spec, const PropertyList& props) {
    PlotSpec s = parse_plot_spec(spec);  // refuse a bad plot specification before clearing anything
    // Throws for a handle that is not an axes, again before new_plot clears anything.
    G().axes(axes_handle);
    new_plot(axes_handle);
    return draw_lines(axes_handle, x, y, &s, props);
}

Handles plot(const Matrix& y, std::string_view spec, const PropertyList& props) {
    // A vector y is drawn against 1..n as one column; a matrix y against 1..rows, one line per
    // column. A 1x4 y gives x = [1;2;3;4]; an empty y gives n = 0 and one empty line.
    Index n = vector_like(y) ? y.size() : y.rows();
    Matrix x(n, 1);
    for (Index i = 0; i < n; ++i) x(i, 0) = static_cast<double>(i + 1);
    Matrix values = vector_like(y) ? Matrix(y.reshaped(y.size(), 1)) : y;
    return plot(gca(), x, values, spec, props);
}

Handle plot(double x, double y, std::string_view spec, const PropertyList& props) {
    PlotSpec s = parse_plot_spec(spec);
    Handle a = gca();
    new_plot(a);
    LineLook look;
    apply_spec(look, s);
    // The point is kept as a compact line with the look from the spec; props are applied to it
    // afterwards.
    Handle h = G().create_point(a, x, y, look);
    set(h, props);
    G().notify_changed(a, "Children");
    return h;
}

PointPlotter::PointPlotter(std::string_view spec, const PropertyList& props) : spec_(spec), props_(props) {}

void PointPlotter::prepare() {
    // The look and look_only_ are worked out once per plotter, on the first point.
    if (ready_) return;
    // As rt::plot, a bad line format throws before anything is drawn.
    apply_spec(look_, parse_plot_spec(spec_));
    // look_only_ stays true only when every property is one apply_look_property takes into look_;
    // only then are points made straight from the shared look.
    look_only_ = true;
    try {
        for (const auto& [name, value] : props_)
            if (!apply_look_property(look_, name, value)) look_only_ = false;
    } catch (const Error&) {
        look_only_ = false;  // rt::plot reports it, after drawing the line
    }
    ready_ = true;
}

void PointPlotter::plot_pairs(const double* xy, std::size_t count) {
    if (count == 0) return;
    prepare();
    const Handle a = gca();
    // Axes that are not held start afresh at every point: only the last stays.
    if (!look_only_ || !G().axes(a).hold) {
        // This path also serves property lists that are not only about the look: each point then
        // goes through rt::plot with the original spec and properties.
        for (std::size_t k = 0; k < count; ++k) plot(xy[2 * k], xy[2 * k + 1]);
        return;
    }
    // Held axes with a look-only list: all points become compact lines in one call, with one
    // "Children" report.
    G().create_points(a, xy, count, look_);
    G().notify_changed(a, "Children");
}

Handle PointPlotter::plot(double x, double y) {
    prepare();
    // Otherwise this repeats rt::plot for one point, with the look prepared once instead of
    // parsing spec and properties again.
    if (!look_only_) return rt::plot(x, y, spec_, props_);
    const Handle a = gca();
    new_plot(a);
    const Handle h = G().create_point(a, x, y, look_);
    G().notify_changed(a, "Children");
    return h;
}

// Room in the current axes' child list for count more points, so plot_pairs does not grow it step
// by step.
void PointPlotter::reserve(std::size_t count) { G().reserve_children(gca(), count); }

Handles line(const Matrix& x, const Matrix& y, const PropertyList& props) {
    return draw_lines(gca(), x, y, nullptr, props);
}

Handle text(double x, double y, std::string_view string, const PropertyList& props) {
    Handle a = gca();
    // Unlike a title, this text is a child of the axes, and the axes are not cleared even when not
    // held.
    Handle t = new_text(a, x, y, string);
    set(t, props);
    G().notify_changed(a, "Children");
    return t;
}

Handle patch(const Matrix& x, const Matrix& y, const Color& face, const PropertyList& props) {
    // Sizes are checked before the patch is made, so a mismatch leaves the axes unchanged.
    check_same_size(x, y, "Vectors must be the same lengths.");
    Handle a = gca();
    auto& p = static_cast<PatchObject&>(G().create(ObjectType::Patch, a));
    // Vectors become one column, so a row or column vector is one face; a matrix gives one face
    // per column, e.g. 3x2 inputs give two triangles.
    Matrix xs = vector_like(x) ? Matrix(x.reshaped(x.size(), 1)) : x;
    Matrix ys = vector_like(y) ? Matrix(y.reshaped(y.size(), 1)) : y;
    for (Index j = 0; j < xs.cols(); ++j) {
        PatchObject::Face f;
        f.x.assign(xs.col(j).data(), xs.col(j).data() + xs.rows());
        f.y.assign(ys.col(j).data(), ys.col(j).data() + ys.rows());
        p.faces.push_back(std::move(f));
    }
    // The face colour is set before props, so props may override it; the edge keeps the default
    // black.
    p.face_color = ColorSpec::of(face);
    Handle h = p.handle;
    set(h, props);
    G().notify_changed(a, "Children");
    return h;
}

Handle title(std::string_view s, const PropertyList& props) {
    return label(&AxesObject::title, s, HAlign::Center, VAlign::Bottom, 0, props);
}
Handle xlabel(std::string_view s, const PropertyList& props) {
    return label(&AxesObject::xlabel, s, HAlign::Center, VAlign::Cap, 0, props);
}
Handle ylabel(std::string_view s, const PropertyList& props) {
    return label(&AxesObject::ylabel, s, HAlign::Center, VAlign::Bottom, 90, props);
}

void cla() { cla(gca()); }

void cla(Handle a) {
    // Throws for a handle that is not an axes. Unlike new_plot, the x and y labels, hold, limit
    // modes and "axis equal" stay as they are.
    G().axes(a);
    G().destroy_children(a);
    delete_title(a);
}

void hold(bool on) { hold(gca(), on); }

void hold(std::string_view on_off) {
    std::string s(on_off);
    // Either case is accepted, "ON" as well as "on".
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s == "on")
        hold(true);
    else if (s == "off")
        hold(false);
    else
        throw Error("Unknown hold option \"" + std::string(on_off) + "\".");
}

void hold(Handle a, bool on) {
    ax_mut(a).hold = on;
    G().notify_changed(a, "NextPlot");
}

// A handle of 0 stands for the current axes.
bool ishold(Handle a) { return G().axes(a == 0 ? gca() : a).hold; }

Matrix axis() { return axis(gca()); }

Matrix axis(Handle a) {
    // Returned as a 1x4 row [xmin xmax ymin ymax].
    Limits l = current_limits(a);
    Matrix m(1, 4);
    m << l.xmin, l.xmax, l.ymin, l.ymax;
    return m;
}

void axis(std::string_view mode) { axis(gca(), mode); }

void axis(Handle a, std::string_view mode) {
    std::string s(mode);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    AxesObject& ax = ax_mut(a);
    if (s == "auto") {
        ax.xlim_mode = ax.ylim_mode = LimitMode::Auto;
    } else if (s == "equal") {
        ax.equal = true;
    } else if (s == "normal") {
        ax.equal = false;
    } else if (s == "manual") {
        // Copies the limits now in effect into xlim and ylim, which are used from here on because
        // both modes become Manual.
        Limits l = current_limits(a);
        ax.xlim[0] = l.xmin, ax.xlim[1] = l.xmax, ax.ylim[0] = l.ymin, ax.ylim[1] = l.ymax;
        ax.xlim_mode = ax.ylim_mode = LimitMode::Manual;
    } else if (s == "tight") {
        // Without data bounds nothing changes, though "XLim" is still reported.
        if (auto b = data_bounds(a)) {
            auto widen = [](double& lo, double& hi) {
                // A range of no width, such as one point at x = 2, becomes [1 3].
                if (!(hi > lo)) lo -= 1, hi += 1;
            };
            Limits l = *b;
            widen(l.xmin, l.xmax);
            widen(l.ymin, l.ymax);
            ax.xlim[0] = l.xmin, ax.xlim[1] = l.xmax, ax.ylim[0] = l.ymin, ax.ylim[1] = l.ymax;
            ax.xlim_mode = ax.ylim_mode = LimitMode::Manual;
        }
    } else {
        throw Error("Unknown axis option \"" + std::string(mode) + "\".");
    }
    // Every mode, "equal" and "normal" included, is reported as a change of "XLim".
    G().notify_changed(a, "XLim");
}

void axis(const Matrix& limits) { axis(gca(), limits); }

void axis(Handle a, const Matrix& limits) {
    if (limits.size() != 4) throw Error("Vector must have 4 elements.");
    const double* d = limits.data();
    for (int i = 0; i < 4; ++i)
        if (std::isnan(d[i])) throw Error("Axis limits must be numbers.");
    // Limits must rise strictly: [0 10 -1 1] is taken, [1 1 0 2] refused.
    if (!(d[0] < d[1]) || !(d[2] < d[3])) throw Error("Axis limits must increase.");
    AxesObject& ax = ax_mut(a);
    ax.xlim[0] = d[0], ax.xlim[1] = d[1], ax.ylim[0] = d[2], ax.ylim[1] = d[3];
    ax.xlim_mode = ax.ylim_mode = LimitMode::Manual;
    G().notify_changed(a, "XLim");
}

Handles quiver(const Matrix& x, const Matrix& y, const Matrix& U, const Matrix& V, const PropertyList& props) {
    // Named references, not a structured binding: the lambda below uses them.
    const auto grid = grid_for(x, y, U);
    const Matrix& X = grid.first;
    const Matrix& Y = grid.second;
    const char* msg = "X, Y, U and V must be the same size.";
    // All four must match the grid's size once grid_for has expanded vector x and y.
    check_same_size(X, Y, msg);
    check_same_size(X, U, msg);
    check_same_size(X, V, msg);
    Handle a = gca();
    new_plot(a);
    const Index n = X.size();
    // Scale so the longest arrow is 0.9 of the grid spacing: the shortest
    // distance between neighbouring nodes (along a column or a row of the
    // grid), which for a regular grid is its smaller step, whichever way the
    // grid's matrices are laid out.
    double spacing = std::numeric_limits<double>::infinity();
    // The index at = j * rows + i steps down a column by 1 and across a row by rows, so each call
    // compares two neighbouring nodes; coincident nodes (d = 0) are skipped.
    auto neighbour = [&](Index a, Index b) {
        double d = std::hypot(X.data()[b] - X.data()[a], Y.data()[b] - Y.data()[a]);
        if (d > 0 && d < spacing) spacing = d;  // NaN never compares
    };
    for (Index j = 0; j < X.cols(); ++j)
        for (Index i = 0; i < X.rows(); ++i) {
            const Index at = j * X.rows() + i;
            if (i + 1 < X.rows()) neighbour(at, at + 1);
            if (j + 1 < X.cols()) neighbour(at, at + X.rows());
        }
    // With one node, or all nodes at one place, spacing stays infinite, maxlen stays 0 and scale
    // is 0.9, so arrows are drawn at 0.9 of their data length.
    double maxlen = 0;
    if (std::isfinite(spacing))
        for (Index i = 0; i < n; ++i) {
            double len = std::hypot(U.data()[i], V.data()[i]) / spacing;
            if (len > maxlen && std::isfinite(len)) maxlen = len;  // NaN never compares greater
        }
    // For spacing 1 and a longest vector of length 2, maxlen is 2 and scale 0.45, so that arrow is
    // drawn 0.9 long.
    double scale = maxlen > 0 ? 0.9 / maxlen : 0.9;
    const double alpha = 1.0 / 3.0, beta = 1.0 / 3.0;  // head length and half-width, per arrow length

    LineObject& shafts = new_line(a);
    // The reference to shafts stays valid across this create because the store grows without
    // moving the objects it holds.
    LineObject& heads = new_line(a);
    shafts.x.reserve(static_cast<std::size_t>(3 * n));
    shafts.y.reserve(static_cast<std::size_t>(3 * n));
    heads.x.reserve(static_cast<std::size_t>(4 * n));
    heads.y.reserve(static_cast<std::size_t>(4 * n));
    for (Index i = 0; i < n; ++i) {
        const double px = X.data()[i], py = Y.data()[i];
        const double u = U.data()[i] * scale, v = V.data()[i] * scale;
        // Each arrow adds start, tip and NaN to the shafts, and barb, tip, barb and NaN to the
        // heads, so every arrow is a separate piece of the two lines.
        shafts.x.insert(shafts.x.end(), {px, px + u, nan});
        shafts.y.insert(shafts.y.end(), {py, py + v, nan});
        // For u = 3, v = 0 at the origin the tip is (3, 0) and the barbs are (2, 1/3) and (2,
        // -1/3): a third of the arrow back, a ninth of its length to either side.
        heads.x.insert(heads.x.end(), {px + u - alpha * (u + beta * v), px + u, px + u - alpha * (u - beta * v), nan});
        heads.y.insert(heads.y.end(), {py + v - alpha * (v - beta * u), py + v, py + v - alpha * (v + beta * u), nan});
    }
    Handles out{shafts.handle, heads.handle};
    for (Handle h : out) set(h, props);
    G().notify_changed(a, "Children");
    return out;
}

std::vector<double> contour_levels(double lo, double hi) {
    // A field of one value gives the single level lo; otherwise ten lower band edges, lo included
    // and hi left out: lo 0 and hi 1 give 0, 0.1, ..., 0.9.
    if (!(hi > lo)) return {lo};
    const int bands = 10;
    std::vector<double> out;
    for (int k = 0; k < bands; ++k) out.push_back(lo + (hi - lo) * k / bands);
    return out;
}

Color contour_color(std::size_t level, std::size_t count) {
    // A fixed map from deep blue through green to yellow.
    static const Color anchors[] = {{0.2422, 0.1504, 0.6603}, {0.2810, 0.3228, 0.9579}, {0.1786, 0.5289, 0.9682},
                                    {0.0689, 0.6948, 0.8394}, {0.2161, 0.7843, 0.5923}, {0.6720, 0.7793, 0.2227},
                                    {0.9970, 0.7659, 0.2199}, {0.9769, 0.9839, 0.0805}};
    const std::size_t n = std::size(anchors);
    if (count <= 1) return anchors[0];
    // The level's share of the range is spread over the seven steps between anchors: with count
    // 10, level 3 gives t = 7/3, a third of the way from anchor 2 to anchor 3; level 9 gives t =
    // 7, i is held at 6 and f = 1 gives the last anchor.
    double t =
        static_cast<double>(std::min(level, count - 1)) / static_cast<double>(count - 1) * static_cast<double>(n - 1);
    std::size_t i = std::min(static_cast<std::size_t>(t), n - 2);
    double f = t - static_cast<double>(i);
    const Color& a = anchors[i];
    const Color& b = anchors[i + 1];
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
}

Handles contourf(const Matrix& x, const Matrix& y, const Matrix& Z) {
    const auto [X, Y] = grid_for(x, y, Z);
    const char* msg = "X, Y and Z must be the same size.";
    check_same_size(X, Y, msg);
    check_same_size(X, Z, msg);
    Handle a = gca();
    new_plot(a);
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    // The range covers finite values only; NaN and infinite entries leave lo and hi alone.
    for (Index i = 0; i < Z.size(); ++i)
        if (std::isfinite(Z.data()[i])) lo = std::min(lo, Z.data()[i]), hi = std::max(hi, Z.data()[i]);
    Handles out;
    // With no finite value, or fewer than two rows or columns, no patch is made, but the axes have
    // already been cleared and are reported.
    if (lo > hi || X.rows() < 2 || X.cols() < 2) {
        G().notify_changed(a, "Children");
        return out;
    }
    std::vector<double> levels = contour_levels(lo, hi);

    struct P {
        double x, y, z;
    };
    // The part of a triangle where z >= level, clipped against the linear field.
    auto clip = [](const P* tri, double level, PatchObject::Face& face) {
        // Walks the triangle's edges, keeping corners at or above the level and adding the point
        // where an edge crosses it: for p.z = 0, q.z = 2 and level 1, t = 0.5, the edge's
        // midpoint.
        for (int k = 0; k < 3; ++k) {
            const P& p = tri[k];
            const P& q = tri[(k + 1) % 3];
            bool pin = p.z >= level, qin = q.z >= level;
            if (pin) face.x.push_back(p.x), face.y.push_back(p.y);
            if (pin != qin) {
                double t = (level - p.z) / (q.z - p.z);
                face.x.push_back(p.x + t * (q.x - p.x));
                face.y.push_back(p.y + t * (q.y - p.y));
            }
        }
    };
    // One patch per level, each holding the whole region where z >= level; later patches are later
    // children and so are drawn over earlier ones, leaving each band in its own colour.
    for (std::size_t k = 0; k < levels.size(); ++k) {
        auto& p = static_cast<PatchObject&>(G().create(ObjectType::Patch, a));
        p.face_color = ColorSpec::of(contour_color(k, levels.size()));
        p.edge_color = ColorSpec::none();
        for (Index j = 0; j + 1 < X.cols(); ++j)
            for (Index i = 0; i + 1 < X.rows(); ++i) {
                P c[4] = {{X(i, j), Y(i, j), Z(i, j)},
                          {X(i + 1, j), Y(i + 1, j), Z(i + 1, j)},
                          {X(i + 1, j + 1), Y(i + 1, j + 1), Z(i + 1, j + 1)},
                          {X(i, j + 1), Y(i, j + 1), Z(i, j + 1)}};
                bool ok = true;
                // A cell with any non-finite corner is left out of every level.
                for (const P& q : c) ok = ok && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
                if (!ok) continue;
                // Each cell is split along the diagonal from corner 0 to corner 2, and the field
                // is taken as linear on each triangle.
                P t1[3] = {c[0], c[1], c[2]}, t2[3] = {c[0], c[2], c[3]};
                for (const P* t : {t1, t2}) {
                    PatchObject::Face f;
                    clip(t, levels[k], f);
                    // A triangle wholly below the level yields fewer than three points and is
                    // dropped.
                    if (f.x.size() >= 3) p.faces.push_back(std::move(f));
                }
            }
        out.push_back(p.handle);
    }
    G().notify_changed(a, "Children");
    return out;
}

void delete_object(Handle h) {
    // An invalid handle is refused with this message before the store is called.
    if (!G().valid(h)) throw Error("Invalid or deleted object.");
    G().destroy(h);
}

void delete_objects(const Handles& hs) {
    // Every handle is checked before anything is deleted, so one invalid handle leaves all of them
    // in place.
    for (Handle h : hs)
        if (!G().valid(h)) throw Error("Invalid or deleted object.");
    G().destroy(hs);
}

}  // namespace rt
