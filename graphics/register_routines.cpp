/*
 * Registers the graphics routines that scripts can call into a Catalogue, each as an entry built
 * by make_entry around a lambda that unpacks script values, calls the graphics layer and packs the
 * result. Some entries are wrapped with with_locals so that helper entries under their own names
 * come with them. Shared helpers convert between values and handle lists and turn trailing
 * name/value arguments into a PropertyList, so every routine that takes properties checks the
 * pairs the same way.
 */
#include "graphics/register_routines.hpp"

#include "graphics/errorbar.hpp"
#include "graphics/graphics.hpp"
#include "graphics/group_means_plot.hpp"
#include "graphics/layout/openfig.hpp"
#include "runtime/error.hpp"
#include "runtime/frontend.hpp"

namespace rt {

namespace {

const Value& item(const List& l, std::size_t i) {
    // The function-local static outlives the call, so returning a reference to it is valid when
    // the index is past the end.
    static const Value none;
    return i < l.size() ? l[i] : none;
}

Value handles_value(const Handles& h) {
    // No handles read back as a 0 x 0 matrix; otherwise each handle takes one row, so three
    // handles give a 3 x 1 column.
    if (h.empty()) return Value(Matrix(0, 0));
    Matrix m(static_cast<Index>(h.size()), 1);
    for (std::size_t i = 0; i < h.size(); ++i) m(static_cast<Index>(i), 0) = h[i];
    return Value(m);
}

Handles handles_of(const Value& v) {
    Handles out;
    if (!v.is_numeric()) throw Error("Handles must be numbers.");
    const Matrix& m = v.matrix();
    // Takes every element in column order regardless of shape, so a 2 x 2 matrix yields four
    // handles.
    out.assign(m.data(), m.data() + m.size());
    return out;
}

// Property/value pairs from a list of values, from index `from` on.
PropertyList pairs(const List& args, std::size_t from) {
    // An odd count after from is rejected before any name is read; for quiver with six arguments,
    // from = 4 leaves one pair.
    if ((args.size() - from) % 2 != 0) throw Error("Property names and values must come in pairs.");
    PropertyList props;
    for (std::size_t i = from; i < args.size(); i += 2) {
        // Only names are checked here; values pass through unchanged for the property setters to
        // validate.
        if (!args[i].is_text()) throw Error("A property name must be a text.");
        props.emplace_back(args[i].text(), args[i + 1]);
    }
    return props;
}

FunctionEntry parent_figure(const std::string& name) {
    return make_entry(name, 1, 1, [](double h) { return graphics().figure_of(h); });
}

}  // namespace

void register_graphics_routines(Catalogue& c) {
    // Toolbox routines of the programs' registration records.
    c.add(with_locals(make_entry("guidata", 2, 1,
                                 [](double h, const Value& data) -> Value {
                                     // A none second argument makes this a read of the stored
                                     // data; otherwise it stores the data and returns an empty
                                     // Value.
                                     if (data.is_none()) return guidata(h);
                                     guidata(h, data);
                                     return Value();
                                 }),
                      {parent_figure("getParentFigure")}));
    c.add(with_locals(
        make_entry("guihandles", 1, 1, [](std::optional<double> h) { return Value(guihandles(h.value_or(gcf()))); }),
        {parent_figure("getParentFigure"),
         make_entry("createHandles", 1, 1, [](double h) { return Value(guihandles(h)); })}));
    // Without a second argument the policy is "reuse".
    c.add(make_entry("openfig", 2, 1, [](const std::string& name, std::optional<std::string> policy) {
        return openfig(name, policy.value_or("reuse"));
    }));
    c.add(make_entry("cla", -1, 1, [](const List& a) {
        // cla(ax) clears the axes given, cla alone the current ones.
        Handle ax = !a.empty() && a[0].is_numeric() ? Handle(a[0].scalar()) : gca();
        // The handle is returned so the caller learns which axes were cleared when none was named.
        cla(ax);
        return ax;
    }));
    c.add(make_entry("title", -2, 1, [](const std::string& t, const List& rest) { return title(t, pairs(rest, 0)); }));
    c.add(
        make_entry("xlabel", -2, 1, [](const std::string& t, const List& rest) { return xlabel(t, pairs(rest, 0)); }));
    c.add(
        make_entry("ylabel", -2, 1, [](const std::string& t, const List& rest) { return ylabel(t, pairs(rest, 0)); }));
    c.add(make_entry("quiver", -1, 1, [](const List& a) {
        // The first four arguments are the matrices, and anything after them must be property
        // pairs.
        if (a.size() < 4) throw Error("quiver needs X, Y, U and V.");
        return handles_value(quiver(a[0].matrix(), a[1].matrix(), a[2].matrix(), a[3].matrix(), pairs(a, 4)));
    }));
    c.add(make_entry("contourf", -1, 3, [](const List& a) {
        // Exactly three arguments are taken, so no property pairs can follow.
        if (a.size() != 3) throw Error("contourf needs X, Y and Z.");
        Handles h = contourf(a[0].matrix(), a[1].matrix(), a[2].matrix());
        // No contour matrix is computed: the first output is empty.
        return std::make_tuple(Value(Matrix(0, 0)), handles_value(h), Value(Matrix(0, 0)));
    }));
    c.add(with_locals(
        make_entry("contours", -1, 2,
                   [](const List&) -> std::tuple<Value, Value> { throw Error("contours is not available."); }),
        {make_entry("veryclose", 2, 1, [](const Matrix& a, const Matrix& b) {
            // Shapes must match first; two empty matrices of the same shape count as equal, and
            // otherwise the largest absolute difference must be under 1e-12, so values 1e-13 apart
            // pass and 1e-11 apart fail.
            if (a.rows() != b.rows() || a.cols() != b.cols()) return false;
            return a.size() == 0 || (a - b).cwiseAbs().maxCoeff() < 1e-12;
        })}));
    // movegui accepts any arguments and does nothing.
    c.add(with_locals(make_entry("movegui", -1, 0, [](const List&) {}), {parent_figure("get_parent_fig")}));
    c.add(with_locals(
        make_entry("msgboxd", -1, -1,
                   [](const List& a) -> List {
                       // A missing or non-text argument gives an empty message or title rather
                       // than an error.
                       std::string text = item(a, 0).is_text() ? item(a, 0).text() : std::string();
                       std::string t = item(a, 1).is_text() ? item(a, 1).text() : std::string();
                       frontend().msgbox(text, t);
                       // The single output is a list whose only element is an empty list.
                       return {Value(List{})};
                   }),
        {make_entry("InternalCreateFlag", 1, 3, [](const Value&) { return std::make_tuple(0.0, 0.0, 0.0); })}));

    c.add(make_entry(
        "errorbar", 5, 1, [](const Value& a, const Value& b, const Value& c3, const Value& d, const Value& e) {
            List given;
            // Arguments left as none are dropped, so the count of given values decides which form
            // applies.
            for (const Value* v : {&a, &b, &c3, &d, &e})
                if (!v->is_none()) given.push_back(*v);
            std::string symbol = "-";
            // A trailing text is taken as the line symbol and removed before counting; without
            // one, "-" is used.
            if (!given.empty() && given.back().is_text()) {
                symbol = given.back().text();
                given.pop_back();
            }
            Handles h;
            if (given.size() == 2) {
                const Matrix y = given[0].matrix();
                // With only Y and E, X runs from 1 to n, where n is Y's column count for a row and
                // its row count otherwise, so a 1 x 5 Y gives X = [1;2;3;4;5].
                Matrix x(y.rows() == 1 ? y.cols() : y.rows(), 1);
                for (Index i = 0; i < x.rows(); ++i) x(i, 0) = static_cast<double>(i + 1);
                // The same E serves as both lower and upper bound, so the bars are symmetric.
                h = errorbar(x, y, given[1].matrix(), given[1].matrix(), symbol);
            } else if (given.size() == 3) {
                h = errorbar(given[0].matrix(), given[1].matrix(), given[2].matrix(), given[2].matrix(), symbol);
            } else if (given.size() == 4) {
                // With four values the lower and upper bounds are separate.
                h = errorbar(given[0].matrix(), given[1].matrix(), given[2].matrix(), given[3].matrix(), symbol);
            } else {
                throw Error("errorbar needs Y and E, X, Y and E, or X, Y, L and U.");
            }
            return handles_value(h);
        }));
    // The renderer lays the axes out afresh at every window size, so the
    // plot's resize function has nothing left to adjust.
    c.add(with_locals(make_entry("grpstats", 3, 4,
                                 [](const Matrix& x, const Value& group, std::optional<double> alpha) {
                                     // With alpha given, the statistics come from
                                     // plot_group_means, and without it from grpstats; either way
                                     // means, sem, counts and names become the four outputs.
                                     const GroupStatistics s =
                                         alpha ? plot_group_means(x, group, *alpha) : grpstats(x, group);
                                     return std::make_tuple(s.means, s.sem, s.counts, Value(list_of(s.names)));
                                 },
                                 {"x"}),
                      {make_entry("resizefcn", 2, 0, [](const Value&, const Value&) {})}));

    // Objects and properties, for scripts.
    c.add(make_entry("get", 2, 1, [](double h, const std::string& p) { return get(h, p); }));
    c.add(make_entry("set", -2, 0, [](const Value& h, const List& rest) {
        // The same property list is applied to each handle in turn, so an error on one handle
        // stops the loop with the earlier handles already set.
        for (Handle x : handles_of(h)) set(x, pairs(rest, 0));
    }));
    c.add(make_entry("findobj", -1, 1, [](const List& a) {
        // A numeric first argument is the object the search starts from, and the remaining
        // arguments are then property pairs.
        if (!a.empty() && a[0].is_numeric()) {
            Handle from = a[0].scalar();
            return handles_value(findobj(from, pairs(a, 1)));
        }
        return handles_value(findobj(pairs(a, 0)));
    }));
    c.add(make_entry("gca", 0, 1, [] { return gca(); }));
    c.add(make_entry("gcf", 0, 1, [] { return gcf(); }));
    // A zero handle reads back as [] rather than 0.
    c.add(make_entry("gcbo", 0, 1, [] { return gcbo() == 0 ? Value(Matrix(0, 0)) : Value(gcbo()); }));
    c.add(make_entry("gcbf", 0, 1, [] { return gcbf() == 0 ? Value(Matrix(0, 0)) : Value(gcbf()); }));
    c.add(make_entry("axis", 1, 1, [](std::optional<Value> v) -> Value {
        // With no argument the current axis setting is returned; a text or numeric argument sets
        // it and returns an empty Value.
        if (!v) return Value(axis());
        if (v->is_text())
            axis(v->text());
        else
            axis(v->matrix());
        return Value();
    }));
    c.add(make_entry("hold", 1, 0, [](std::optional<std::string> on_off) {
        // Without an argument, hold toggles the current state.
        if (on_off)
            hold(*on_off);
        else
            hold(!ishold());
    }));
    c.add(make_entry("close", 1, 0, [](std::optional<Value> h) {
        // No argument calls close(); the text must be exactly "all", and any other text reaches
        // handles_of, which throws.
        if (!h)
            close();
        else if (h->is_text() && h->text() == "all")
            close_all();
        else
            for (Handle x : handles_of(*h)) close(x);
    }));
    c.add(make_entry("delete", 1, 0, [](const Value& h) { delete_objects(handles_of(h)); }));
    c.add(make_entry("ishandle", 1, 1, [](const Value& h) {
        Matrix m = h.matrix();
        // Each element is replaced in place by 1 or 0, so the result keeps the input's shape.
        for (Index i = 0; i < m.size(); ++i) m.data()[i] = ishandle(m.data()[i]) ? 1 : 0;
        return m;
    }));
}

}  // namespace rt
