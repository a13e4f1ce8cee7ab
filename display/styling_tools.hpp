#pragma once
// Restyling of what is drawn: each tool walks the children of the object
// given and changes only those that are lines (how every marker, grid line and
// vector of the displays is drawn); texts and patches keep their look.
// Where the programs' tools differ, the policy value says how.
#include "display/figure_tool_policy.hpp"
#include "graphics/types.hpp"

namespace display {

// Marker faces: 0 empties them ("none"), otherwise each takes its line's own
// "Color". With policy.fill_only_at_one only exactly 1 fills; other values
// change nothing.
void setsymbolfill(rt::Handle h, double isfilled, const FigureToolPolicy& policy = {});

// "MarkerSize" of every line child plus increment (lines only, whatever the
// policy: other objects have no marker). A size that would not stay above 0 is
// left as it is.
void incrementsymbolsize(rt::Handle h, double increment, const FigureToolPolicy& policy = {});

// "LineWidth" plus weight for line children that draw a line (their
// "LineStyle" is not "none"); marker-only lines keep their width. A width
// that would not stay above 0 is left as it is.
void incrementlinethickness(rt::Handle h, double weight);

// "LineWidth" := vlinewidth for every line child; with
// policy.width_tool_skips_marker_lines only for lines that draw a line.
void setlinethickness(rt::Handle h, double vlinewidth, const FigureToolPolicy& policy = {});

// "MarkerEdgeColor" then "MarkerFaceColor" := black for every line child.
void setsymbolbw(rt::Handle h);

}  // namespace display
