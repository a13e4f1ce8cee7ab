#pragma once
// The tags the kit itself reads or sets, typed once here. A program that uses
// a kit feature asserts at compile time that its layouts hold that feature's
// tags:
//     static_assert(kit::holds_tags(example::tags::layout_tags, kit::display_settings_tags));
#include "programs/common/tag.hpp"

namespace kit {

namespace tags {

// The display settings menus (display_settings.hpp): one item per value.
inline constexpr Tag Density10{"Density10"};
inline constexpr Tag Density20{"Density20"};
inline constexpr Tag Density30{"Density30"};
inline constexpr Tag Density50{"Density50"};
inline constexpr Tag ArrowHeads{"ArrowHeads"};
inline constexpr Tag NoArrowHeads{"NoArrowHeads"};
inline constexpr Tag RefSquare{"RefSquare"};
inline constexpr Tag RefDiamond{"RefDiamond"};
inline constexpr Tag RefCircle{"RefCircle"};
inline constexpr Tag RefPlus{"RefPlus"};
inline constexpr Tag Line1Red{"Line1Red"};
inline constexpr Tag Line1Black{"Line1Black"};
inline constexpr Tag Line1Dotted{"Line1Dotted"};
inline constexpr Tag Weight5{"Weight5"};
inline constexpr Tag Weight10{"Weight10"};
inline constexpr Tag Weight15{"Weight15"};
inline constexpr Tag Weight20{"Weight20"};
inline constexpr Tag Weigth25{"Weigth25"};

// The symbols menu item that switches between the code table and the
// default symbols (group_symbols.hpp).
inline constexpr Tag BWButton{"BWButton"};

// The baseline boxes a deformation display reads (baseline_boxes.hpp).
inline constexpr Tag BaseBox1{"BaseBox1"};
inline constexpr Tag BaseBox2{"BaseBox2"};

// The score plot's axis boxes and check boxes: numbers and centroids
// (score_plot.hpp).
inline constexpr Tag XBox{"XBox"};
inline constexpr Tag YBox{"YBox"};
inline constexpr Tag PCALabel{"PCALabel"};
inline constexpr Tag CentroidButton{"CentroidButton"};

// The axis shown by the axis displays, and the boxes beside XBox, YBox and
// ShowBox that show a value of their axis (axis_steppers.hpp).
inline constexpr Tag ShowBox{"ShowBox"};
inline constexpr Tag XBoxExp{"XBoxExp"};
inline constexpr Tag YBoxExp{"YBoxExp"};
inline constexpr Tag VarianceBox{"VarianceBox"};

// The box that names the group list in force (group_forms.hpp).
inline constexpr Tag GroupBox{"GroupBox"};

// The controls a sample load switches on (NewSampleSettings).
inline constexpr Tag LoadGroup{"LoadGroup"};
inline constexpr Tag NoLoadGroup{"NoLoadGroup"};
inline constexpr Tag LoadReference{"LoadReference"};

}  // namespace tags

inline constexpr Tag display_settings_tags[] = {
    tags::Density10,   tags::Density20,  tags::Density30, tags::Density50, tags::ArrowHeads, tags::NoArrowHeads,
    tags::RefSquare,   tags::RefDiamond, tags::RefCircle, tags::RefPlus,   tags::Line1Red,   tags::Line1Black,
    tags::Line1Dotted, tags::Weight5,    tags::Weight10,  tags::Weight15,  tags::Weight20,   tags::Weigth25,
};
inline constexpr Tag group_symbol_tags[] = {tags::BWButton};
inline constexpr Tag baseline_tags[] = {tags::BaseBox1, tags::BaseBox2};
inline constexpr Tag score_plot_tags[] = {tags::XBox, tags::YBox, tags::PCALabel, tags::CentroidButton};
inline constexpr Tag axis_stepper_tags[] = {tags::XBox,    tags::YBox,    tags::ShowBox,
                                            tags::XBoxExp, tags::YBoxExp, tags::VarianceBox};
inline constexpr Tag group_list_tags[] = {tags::GroupBox, tags::LoadReference};
inline constexpr ControlGroup sample_load_controls{tags::LoadGroup, tags::NoLoadGroup, tags::LoadReference};

}  // namespace kit
