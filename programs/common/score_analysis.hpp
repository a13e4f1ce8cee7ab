#pragma once
// What a program that analyses a grouped sample and plots its scores (Dorvane's
// principal components, Teskin's canonical variates) takes from the kit as a
// whole: the tags its layouts hold and the actions its switchyard adds to its
// own.
#include <cstddef>
#include <utility>
#include <vector>

#include "display/window_tags.hpp"
#include "programs/common/axis_steppers.hpp"
#include "programs/common/display_settings.hpp"
#include "programs/common/kit_tags.hpp"
#include "programs/common/score_plot.hpp"
#include "programs/common/symbol_actions.hpp"

namespace kit {

// The layouts hold every tag the kit's features and the deformation displays
// read:
//     static_assert(kit::holds_score_analysis_tags(tags::layout_tags));
template <std::size_t N>
consteval bool holds_score_analysis_tags(const Tag (&present)[N]) {
    return holds_tags(present, display_settings_tags) && holds_tags(present, group_symbol_tags) &&
           holds_tags(present, baseline_tags) && holds_tags(present, sample_load_controls) &&
           holds_tags(present, score_plot_tags) && holds_tags(present, axis_stepper_tags) &&
           holds_tags(present, group_list_tags) && holds_tags(present, display::tags::deformation_display);
}

// The program's own actions followed by the axis steppers (by the program's
// `step_axis`, with_axis_steppers), the group symbol actions (by its
// `symbols`, with_group_symbols), the markers and the display settings.
template <class State, StepAxis<State> step_axis, GroupSymbolsOf<State> symbols>
std::vector<Action<State>> with_score_analysis_actions(std::vector<Action<State>> own, const char* display_doing) {
    return with_display_settings<State>(with_score_markers<State>(
        with_group_symbols<State, symbols>(with_axis_steppers<State, step_axis>(std::move(own), display_doing))));
}

}  // namespace kit
