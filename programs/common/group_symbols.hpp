#pragma once
// Group symbols shared by the programs that draw specimens by group: the
// marker characters a group code row indexes, the built-in black-and-white
// table, the check of a loaded group code table, the look of a point drawn
// with a code row, and the key of the symbols in force.
#include <string>
#include <vector>
#include "runtime/graphics/types.hpp"
#include "runtime/matrix.hpp"

namespace kit {

// Marker characters that column 4 of a group code row indexes.
inline constexpr const char* symbollist = ".ox+*sdv^<>ph";

// The 12 black-and-white group code rows.
const rt::Matrix& bw_code_table();

// Every value a number, colours from 0 to 1, whole marker numbers from 1 to
// 13, sizes above 0 (the width is checked apart).
bool acceptable_code_values(const rt::Matrix& table);

// The properties of a point drawn with group code row c, `grow` added to its
// size; its face filled with its colour when the row's fill flag is nonzero.
rt::PropertyList code_properties(const rt::Matrix& c, double grow = 0);

// The key of the group symbols: clears the current axes, draws symbol i at
// (0.1, i) with its number at (0.5, i), then fits the view with a margin of 1.
// With a code table (non-null) its rows, every symbol drawn open; otherwise
// the 13 plot specifications of `specs`.
void draw_symbol_key(const rt::Matrix* codearray, const std::vector<std::string>& specs);

}  // namespace kit
