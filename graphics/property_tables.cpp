// The property tables: which properties each kind of object has, under which
// canonical names, how each reads and sets what its object keeps, and the
// initial values of those kept only to read back what was set.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "graphics/axis_limits.hpp"
#include "graphics/figures.hpp"
#include "graphics/objects.hpp"
#include "graphics/plot_format.hpp"
#include "graphics/properties.hpp"
#include "graphics/property_values.hpp"
#include "runtime/error.hpp"

namespace rt {

namespace {

using namespace property_values;

GraphicsStore& G() { return graphics(); }

struct Prop {
    std::string name;  // canonical
    std::function<Value(Handle)> get;
    std::function<void(Handle, const Value&)> set;  // empty: read-only
};

using Table = std::map<std::string, Prop>;  // by lower-case name

// Keys are the lower-case names, so every lookup is case-insensitive. Adding under a key that is
// already present replaces the earlier entry, which is why an alias needs a name that differs in
// more than case.
void add(Table& t, Prop p) {
    std::string key = lower(p.name);
    t[key] = std::move(p);
}

template <class T>
T& M(Handle h) {
    return G().mutable_as<T>(h);
}
template <class T>
const T& C(Handle h) {
    return G().as<T>(h);
}

// A property kept in one field of an object: to_value(field) reads it,
// from(value, name) checks and converts what is set. name is the canonical
// name, also the one a bad value is reported under.
template <class T, class F, class ToValue, class FromValue>
Prop field_prop(std::string name, F T::*field, ToValue to_value, FromValue from) {
    // The getter reads the field through the read-only view and converts it. The setter also
    // captures the canonical name so that errors report it. In C++17 the right side of an
    // assignment is evaluated first, so a value that `from` rejects throws before the field is
    // written, and the field keeps its old value.
    return {name, [field, to_value](Handle h) { return to_value(C<T>(h).*field); },
            [name, field, from](Handle h, const Value& v) { M<T>(h).*field = from(v, name); }};
}

template <class T>
Prop text_prop(std::string name, std::string T::*field) {
    return field_prop(std::move(name), field, text_value, as_text);
}

// A text stored in lower case that must be one of the words allowed.
template <class T>
Prop word_prop(std::string name, std::string T::*field, std::vector<std::string> allowed) {
    // The word is lower-cased before it is checked, so "Bold" is accepted and stored as "bold",
    // and it reads back in lower case.
    return field_prop(std::move(name), field, text_value, [allowed](const Value& v, std::string_view prop) {
        std::string s = lower(as_text(v, prop));
        if (std::find(allowed.begin(), allowed.end(), s) == allowed.end()) bad_value(prop);
        return s;
    });
}

template <class T>
Prop number_prop(std::string name, double T::*field) {
    return field_prop(std::move(name), field, number_value, as_number);
}

template <class T>
Prop size_prop(std::string name, double T::*field) {
    return field_prop(std::move(name), field, number_value, as_size);
}

template <class T>
Prop on_off_prop(std::string name, bool T::*field) {
    return field_prop(std::move(name), field, on_off, as_on_off);
}

template <class T>
Prop color_prop(std::string name, Color T::*field) {
    return field_prop(std::move(name), field, color_value, as_color);
}

// A colour that may also be "none" or "auto".
template <class T>
Prop colorspec_prop(std::string name, ColorSpec T::*field) {
    // The same `true` flag is passed to `as_colorspec` for the marker colours in `look_props` and
    // `look_setters`, so every colourspec property converts alike.
    return field_prop(std::move(name), field, colorspec_value,
                      [](const Value& v, std::string_view prop) { return as_colorspec(v, prop, true); });
}

template <class T, class E, std::size_t N>
Prop enum_prop(std::string name, E T::*field, const EnumName<E> (&names)[N]) {
    // The lambdas capture a pointer to the name array, not a copy. The array must therefore
    // outlive the tables, which `table_for` keeps for the rest of the program.
    const EnumName<E>(*table)[N] = &names;
    return field_prop(
        std::move(name), field, [table](E e) { return enum_value(e, *table); },
        [table](const Value& v, std::string_view prop) { return as_enum(v, prop, *table); });
}

// "Position" in the object's own "Units"; kept in pixels.
template <class T>
Prop position_prop() {
    // `Position` is converted with the `Units` in force at that moment. When a `PropertyList` sets
    // both, their order matters: units first, then a position in those units.
    return {"Position", [](Handle h) { return rect_value(h, C<T>(h).position, C<T>(h).units); },
            [](Handle h, const Value& v) { M<T>(h).position = rect_from(h, v, C<T>(h).units, "Position"); }};
}

// Properties that read back what was set and change nothing else.
void add_extra(Table& t, const std::string& name, Value initial) {
    // The initial value is captured by copy and returned until something is set. Entries are
    // matched by canonical name, so a property set as "tag"-style lower case still finds the same
    // slot.
    add(t, {name,
            [name, initial](Handle h) {
                // An object with no extras reads the initial value without creating them.
                if (!G().has_extras(h)) return initial;
                const auto& ex = G().object(h).extras;
                if (ex)
                    for (const auto& [n, v] : ex->other)
                        if (n == name) return v;
                return initial;
            },
            [name](Handle h, const Value& v) {
                // The extras are created on the first set. An existing entry is overwritten in
                // place, so each name appears at most once, and a new name is appended.
                auto& ex = G().mutable_object(h).ensure_extras().other;
                for (auto& [n, old] : ex)
                    if (n == name) {
                        old = v;
                        return;
                    }
                ex.emplace_back(name, v);
            }});
}

// Every table starts with these entries. `Type`, `Parent` and `Children` have no setter and are
// read-only.
void add_common(Table& t) {
    add(t, {"Type", [](Handle h) { return Value(type_name(G().type(h))); }, {}});
    add(t, {"Parent", [](Handle h) { return Value(G().parent(h)); }, {}});
    add(t, {"Children",
            [](Handle h) {
                const auto& c = G().children(h);
                // No children gives a 0 x 0 matrix, otherwise an n x 1 column. Indices run
                // backwards, so children kept as [a b c] read as the column c; b; a.
                Matrix m(static_cast<Index>(c.size()), c.empty() ? 0 : 1);
                for (std::size_t i = 0; i < c.size(); ++i) m(static_cast<Index>(i), 0) = c[c.size() - 1 - i];
                return Value(m);
            },
            {}});
    // `Tag` goes through `set_tag`, which is why `set()` below skips its own change notice for
    // `Tag`.
    add(t, {"Tag", [](Handle h) { return Value(G().tag(h)); },
            [](Handle h, const Value& v) { G().set_tag(h, as_text(v, "Tag")); }});
    add(t, {"Visible", [](Handle h) { return on_off(G().visible(h)); },
            [](Handle h, const Value& v) { G().set_visible(h, as_on_off(v, "Visible")); }});
    add(t, {"UserData",
            [](Handle h) {
                // With no extras, or with `user_data` still none, `UserData` reads as an empty 0 x
                // 0 matrix.
                if (!G().has_extras(h)) return Value(Matrix(0, 0));
                const auto& ex = G().object(h).extras;
                return ex && !ex->user_data.is_none() ? ex->user_data : Value(Matrix(0, 0));
            },
            [](Handle h, const Value& v) { G().mutable_object(h).ensure_extras().user_data = v; }});
    add_extra(t, "HandleVisibility", Value("on"));
    add_extra(t, "Interruptible", Value("on"));
    add_extra(t, "BusyAction", Value("queue"));
    add_extra(t, "ButtonDownFcn", Value(""));
    add_extra(t, "CreateFcn", Value(""));
    add_extra(t, "DeleteFcn", Value(""));
    add_extra(t, "HitTest", Value("on"));
    add_extra(t, "Selected", Value("off"));
    add_extra(t, "Clipping", Value("on"));
}

// The root table ignores the handle, because its getters and setters read `G().root()` directly.
Table root_table() {
    Table t;
    add_common(t);
    add(t,
        {"CurrentFigure",
         [](Handle) { return G().root().current_figure == 0 ? Value(Matrix(0, 0)) : Value(G().root().current_figure); },
         [](Handle, const Value& v) { figure(as_number(v, "CurrentFigure")); }});
    add(t, {"ScreenSize",
            [](Handle) {
                const Rect& r = G().root().screen_size;
                Matrix m(1, 4);
                // The order is left, bottom, width, height.
                m << r.left, r.bottom, r.width, r.height;
                return Value(m);
            },
            {}});
    add(t, enum_prop("Units", &RootObject::units, unit_names));
    add(t, color_prop("defaultUicontrolBackgroundColor", &RootObject::default_uicontrol_background));
    // With no callback object (`gcbo()` gives 0), `CallbackObject` reads as empty rather than 0.
    add(t, {"CallbackObject", [](Handle) { return gcbo() == 0 ? Value(Matrix(0, 0)) : Value(gcbo()); }, {}});
    add_extra(t, "ShowHiddenHandles", Value("off"));
    return t;
}

Table figure_table() {
    Table t;
    add_common(t);
    add(t, text_prop("Name", &FigureObject::name));
    add(t, {"Number", [](Handle h) { return Value(G().figure(h).number); }, {}});
    // The property name `FileName` reads and writes the `layout_name` field.
    add(t, text_prop("FileName", &FigureObject::layout_name));
    add(t, color_prop("Color", &FigureObject::color));
    add(t, enum_prop("Units", &FigureObject::units, unit_names));
    add(t, position_prop<FigureObject>());
    add(t, enum_prop("Pointer", &FigureObject::pointer, pointers));
    add(t, {"PointerShapeCData", [](Handle h) { return Value(G().figure(h).pointer_cdata); },
            [](Handle h, const Value& v) {
                // Only a numeric 16 x 16 matrix is accepted. Anything else throws as a bad
                // `PointerShapeCData` and leaves the old data in place.
                if (!v.is_numeric() || v.matrix().rows() != 16 || v.matrix().cols() != 16)
                    bad_value("PointerShapeCData");
                M<FigureObject>(h).pointer_cdata = v.matrix();
            }});
    add(t, {"CurrentAxes",
            [](Handle h) {
                Handle a = G().figure(h).current_axes;
                return a == 0 ? Value(Matrix(0, 0)) : Value(a);
            },
            [](Handle h, const Value& v) {
                Handle a = as_number(v, "CurrentAxes");
                // The new current axes must be an axes object whose figure is this one. An axes
                // from another figure is rejected as a bad value.
                if (G().type(a) != ObjectType::Axes || G().figure_of(a) != h) bad_value("CurrentAxes");
                M<FigureObject>(h).current_axes = a;
            }});
    // The hot spot starts as the 1 x 2 row [1 1].
    add_extra(t, "PointerShapeHotSpot", Value(Matrix(Matrix::Constant(1, 2, 1.0))));
    add_extra(t, "NumberTitle", Value("on"));
    add_extra(t, "MenuBar", Value("figure"));
    add_extra(t, "Resize", Value("on"));
    add_extra(t, "IntegerHandle", Value("on"));
    add_extra(t, "CloseRequestFcn", Value("closereq"));
    add_extra(t, "ResizeFcn", Value(""));
    add_extra(t, "Renderer", Value("painters"));
    add_extra(t, "PaperPositionMode", Value("manual"));
    add_extra(t, "InvertHardcopy", Value("on"));
    return t;
}

Table axes_table() {
    Table t;
    add_common(t);
    add(t, enum_prop("Units", &AxesObject::units, unit_names));
    add(t, position_prop<AxesObject>());
    // Only `hold` is kept. "replacechildren" is accepted but stored as not held, so it reads back
    // as "replace".
    add(t, {"NextPlot", [](Handle h) { return Value(G().axes(h).hold ? "add" : "replace"); },
            [](Handle h, const Value& v) {
                std::string s = lower(as_text(v, "NextPlot"));
                if (s != "add" && s != "replace" && s != "replacechildren") bad_value("NextPlot");
                M<AxesObject>(h).hold = s == "add";
            }});
    // Pass 0 builds the X entries and pass 1 the Y ones. Each lambda captures `axis` and `n` by
    // value, so every entry keeps its own copy.
    for (int axis = 0; axis < 2; ++axis) {
        std::string n = axis == 0 ? "X" : "Y";
        add(t, {n + "Lim",
                [axis](Handle h) {
                    // `XLim`/`YLim` read the limits now in effect from `current_limits`, in auto
                    // or manual mode, not the stored `xlim`/`ylim` arrays.
                    Limits l = current_limits(h);
                    Matrix m(1, 2);
                    if (axis == 0)
                        m << l.xmin, l.xmax;
                    else
                        m << l.ymin, l.ymax;
                    return Value(m);
                },
                [axis, n](Handle h, const Value& v) {
                    auto lim = as_vector(v, n + "Lim");
                    // Exactly two values with lo < hi are required, so [3 3], [5 2] and any NaN
                    // are rejected. A valid set also switches that axis to manual.
                    if (lim.size() != 2 || !(lim[0] < lim[1])) bad_value(n + "Lim");
                    auto& ax = M<AxesObject>(h);
                    double* dst = axis == 0 ? ax.xlim : ax.ylim;
                    dst[0] = lim[0], dst[1] = lim[1];
                    (axis == 0 ? ax.xlim_mode : ax.ylim_mode) = LimitMode::Manual;
                }});
        add(t, {n + "LimMode",
                [axis](Handle h) {
                    const auto& ax = G().axes(h);
                    return Value((axis == 0 ? ax.xlim_mode : ax.ylim_mode) == LimitMode::Auto ? "auto" : "manual");
                },
                [axis, n](Handle h, const Value& v) {
                    std::string s = lower(as_text(v, n + "LimMode"));
                    if (s != "auto" && s != "manual") bad_value(n + "LimMode");
                    auto& ax = M<AxesObject>(h);
                    // Copying the shown limits into the stored ones keeps the view from jumping
                    // when the mode becomes manual. Going back to "auto" leaves the stored values
                    // untouched.
                    if (s == "manual") {  // freeze what is shown
                        Limits l = current_limits(h);
                        if (axis == 0)
                            ax.xlim[0] = l.xmin, ax.xlim[1] = l.xmax;
                        else
                            ax.ylim[0] = l.ymin, ax.ylim[1] = l.ymax;
                    }
                    (axis == 0 ? ax.xlim_mode : ax.ylim_mode) = s == "auto" ? LimitMode::Auto : LimitMode::Manual;
                }});
        // The ticks have no setter. They are always recomputed by `ticks()` from the limits now
        // shown.
        add(t, {n + "Tick",
                [axis](Handle h) {
                    Limits l = current_limits(h);
                    return row(axis == 0 ? ticks(l.xmin, l.xmax) : ticks(l.ymin, l.ymax));
                },
                {}});
    }
    // "manual" maps to the `equal` flag that `axis("equal")` uses, and "auto" clears it.
    add(t, {"DataAspectRatioMode", [](Handle h) { return Value(G().axes(h).equal ? "manual" : "auto"); },
            [](Handle h, const Value& v) {
                std::string s = lower(as_text(v, "DataAspectRatioMode"));
                if (s != "auto" && s != "manual") bad_value("DataAspectRatioMode");
                M<AxesObject>(h).equal = s == "manual";
            }});
    add(t, color_prop("Color", &AxesObject::color));
    add(t, on_off_prop("Box", &AxesObject::box));
    // The title and label handles are read-only. `title`, `xlabel` and `ylabel` replace these
    // objects rather than setting them here.
    add(t, {"Title", [](Handle h) { return Value(G().axes(h).title); }, {}});
    add(t, {"XLabel", [](Handle h) { return Value(G().axes(h).xlabel); }, {}});
    add(t, {"YLabel", [](Handle h) { return Value(G().axes(h).ylabel); }, {}});
    add_extra(t, "FontSize", Value(10));
    add_extra(t, "XGrid", Value("off"));
    add_extra(t, "YGrid", Value("off"));
    return t;
}

void add_xy(Table& t, bool patch) {
    for (int axis = 0; axis < 2; ++axis) {
        std::string n = axis == 0 ? "XData" : "YData";
        if (!patch) {
            // Line data always reads as a row. A set goes through `set_line_x`/`set_line_y` with
            // whatever vector `as_vector` accepts.
            add(t, {n, [axis](Handle h) { return row(axis == 0 ? G().line_x(h) : G().line_y(h)); },
                    [axis, n](Handle h, const Value& v) {
                        if (axis == 0)
                            G().set_line_x(h, as_vector(v, n));
                        else
                            G().set_line_y(h, as_vector(v, n));
                    }});
        } else {
            add(t, {n,
                    [axis](Handle h) {
                        const auto& faces = G().patch(h).faces;
                        // The number of rows is the longest face, and shorter faces are padded
                        // with NaN. Faces of 3 and 5 vertices read as a 5 x 2 matrix whose first
                        // column ends in two NaN.
                        std::size_t rows = 0;
                        for (const auto& f : faces) rows = std::max(rows, f.x.size());
                        Matrix m =
                            Matrix::Constant(static_cast<Index>(rows), static_cast<Index>(faces.size()), std::nan(""));
                        for (std::size_t j = 0; j < faces.size(); ++j) {
                            const auto& d = axis == 0 ? faces[j].x : faces[j].y;
                            for (std::size_t i = 0; i < d.size(); ++i)
                                m(static_cast<Index>(i), static_cast<Index>(j)) = d[i];
                        }
                        return Value(m);
                    },
                    [axis, n](Handle h, const Value& v) {
                        if (!v.is_numeric()) bad_value(n);
                        const Matrix& m = v.matrix();
                        auto& p = M<PatchObject>(h);
                        // A single row is one face, transposed to a column. Otherwise each column
                        // is a face. Resizing `faces` to the column count drops extra faces or
                        // adds new ones, and a set changes only the x or only the y coordinates of
                        // each face.
                        Matrix cols = (m.rows() == 1) ? Matrix(m.transpose()) : m;
                        p.faces.resize(static_cast<std::size_t>(cols.cols()));
                        for (Index j = 0; j < cols.cols(); ++j) {
                            auto& d = axis == 0 ? p.faces[static_cast<std::size_t>(j)].x
                                                : p.faces[static_cast<std::size_t>(j)].y;
                            d.assign(cols.col(j).data(), cols.col(j).data() + cols.rows());
                        }
                    }});
        }
    }
    // `ZData` has no setter and always reads as a 0 x 0 matrix.
    add(t, {"ZData", [](Handle) { return Value(Matrix(0, 0)); }, {}});
}

// The properties of a line's look, read and set on a LineLook, so that a
// line's look can be changed whether the line is compact or full, and a look
// can be made once for many lines.
template <class F, class ToValue, class FromValue>
Prop look_prop(std::string name, F LineLook::*field, ToValue to_value, FromValue from) {
    // The whole look is copied out, one field is changed, and the look is written back through
    // `set_line_look`. The store therefore decides how each line keeps it, and a value that `from`
    // rejects throws before anything is written.
    return {name, [field, to_value](Handle h) { return to_value(G().line_look(h).*field); },
            [name, field, from](Handle h, const Value& v) {
                LineLook l = G().line_look(h);
                l.*field = from(v, name);
                G().set_line_look(h, l);
            }};
}

// The seven look properties. `Color` uses `as_color`, so unlike the two marker colours it does not
// take the colourspec form.
std::vector<Prop> look_props() {
    auto colorspec = [](const Value& v, std::string_view prop) { return as_colorspec(v, prop, true); };
    auto style = [](const Value& v, std::string_view prop) { return as_enum(v, prop, line_styles); };
    auto style_value = [](LineStyle e) { return enum_value(e, line_styles); };
    auto marker_value = [](Marker m) { return Value(marker_name(m)); };
    return {look_prop("Color", &LineLook::color, color_value, as_color),
            look_prop("LineStyle", &LineLook::line_style, style_value, style),
            look_prop("LineWidth", &LineLook::line_width, number_value, as_size),
            look_prop("Marker", &LineLook::marker, marker_value, as_marker),
            look_prop("MarkerSize", &LineLook::marker_size, number_value, as_size),
            look_prop("MarkerEdgeColor", &LineLook::marker_edge, colorspec_value, colorspec),
            look_prop("MarkerFaceColor", &LineLook::marker_face, colorspec_value, colorspec)};
}

// How each look property changes a look: by lower-case name.
using LookSetter = std::function<void(LineLook&, const Value&)>;
const std::map<std::string, LookSetter>& look_setters() {
    // The map is built once, on the first call. Its keys must be the lower-case forms of the names
    // in `look_props`, since `set` and `apply_look_property` find setters by `lower(property)`.
    static const std::map<std::string, LookSetter> setters = [] {
        std::map<std::string, LookSetter> m;
        m["color"] = [](LineLook& l, const Value& v) { l.color = as_color(v, "Color"); };
        m["linestyle"] = [](LineLook& l, const Value& v) { l.line_style = as_enum(v, "LineStyle", line_styles); };
        m["linewidth"] = [](LineLook& l, const Value& v) { l.line_width = as_size(v, "LineWidth"); };
        m["marker"] = [](LineLook& l, const Value& v) { l.marker = as_marker(v, "Marker"); };
        m["markersize"] = [](LineLook& l, const Value& v) { l.marker_size = as_size(v, "MarkerSize"); };
        m["markeredgecolor"] = [](LineLook& l, const Value& v) {
            l.marker_edge = as_colorspec(v, "MarkerEdgeColor", true);
        };
        m["markerfacecolor"] = [](LineLook& l, const Value& v) {
            l.marker_face = as_colorspec(v, "MarkerFaceColor", true);
        };
        return m;
    }();
    return setters;
}

Table line_table() {
    Table t;
    add_common(t);
    add_xy(t, false);
    // The look properties come from `look_props`, so a line's look reads and sets through
    // `line_look`, not through line fields.
    for (Prop& p : look_props()) add(t, std::move(p));
    add_extra(t, "DisplayName", Value(""));
    add_extra(t, "EraseMode", Value("normal"));
    return t;
}

Table text_table() {
    Table t;
    add_common(t);
    // `Position` reads as 1 x 3. A set takes 2 or 3 values, and z becomes 0 when only two are
    // given.
    add(t, {"Position",
            [](Handle h) {
                const auto& x = G().text(h);
                Matrix m(1, 3);
                m << x.x, x.y, x.z;
                return Value(m);
            },
            [](Handle h, const Value& v) {
                auto p = as_vector(v, "Position");
                if (p.size() != 2 && p.size() != 3) bad_value("Position");
                auto& x = M<TextObject>(h);
                x.x = p[0], x.y = p[1], x.z = p.size() == 3 ? p[2] : 0;
            }});
    // Passing `nullptr` discards the list flag, and the getter always reads back with `false`.
    add(t, {"String", [](Handle h) { return text_lines_value(G().text(h).lines, false); },
            [](Handle h, const Value& v) { M<TextObject>(h).lines = as_lines(v, "String", nullptr); }});
    add(t, color_prop("Color", &TextObject::color));
    add(t, size_prop("FontSize", &TextObject::font_size));
    // Only these four weights are allowed for text.
    add(t, word_prop("FontWeight", &TextObject::font_weight, {"normal", "bold", "light", "demi"}));
    add(t, enum_prop("HorizontalAlignment", &TextObject::halign, haligns));
    add(t, enum_prop("VerticalAlignment", &TextObject::valign, valigns));
    add(t, number_prop("Rotation", &TextObject::rotation));
    add_extra(t, "FontName", Value("Helvetica"));
    add_extra(t, "Units", Value("data"));
    add_extra(t, "Interpreter", Value("tex"));
    return t;
}

Table patch_table() {
    Table t;
    add_common(t);
    add_xy(t, true);
    add(t, colorspec_prop("FaceColor", &PatchObject::face_color));
    add(t, colorspec_prop("EdgeColor", &PatchObject::edge_color));
    add(t, enum_prop("LineStyle", &PatchObject::line_style, line_styles));
    add(t, size_prop("LineWidth", &PatchObject::line_width));
    return t;
}

Table control_table() {
    Table t;
    add_common(t);
    // `Style` is converted by `style_from_name`, which handles any unknown style.
    add(t, {"Style", [](Handle h) { return Value(style_name(G().control(h).style)); },
            [](Handle h, const Value& v) { M<ControlObject>(h).style = style_from_name(as_text(v, "Style")); }});
    add(t, {"String",
            [](Handle h) {
                const auto& c = G().control(h);
                return text_lines_value(c.string, c.string_is_list);
            },
            [](Handle h, const Value& v) {
                // `as_lines` reports whether the value was a list. That flag is stored with the
                // lines, so `String` reads back in the same form it was set in.
                bool is_list = false;
                auto lines = as_lines(v, "String", &is_list);
                auto& c = M<ControlObject>(h);
                c.string = std::move(lines);
                c.string_is_list = is_list;
            }});
    add(t, {"Value", [](Handle h) { return Value(G().control(h).value); },
            [](Handle h, const Value& v) {
                // An empty numeric value sets 0. Any other value must be one finite number, so NaN
                // and Inf are rejected.
                if (v.is_numeric() && v.matrix().size() == 0) {
                    M<ControlObject>(h).value = 0;
                    return;
                }
                double x = as_number(v, "Value");
                if (!std::isfinite(x)) bad_value("Value");
                M<ControlObject>(h).value = x;
            }});
    add(t, number_prop("Min", &ControlObject::min));
    add(t, number_prop("Max", &ControlObject::max));
    add(t, word_prop("Enable", &ControlObject::enable, {"on", "off", "inactive"}));
    add(t, text_prop("Callback", &ControlObject::callback));
    add(t, text_prop("TooltipString", &ControlObject::tooltip));
    add(t, enum_prop("Units", &ControlObject::units, unit_names));
    add(t, position_prop<ControlObject>());
    add(t, color_prop("BackgroundColor", &ControlObject::background));
    add(t, color_prop("ForegroundColor", &ControlObject::foreground));
    add(t, enum_prop("HorizontalAlignment", &ControlObject::halign, haligns));
    add(t, size_prop("FontSize", &ControlObject::font_size));
    // Control `FontWeight` is only lower-cased, with no check against allowed words, unlike
    // `FontWeight` on text.
    add(t, {"FontWeight", [](Handle h) { return Value(G().control(h).font_weight); },
            [](Handle h, const Value& v) { M<ControlObject>(h).font_weight = lower(as_text(v, "FontWeight")); }});
    add_extra(t, "ListboxTop", Value(1));
    add_extra(t, "FontName", Value("MS Sans Serif"));
    return t;
}

Table menu_table() {
    Table t;
    add_common(t);
    // The `Label` entry is added first and then copied under the name `Text`, so both names read
    // and write `label`.
    Prop label = text_prop("Label", &MenuObject::label);
    add(t, label);
    label.name = "Text";  // another name for the same field; bad values still report 'Label'
    add(t, label);
    add(t, text_prop("Callback", &MenuObject::callback));
    add(t, on_off_prop("Checked", &MenuObject::checked));
    add(t, on_off_prop("Enable", &MenuObject::enabled));
    add(t, on_off_prop("Separator", &MenuObject::separator));
    add(t, text_prop("Accelerator", &MenuObject::accelerator));
    add(t, {"Position",
            [](Handle h) {
                // The result is 1-based and counts only menu siblings up to and including h.
                // Siblings of other types are skipped, so with children [m1, x, m2], where x is
                // not a menu, m2 reads 2.
                const auto& sib = G().object(G().object(h).parent).children;
                double n = 0;
                for (Handle s : sib) {
                    if (G().type(s) == ObjectType::UiMenu) ++n;
                    if (s == h) break;
                }
                return Value(n);
            },
            {}});
    return t;
}

// The tables are built once. They are indexed by the integer value of `ObjectType`, so the array
// order must follow that enum: root, figure, axes, line, text, patch, control, menu.
const Table& table_for(ObjectType t) {
    static const Table tables[] = {root_table(), figure_table(), axes_table(),    line_table(),
                                   text_table(), patch_table(),  control_table(), menu_table()};
    return tables[static_cast<int>(t)];
}

// An unknown name gives `nullptr`, which `has_property` uses and `require` turns into an error.
const Prop* lookup(Handle h, std::string_view property) {
    const Table& t = table_for(G().type(h));
    auto it = t.find(lower(property));
    return it == t.end() ? nullptr : &it->second;
}

// The error names the object's type and the property as the caller spelled it.
const Prop& require(Handle h, std::string_view property) {
    const Prop* p = lookup(h, property);
    if (!p)
        throw Error(std::string("Invalid ") + type_name(G().type(h)) + " property: '" + std::string(property) + "'.");
    return *p;
}

}  // namespace

Value get(Handle h, std::string_view property) { return require(h, property).get(h); }

// The notice uses the canonical name and is sent only after the setter returns. A setter that
// throws sends no notice.
void set(Handle h, std::string_view property, const Value& value) {
    const Prop& p = require(h, property);
    if (!p.set) throw Error("Attempt to modify a read-only property: '" + p.name + "'.");
    p.set(h, value);
    if (p.name != "Tag") graphics().notify_changed(h, p.name);  // set_tag notifies itself
}

// Pairs are applied in list order. If one throws, the pairs before it stay applied.
void set(Handle h, const PropertyList& props) {
    for (const auto& [name, value] : props) set(h, name, value);
}

void set(const Handles& hs, std::string_view property, const Value& value) {
    // A look property set on lines only: the value is read once and lines
    // that look alike are changed together.
    const auto setter = look_setters().find(lower(property));
    // The batch path needs a look property and a non-empty list made up only of lines. A single
    // non-line sends the whole list down the per-handle path.
    bool all_lines = setter != look_setters().end() && !hs.empty();
    for (std::size_t i = 0; all_lines && i < hs.size(); ++i) all_lines = G().type(hs[i]) == ObjectType::Line;
    if (all_lines) {
        LineLook probe;
        setter->second(probe, value);  // a bad value throws before anything changes
        // The canonical name, for the change report, comes from the first line's table. Every line
        // shares that table.
        const std::string& name = require(hs.front(), property).name;
        // `restyle_lines` runs the setter on each line's look, and the value has already been
        // checked on the probe.
        G().restyle_lines(
            hs, [&](LineLook& l) { setter->second(l, value); }, name);
        return;
    }
    // Here each handle is set in turn. A failure partway leaves the earlier handles changed.
    for (Handle h : hs) set(h, property, value);
}

bool apply_look_property(LineLook& look, std::string_view property, const Value& value) {
    const auto setter = look_setters().find(lower(property));
    // Only the seven look properties are handled. Any other name returns false without touching
    // `look`.
    if (setter == look_setters().end()) return false;
    setter->second(look, value);
    return true;
}

bool has_property(Handle h, std::string_view property) { return lookup(h, property) != nullptr; }

std::vector<std::string> property_names(Handle h) {
    std::vector<std::string> names;
    // A `std::map` iterates in key order, so names come sorted by lower-case name. Menus list both
    // `Label` and `Text`.
    for (const auto& [key, p] : table_for(G().type(h))) names.push_back(p.name);
    return names;
}

std::string get_text(Handle h, std::string_view property) {
    Value v = get(h, property);
    if (v.is_text()) return v.text();
    // A list value is joined with "\n" between elements. Each element is read with `text()`.
    if (v.is_list()) {
        std::string out;
        for (std::size_t i = 0; i < v.list().size(); ++i) {
            if (i) out += "\n";
            out += v.list()[i].text();
        }
        return out;
    }
    throw Error("Property '" + std::string(property) + "' is not a text.");
}

double get_number(Handle h, std::string_view property) {
    Value v = get(h, property);
    // Exactly one numeric element is required. An empty matrix or a longer vector throws.
    if (!v.is_numeric() || v.matrix().size() != 1)
        throw Error("Property '" + std::string(property) + "' is not a number.");
    return v.matrix()(0, 0);
}

}  // namespace rt
