#pragma once
// What a program's variant of the figure tools does differently from the
// tools most programs share. A program's function table binds every figure
// tool with its own value (register_routines.hpp, figure_tool_entry); the
// default value is the shared variant.

namespace display {

// How the exports lay the axes out in the window while they draw. Either
// way the axes keep the limits and aspect they show, and the window is put
// back as it was afterwards.
enum class ExportLayout {
    // The axes box [12 3 W-5 H-4] in characters (W x H the window in
    // characters); the clipboard copy's limits widened by 3 % on each side.
    CharacterBox,
    // The axes inside the window at [10 10 W-120 H-100] for the clipboard and
    // [10 10 W-60 H-50] for EPS (W x H the window's size), wherever the window
    // sits on the screen.
    WindowOffsets,
};

struct FigureToolPolicy {
    // setsymbolfill fills only for isfilled exactly 1, and never a line whose
    // "Color" is a text beginning with "n"; otherwise any nonzero value fills.
    bool fill_only_at_one = false;
    // setsymbolfill and incrementsymbolsize also take a child whose "Type"
    // begins with "L" (otherwise only "l").
    bool marker_tools_take_upper_case_type = false;
    // setlinethickness also takes a "Type" beginning with "L" and leaves lines
    // that draw only markers ("LineStyle" "none") at their width.
    bool width_tool_skips_marker_lines = false;
    ExportLayout export_layout = ExportLayout::CharacterBox;
};

}  // namespace display
