/*
 * Binds the display routines and figure tools to names in a runtime catalogue, each entry wrapping
 * a typed lambda with its counts of inputs and outputs. Optional trailing inputs arrive as
 * std::optional and are filled here, either with the routine's own default or by leaving a
 * DeformationSettings field at its declared value. Figure tools go through figure_tool_entry,
 * which captures a FigureToolPolicy by value, so register_routines and a program's own table build
 * them the same way from one name list.
 */
#include "display/register_routines.hpp"

#include <optional>
#include <stdexcept>
#include <tuple>

#include "display/aheadw.hpp"
#include "display/figure_export.hpp"
#include "display/pointer_shapes.hpp"
#include "display/refanglesetup.hpp"
#include "display/rotationhandler.hpp"
#include "display/showform5.hpp"
#include "display/showpw5.hpp"
#include "display/showshape.hpp"
#include "display/styling_tools.hpp"

namespace display {

namespace {

using OptD = std::optional<double>;
using OptS = std::optional<std::string>;
using Outputs = std::tuple<rt::Matrix, rt::Matrix, double>;

// Copies only the settings the caller passed over a default-built DeformationSettings, so an
// omitted argument keeps the default declared there rather than becoming zero or an empty text.
DeformationSettings settings_of(OptD lineweight, const OptS& linespec, const OptS& symboltype, OptD aheadspec,
                                OptD rangeexpansion, OptD trimreq, OptD defangle) {
    DeformationSettings s;
    if (lineweight) s.lineweight = *lineweight;
    if (linespec) s.linespec = *linespec;
    if (symboltype) s.symboltype = *symboltype;
    if (aheadspec) s.aheadspec = *aheadspec;
    if (rangeexpansion) s.rangeexpansion = *rangeexpansion;
    if (trimreq) s.trimreq = *trimreq;
    if (defangle) s.defangle = *defangle;
    return s;
}

// Parameter names in call order, shared by showpw5 and showform5; only showform5, with 15 inputs,
// reaches the last name.
const std::vector<std::string> kDisplayParams = {
    "reference", "pwscore",    "npts",      "plottype",       "suptype", "b1",       "b2",         "lineweight",
    "linespec",  "symboltype", "aheadspec", "rangeexpansion", "trimreq", "defangle", "exageration"};

}  // namespace

// Built once on first use and returned by reference; register_routines adds the tools in this
// order.
const std::vector<std::string>& figure_tool_names() {
    static const std::vector<std::string> names = {"setsymbolfill",    "incrementsymbolsize", "incrementlinethickness",
                                                   "setlinethickness", "setsymbolbw",         "CopyBigImage",
                                                   "spiffyfish",       "boringcursor"};
    return names;
}

// Linear search with an exact, case-sensitive match.
bool is_figure_tool(const std::string& name) {
    for (const std::string& tool : figure_tool_names())
        if (tool == name) return true;
    return false;
}

// Each lambda that needs the policy captures it by value, so the entry outlives the caller's
// policy object. The two numbers are the input and output counts, and every tool has no outputs.
rt::FunctionEntry figure_tool_entry(const std::string& name, const FigureToolPolicy& p) {
    if (name == "setsymbolfill")
        return rt::make_entry(name, 2, 0, [p](double h, double isfilled) { setsymbolfill(h, isfilled, p); });
    if (name == "incrementsymbolsize")
        return rt::make_entry(name, 2, 0, [p](double h, double inc) { incrementsymbolsize(h, inc, p); });
    if (name == "incrementlinethickness")
        return rt::make_entry(name, 2, 0, [](double h, double w) { incrementlinethickness(h, w); });
    if (name == "setlinethickness")
        return rt::make_entry(name, 2, 0, [p](double h, double w) { setlinethickness(h, w, p); });
    if (name == "setsymbolbw") return rt::make_entry(name, 1, 0, [](double h) { setsymbolbw(h); });
    // The single input is optional and ignored; the export always draws the current window.
    if (name == "CopyBigImage") return rt::make_entry(name, 1, 0, [p](std::optional<rt::Value>) { CopyBigImage(p); });
    if (name == "spiffyfish") return rt::make_entry(name, 0, 0, [] { spiffyfish(); });
    if (name == "boringcursor") return rt::make_entry(name, 0, 0, [] { boringcursor(); });
    // Reached only for a name absent from figure_tool_names(); a caller can check first with
    // is_figure_tool.
    throw std::logic_error("figure_tool_entry: no figure tool named " + name);
}

void register_routines(rt::Catalogue& catalogue) {
    catalogue.add(rt::make_entry(
        "showshape", 2, 1, [](const rt::Matrix& x, const OptS& xform) { return showshape(x, xform.value_or("k.")); }));
    catalogue.add(rt::make_entry("showshape_rot", 3, 1, [](const rt::Matrix& x, const OptS& xform, OptD theta) {
        return showshape_rot(x, xform.value_or("k."), theta);
    }));
    catalogue.add(rt::make_entry("showshapec", 3, 1,
                                 [](const rt::Matrix& x, const std::optional<rt::Matrix>& codelist, OptD theta) {
                                     // Without a code row the default is used: green, marker 1
                                     // ('.'), size 6, filled.
                                     return showshapec(x, codelist.value_or(default_codelist()), theta);
                                 }));
    catalogue.add(rt::make_entry(
        "aheadw", 5, 1, [](double x1, double y1, double x2, double y2, double l) { aheadw(x1, y1, x2, y2, l); }));
    // The seven non-optional inputs come first and the seven optional ones after; the three
    // outputs come from the DeformationResult.
    catalogue.add(rt::make_entry(
        "showpw5", 14, 3,
        [](const rt::Matrix& reference, const rt::Matrix& pwscore, double npts, double plottype, double suptype,
           double b1, double b2, OptD lineweight, const OptS& linespec, const OptS& symboltype, OptD aheadspec,
           OptD rangeexpansion, OptD trimreq, OptD defangle) -> Outputs {
            const DeformationResult r =
                showpw5(reference, pwscore, npts, plottype, suptype, b1, b2,
                        settings_of(lineweight, linespec, symboltype, aheadspec, rangeexpansion, trimreq, defangle));
            return {r.bigrefdef, r.bigrefdef2, r.theta};
        },
        kDisplayParams));
    catalogue.add(rt::make_entry(
        "showform5", 15, 3,
        [](const rt::Matrix& reference, const rt::Matrix& bigrefdef2, double npts, double plottype, double suptype,
           double b1, double b2, OptD lineweight, const OptS& linespec, const OptS& symboltype, OptD aheadspec,
           OptD rangeexpansion, OptD trimreq, OptD defangle, OptD exageration) -> Outputs {
            const DeformationResult r =
                showform5(reference, bigrefdef2, npts, plottype, suptype, b1, b2,
                          settings_of(lineweight, linespec, symboltype, aheadspec, rangeexpansion, trimreq, defangle),
                          exageration.value_or(1));
            return {r.bigrefdef, r.bigrefdef2, r.theta};
        },
        kDisplayParams));
    catalogue.add(rt::make_entry(
        "rotationhandler", 4, 2,
        [](double figh, double ax, const rt::Matrix& reference, double defangle) -> std::tuple<double, rt::Matrix> {
            const RotationResult r = rotationhandler(figh, ax, reference, defangle);
            return {r.theta, r.reference};
        }));
    catalogue.add(rt::make_entry("RefAngleSetup", 1, 1, [](const rt::Value& x) { return RefAngleSetup(x); }));
    // Registered with the default policy; a program that needs another variant binds its own
    // entries through figure_tool_entry.
    for (const std::string& tool : figure_tool_names()) catalogue.add(figure_tool_entry(tool, FigureToolPolicy{}));
}

}  // namespace display
