#pragma once
// Calls by name of the display routines and figure tools.
//
// register_routines adds to the catalogue every display routine under its
// own name (showshape, showshape_rot, showshapec, aheadw, showpw5, showform5,
// rotationhandler, RefAngleSetup) and the figure tools in the form most
// programs share (that of Dorvane, Pallumet and Selvast).
//
// Tools that differ between programs (setsymbolfill, incrementsymbolsize,
// setlinethickness, CopyBigImage, CopyImageEPS) are bound per program: a
// program's function table takes
//     display::figure_tool_entry("setsymbolfill", display::Program::Teskin)
// for each figure tool it lists. Every figure tool name is accepted there
// (setsymbolfill, incrementsymbolsize, incrementlinethickness,
// setlinethickness, setsymbolbw, CopyBigImage, CopyImageEPS, spiffyfish,
// boringcursor), so a table can bind all of them the same way.
#include <string>

#include "display/program.hpp"
#include "runtime/calls.hpp"

namespace display {

void register_routines(rt::Catalogue& catalogue);

// The program's own variant of a figure tool, with the counts of the
// function tables; throws std::logic_error for a name that is no figure tool.
rt::FunctionEntry figure_tool_entry(const std::string& name, Program p);

}  // namespace display
