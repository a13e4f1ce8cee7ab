#pragma once
// Restyling of what is drawn: each tool walks the children of the object
// given and changes only those that are lines (how every marker, grid line and
// vector of the displays is drawn); texts and patches keep their look.
// Where the programs' tools differ, the program is the policy.
#include "display/program.hpp"
#include "runtime/graphics/types.hpp"

namespace display {

// Marker faces: 0 empties them ("none"), otherwise each takes its line's own
// "Color". In Teskin and Quorvid only exactly 1 fills; other values change
// nothing.
void setsymbolfill(rt::Handle h, double isfilled, Program p = Program::Dorvane);

// "MarkerSize" of every line child plus increment (lines only, in every
// program). A size that would not stay above 0 is left as it is.
void incrementsymbolsize(rt::Handle h, double increment, Program p = Program::Dorvane);

// "LineWidth" plus weight for line children that draw a line (their
// "LineStyle" is not "none"); marker-only lines keep their width. A width
// that would not stay above 0 is left as it is.
void incrementlinethickness(rt::Handle h, double weight);

// "LineWidth" := vlinewidth for every line child; in Quorvid only for lines
// that draw a line.
void setlinethickness(rt::Handle h, double vlinewidth, Program p = Program::Dorvane);

// "MarkerEdgeColor" then "MarkerFaceColor" := black for every line child.
void setsymbolbw(rt::Handle h);

}  // namespace display
