#pragma once
// A sample's forms drawn by group, each with the symbol of its group, and
// what the window shows of the group list they are drawn by.
#include <string>

#include "programs/common/score_plot.hpp"
#include "runtime/matrix.hpp"

namespace kit {

// Which forms the reference angle of RefAngleBox turns: those drawn with a
// row of the group code table, and those drawn with a default symbol. (A
// program may turn the two alike, or a code table's always.)
struct FormTurn {
    bool code_rows;
    bool symbols;
};

// Every row i of `x` with the symbol of its group groups(i): row g of
// codearray while altcode is nonzero, else entry g of `symbols.symbols`,
// turned as `turn` says. A group number beyond the symbols in force is the
// runtime's index error.
void draw_group_forms(const PlotSymbols& symbols, const rt::Matrix& x, const rt::Matrix& groups, FormTurn turn);

// A group list loaded for `specimens` specimens, before their forms are
// drawn: the picture cleared, LoadReference off (the reference is the
// analysis's now), and GroupBox naming the list's file after `label` ("File",
// "Unknown File") with the number of specimens.
void show_group_list(const char* label, const std::string& fname, rt::Index specimens);

}  // namespace kit
