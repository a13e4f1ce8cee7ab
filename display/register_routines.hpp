#pragma once
// Calls by name of the display routines and figure tools.
//
// register_routines adds to the catalogue every display routine under its
// own name (showshape, showshape_rot, showshapec, aheadw, showpw5, showform5,
// rotationhandler, RefAngleSetup) and the figure tools in the variant most
// programs share (the default FigureToolPolicy).
//
// Tools that differ between programs (setsymbolfill, incrementsymbolsize,
// setlinethickness, CopyBigImage) are bound per program: a
// program's function table takes
//     display::figure_tool_entry("setsymbolfill", policy)
// for each figure tool it lists, with the program's FigureToolPolicy. Every
// figure tool name is accepted there (figure_tool_names()), so a table can
// bind all of them the same way. The EPS export (CopyImageEPS) saves a file,
// so the program kit binds it with its save route
// (programs/common/picture_exports.hpp); display gives it the layout,
// lay_out_for_export.
#include <string>
#include <vector>

#include "display/figure_tool_policy.hpp"
#include "runtime/calls.hpp"

namespace display {

void register_routines(rt::Catalogue& catalogue);

// setsymbolfill, incrementsymbolsize, incrementlinethickness,
// setlinethickness, setsymbolbw, CopyBigImage, spiffyfish, boringcursor.
const std::vector<std::string>& figure_tool_names();
bool is_figure_tool(const std::string& name);

// A figure tool in the variant the policy describes, with the counts of the
// function tables; throws std::logic_error for a name that is no figure tool.
rt::FunctionEntry figure_tool_entry(const std::string& name, const FigureToolPolicy& policy);

}  // namespace display
