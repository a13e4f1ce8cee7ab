#pragma once
// What Pallumet knows between two events: the switchyard's globals. An empty
// matrix or text is the "no value" state of a global.
#include <string>

#include "programs/common/display_settings.hpp"
#include "programs/common/guards.hpp"
#include "runtime/matrix.hpp"

namespace pallumet {

// The settings menus' globals (vplotdensity, vlinewidth, vlineformat1,
// vrefsymbol, vaheads) come from kit::DisplaySettings.
struct State : kit::DisplaySettings {
    // The two groups every view and test compares, and the second pair that
    // only the comparison of two distances reads.
    rt::Matrix DATA1, DATA2, DATA3, DATA4;

    // Plot specs of each group's specimens and of its mean or consensus form.
    std::string group1spec, mean1spec, group2spec, mean2spec;

    rt::Matrix defangle;  // display turn in degrees, passed from view to view
};

using kit::has_value;

}  // namespace pallumet
