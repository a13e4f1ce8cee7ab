#pragma once
// The axis numbers of an analysis in XBox and YBox (the score plot) and
// ShowBox (the axis displays), each with a value of its axis in the box beside
// it (XBoxExp, YBoxExp, VarianceBox): set by the analysis, stepped by the
// actions UpXAxis, DownXAxis, UpYAxis, DownYAxis, UpDisplay and DownDisplay,
// emptied when the analysis is forgotten.
#include <vector>

#include "programs/common/kit_tags.hpp"
#include "programs/common/switchyard.hpp"
#include "runtime/value.hpp"

namespace kit {

// A program's step of the axis number in `box` by `step`, within the axes of
// its analysis in force, showing a value of the new axis in `shown` (Dorvane:
// a component's share of the variance; Teskin: a canonical axis's
// eigenvalue).
template <class State>
using StepAxis = void (*)(const State& s, Tag box, Tag shown, int step);

template <class State, StepAxis<State> step_axis, const Tag& box, const Tag& shown, int step>
void step_axis_action(State& s, const rt::Value&) {
    step_axis(s, box, shown, step);
}

// A switchyard's actions followed by the six steppers of the axis numbers,
// under the names the controls call, each by the program's `step_axis`;
// `display_doing` says what UpDisplay and DownDisplay do ("step the component
// shown").
template <class State, StepAxis<State> step_axis>
std::vector<Action<State>> with_axis_steppers(std::vector<Action<State>> actions, const char* display_doing) {
    actions.insert(
        actions.end(),
        {{"UpXAxis", step_axis_action<State, step_axis, tags::XBox, tags::XBoxExp, 1>, "step the x axis"},
         {"DownXAxis", step_axis_action<State, step_axis, tags::XBox, tags::XBoxExp, -1>, "step the x axis"},
         {"UpYAxis", step_axis_action<State, step_axis, tags::YBox, tags::YBoxExp, 1>, "step the y axis"},
         {"DownYAxis", step_axis_action<State, step_axis, tags::YBox, tags::YBoxExp, -1>, "step the y axis"},
         {"UpDisplay", step_axis_action<State, step_axis, tags::ShowBox, tags::VarianceBox, 1>, display_doing},
         {"DownDisplay", step_axis_action<State, step_axis, tags::ShowBox, tags::VarianceBox, -1>, display_doing}});
    return actions;
}

// What an analysis shows when it is done: axes 1 and 2 in XBox and YBox, and
// beside them the values `first` and `second` of those axes ("%1.4f").
void show_first_axes(double first, double second);

// The boxes beside the axis numbers emptied: what they show goes with the
// analysis whenever it is forgotten, so that nothing computed for another
// sample or reference is shown. It can fail, so it comes before the state
// changes.
void forget_shown_axis_values();

}  // namespace kit
