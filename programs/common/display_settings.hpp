#pragma once
// The display settings menus of the programs that draw deformations (grid
// density, arrow heads, reference symbol, line format and line width), with
// check marks that always show the values in force. The actions are templates
// over a program's state, which holds the settings as the globals of
// DisplaySettings: as its own, or in its part `settings`. The menu items are
// the kit's tags (kit_tags.hpp); a program with these menus asserts that its
// layout holds display_settings_tags.
#include <string>
#include <type_traits>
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

// What a sample load resets to its defaults (NewSampleSettings) in a program
// that also plots scores: the display settings, the default group symbols,
// the display turn and the choice of reference form.
struct SampleSettings : DisplaySettings {
    std::vector<std::string> ColorList;  // the default group symbols
    rt::Matrix defangle;                 // display turn in degrees, passed from display to display
    rt::Matrix referencetype;            // 0: the consensus of the sample; 1: a loaded reference
};

// The display settings a program's state holds: the state itself where it
// derives from DisplaySettings, else its part `settings`.
template <class State>
DisplaySettings& display_settings_of(State& s) {
    if constexpr (std::is_base_of_v<DisplaySettings, State>)
        return s;
    else
        return s.settings;
}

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
    display_settings_of(s).vplotdensity = settings::choose_density(fpass);
}
template <class State>
void ArrowHeads(State& s, const rt::Value&) {
    display_settings_of(s).vaheads = settings::choose_arrow_heads(true);
}
template <class State>
void NoArrowHeads(State& s, const rt::Value&) {
    display_settings_of(s).vaheads = settings::choose_arrow_heads(false);
}
template <class State>
void SetReferenceSymbol(State& s, const rt::Value& fpass) {
    display_settings_of(s).vrefsymbol = settings::choose_reference_symbol(fpass);
}
template <class State>
void SetLineFormat1(State& s, const rt::Value& fpass) {
    display_settings_of(s).vlineformat1 = settings::choose_line_format(fpass);
}
template <class State>
void SetLineWidth(State& s, const rt::Value& fpass) {
    display_settings_of(s).vlinewidth = settings::choose_line_width(fpass);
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
// the display turn) of `s`, a program's state or its part that holds them,
// with the values the action reads from its controls.
template <class Globals>
display::DeformationSettings deformation_settings(const Globals& s, double rangeexpansion, double gridtrim) {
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

    // Into a program's settings and its markers (marker1x, marker1y,
    // marker2x and marker2y).
    template <class Markers>
    void store(SampleSettings& settings, Markers& markers) noexcept {
        settings.ColorList = std::move(symbols_);
        static_cast<DisplaySettings&>(settings) = std::move(display_);
        settings.defangle = std::move(defangle_);
        markers.marker1x = std::move(zeros_[0]);
        markers.marker2x = std::move(zeros_[1]);
        markers.marker1y = std::move(zeros_[2]);
        markers.marker2y = std::move(zeros_[3]);
        settings.referencetype = std::move(zeros_[4]);
    }

private:
    std::vector<std::string> symbols_;
    DisplaySettings display_;
    rt::Matrix defangle_;
    rt::Matrix zeros_[5];
};

}  // namespace kit
