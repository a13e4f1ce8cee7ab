#pragma once
// The display settings of the deformation displays (Dorvane, Teskin,
// Pallumet): grid density, line width, line format, reference symbol, arrow
// heads and display turn, held in the switchyard's globals vplotdensity,
// vlinewidth, vlineformat1, vrefsymbol, vaheads and defangle, and the items of
// the Display menu whose check marks show them. The settings actions are
// templates over the program's State, which holds globals of these names.
#include <string>
#include "display/deformation_display.hpp"
#include "runtime/matrix.hpp"
#include "runtime/value.hpp"

namespace kit {

// The check marks for values in force: the item whose value equals the
// setting checked, the others unchecked (all unchecked for a value of none).
void check_plot_density(const rt::Matrix& vplotdensity);
void check_arrow_heads(const rt::Matrix& vaheads);
void check_reference_symbol(const std::string& vrefsymbol);
// "k-" and "k" both draw solid black lines: the Black item stands for both.
void check_line_format(const std::string& vlineformat1);
void check_line_width(const rt::Matrix& vlinewidth);

// What each menu choice sets, its check marks updated on the way. fpass is
// taken unchanged also when it matches no item.
rt::Matrix chosen_plot_density(const rt::Value& fpass);
rt::Matrix chosen_arrow_heads(bool on);
std::string chosen_reference_symbol(const rt::Value& fpass);
// Echoes the new format as vlineformat1 on the debug channel.
std::string chosen_line_format(const rt::Value& fpass);
// fpass is in tenths of the width.
rt::Matrix chosen_line_width(const rt::Value& fpass);
// Every line already drawn in the current axes takes the width at once.
void apply_line_width(const rt::Matrix& vlinewidth);

template <class State>
void show_display_settings(const State& s) {
    check_plot_density(s.vplotdensity);
    check_arrow_heads(s.vaheads);
    check_reference_symbol(s.vrefsymbol);
    check_line_format(s.vlineformat1);
    check_line_width(s.vlinewidth);
}

// The defaults a new sample brings, with the check marks that show them.
template <class State>
void reset_display_settings(State& s) {
    s.vplotdensity = rt::scalar(20);
    s.vlinewidth = rt::scalar(1.5);
    s.vlineformat1 = "k-";
    s.vrefsymbol = "ko";
    s.vaheads = rt::scalar(1);
    s.defangle = rt::scalar(10);
    show_display_settings(s);
}

template <class State>
void SetPlotDensity(State& s, const rt::Value& fpass) {
    s.vplotdensity = chosen_plot_density(fpass);
}
template <class State>
void ArrowHeads(State& s, const rt::Value&) {
    s.vaheads = chosen_arrow_heads(true);
}
template <class State>
void NoArrowHeads(State& s, const rt::Value&) {
    s.vaheads = chosen_arrow_heads(false);
}
template <class State>
void SetReferenceSymbol(State& s, const rt::Value& fpass) {
    s.vrefsymbol = chosen_reference_symbol(fpass);
}
template <class State>
void SetLineFormat1(State& s, const rt::Value& fpass) {
    s.vlineformat1 = chosen_line_format(fpass);
}
template <class State>
void SetLineWidth(State& s, const rt::Value& fpass) {
    s.vlinewidth = chosen_line_width(fpass);
    apply_line_width(s.vlinewidth);
}

// The settings a deformation display takes from the globals, with the values
// an action reads from its controls.
template <class State>
display::DeformationSettings deformation_settings(const State& s, double rangeexpansion, double gridtrim) {
    display::DeformationSettings settings;
    settings.lineweight = rt::Value(s.vlinewidth).scalar();
    settings.linespec = s.vlineformat1;
    settings.symboltype = s.vrefsymbol;
    settings.aheadspec = rt::Value(s.vaheads).scalar();
    settings.rangeexpansion = rangeexpansion;
    settings.trimreq = gridtrim;
    settings.defangle = rt::Value(s.defangle).scalar();
    return settings;
}

}  // namespace kit
