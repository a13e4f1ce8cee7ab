#pragma once
// The display settings menus of the programs that draw deformations (grid
// density, arrow heads, reference symbol, line format and line width), with
// check marks that always show the values in force. The actions are templates
// over a program's state, which holds the settings as the globals of
// DisplaySettings. The menu items are the kit's tags (kit_tags.hpp); a program
// with these menus asserts that its layout holds display_settings_tags.
#include <string>
#include <vector>
#include "display/deformation_display.hpp"
#include "programs/common/guards.hpp"
#include "programs/common/kit_tags.hpp"
#include "programs/common/switchyard.hpp"
#include "programs/common/window.hpp"
#include "runtime/matrix.hpp"
#include "runtime/value.hpp"

namespace kit {

// The globals of the settings menus, part of the state of every program that
// draws deformations.
struct DisplaySettings {
    rt::Matrix vplotdensity;
    rt::Matrix vlinewidth;
    std::string vlineformat1;
    std::string vrefsymbol;
    rt::Matrix vaheads;
};

namespace settings {

// Each marks the menu item of the value chosen (none when the value is none
// of the items') and returns the value to keep.
rt::Matrix choose_density(const rt::Value& fpass);
rt::Matrix choose_arrow_heads(bool on);
std::string choose_reference_symbol(const rt::Value& fpass);
// Echoes the new format.
std::string choose_line_format(const rt::Value& fpass);
// fpass in tenths; returns the width, which every line of the current axes
// takes at once.
rt::Matrix choose_line_width(const rt::Value& fpass);

// The check marks of every settings menu for these values.
void show(const rt::Matrix& density, const rt::Matrix& aheads, const std::string& refsymbol,
          const std::string& lineformat, const rt::Matrix& linewidth);

}  // namespace settings

template <class State>
void SetPlotDensity(State& s, const rt::Value& fpass) {
    s.vplotdensity = settings::choose_density(fpass);
}
template <class State>
void ArrowHeads(State& s, const rt::Value&) {
    s.vaheads = settings::choose_arrow_heads(true);
}
template <class State>
void NoArrowHeads(State& s, const rt::Value&) {
    s.vaheads = settings::choose_arrow_heads(false);
}
template <class State>
void SetReferenceSymbol(State& s, const rt::Value& fpass) {
    s.vrefsymbol = settings::choose_reference_symbol(fpass);
}
template <class State>
void SetLineFormat1(State& s, const rt::Value& fpass) {
    s.vlineformat1 = settings::choose_line_format(fpass);
}
template <class State>
void SetLineWidth(State& s, const rt::Value& fpass) {
    s.vlinewidth = settings::choose_line_width(fpass);
}

// A switchyard's actions followed by those of the settings menus, under the
// names the menu items call.
template <class State>
std::vector<Action<State>> with_display_settings(std::vector<Action<State>> actions) {
    actions.insert(actions.end(), {{"SetPlotDensity", SetPlotDensity<State>, "choose the grid density"},
                                   {"ArrowHeads", ArrowHeads<State>, "show arrow heads"},
                                   {"NoArrowHeads", NoArrowHeads<State>, "hide arrow heads"},
                                   {"SetReferenceSymbol", SetReferenceSymbol<State>, "choose the reference symbol"},
                                   {"SetLineFormat1", SetLineFormat1<State>, "choose the line format"},
                                   {"SetLineWidth", SetLineWidth<State>, "choose the line width"}});
    return actions;
}

// The defaults every sample load starts from (density 20, width 1.5, "k-",
// "ko", arrow heads on), shown in the check marks; the caller stores them
// last, by a move that cannot fail.
DisplaySettings show_default_display_settings();

// The settings a deformation display takes from the globals (and defangle,
// the display turn), with the values the action reads from its controls.
template <class State>
display::DeformationSettings deformation_settings(const State& s, double rangeexpansion, double gridtrim) {
    display::DeformationSettings settings;
    settings.lineweight = scalar_value(s.vlinewidth);
    settings.linespec = s.vlineformat1;
    settings.symboltype = s.vrefsymbol;
    settings.aheadspec = scalar_value(s.vaheads);
    settings.rangeexpansion = rangeexpansion;
    settings.trimreq = gridtrim;
    settings.defangle = scalar_value(s.defangle);
    return settings;
}

// What loading a sample resets in the programs that draw deformations: the
// default group symbols, the display settings with their check marks, the
// display turn (10 degrees), both markers at (0, 0), the reference back to
// the consensus form, and the controls that work on a sample switched on.
// Made and shown in the window first; store() then changes the state by
// moves that cannot fail, so a load can keep it for its last step.
class NewSampleSettings {
public:
    explicit NewSampleSettings(const std::vector<std::string>& symbols);

    template <class State>
    void store(State& s) noexcept {
        s.ColorList = std::move(symbols_);
        static_cast<DisplaySettings&>(s) = std::move(display_);
        s.defangle = std::move(defangle_);
        s.marker1x = std::move(zeros_[0]);
        s.marker2x = std::move(zeros_[1]);
        s.marker1y = std::move(zeros_[2]);
        s.marker2y = std::move(zeros_[3]);
        s.referencetype = std::move(zeros_[4]);
    }

private:
    std::vector<std::string> symbols_;
    DisplaySettings display_;
    rt::Matrix defangle_;
    rt::Matrix zeros_[5];
};

}  // namespace kit
