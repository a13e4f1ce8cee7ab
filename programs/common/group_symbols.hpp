#pragma once
// Group symbols shared by the programs that draw specimens by group: the
// marker characters a group code row indexes, the built-in black-and-white
// table, the check of a loaded group code table, the look of a point drawn
// with a code row, and the key of the symbols in force.
#include <string>
#include <vector>

#include "graphics/types.hpp"
#include "programs/common/load_rules.hpp"
#include "runtime/matrix.hpp"

namespace kit {

// Marker characters that column 4 of a group code row indexes.
inline constexpr const char* symbollist = ".ox+*sdv^<>ph";

// The 12 black-and-white group code rows.
const rt::Matrix& bw_code_table();

inline const std::string code_dimensions_text =
    "The file loaded does not have the correct dimensions to be a Group Code File, Please try another file";
// With the value that breaks a rule (group_code_fault).
inline const char* const code_values_text =
    "The file loaded has a value out of range for a Group Code File: %s, Please try another file";
// With the rows of the table and the largest group of the group lists.
inline const char* const code_rows_text =
    "The file loaded has %i rows, fewer than the %i groups of the group list in force, Please try another file";

// The symbols in force (altcode nonzero: the rows of codearray), named as a
// refusal of a group list names them.
SymbolsInForce symbols_in_force(const rt::Matrix& altcode, const rt::Matrix& codearray, rt::Index default_symbols);

// A group code table CodeLoad can take: six numbers a line, values in range,
// a row for every group number up to `largest_group`. Otherwise a message
// box says why and false.
bool acceptable_code_table(const rt::Matrix& t, double largest_group);

// BWButton's label for the symbols in force: with a code table (or the
// black-and-white one) it offers the default symbols again, else the
// black-and-white ones.
void show_symbols_item(bool table_in_force);

// CodeLoad: a group code table the user chooses, when acceptable, put in
// force, BWButton then offering the default symbols again. After Cancel or a
// refusal nothing changes.
void load_code_table(rt::Matrix& altcode, rt::Matrix& codearray, double largest_group);

// Symbols switched to tell apart every group number up to `largest_group`;
// otherwise the message (a format with the number of symbols) and false.
bool symbols_cover(double largest_group, rt::Index symbols, const char* message);

// SetBWCode: from the default symbols chosen (altcode 0) to the black-and-white
// table; otherwise (a table in force, or no choice made yet) to the defaults.
// A switch happens only when the symbols switched to cover every group number
// up to largest_group; otherwise the message and nothing changes. BWButton's
// label then says what the next switch does.
void switch_bw_symbols(rt::Matrix& altcode, rt::Matrix& codearray, double largest_group, rt::Index default_symbols,
                       const char* bw_message, const char* default_message);

// The properties of a point drawn with group code row c, `grow` added to its
// size; its face filled with its colour when the row's fill flag is nonzero.
rt::PropertyList code_properties(const rt::Matrix& c, double grow = 0);

// One point of a score plot with the symbol of group g: row g of codearray
// while altcode is nonzero, else entry g of `symbols`; a centroid is drawn
// larger.
void plot_group_point(double x, double y, double g, bool centroid, const rt::Matrix& altcode,
                      const rt::Matrix& codearray, const std::vector<std::string>& symbols);

// The key of the group symbols: clears the current axes, draws symbol i at
// (0.1, i) with its number at (0.5, i), then fits the view with a margin of 1.
// With a code table (non-null) its rows, every symbol drawn open; otherwise
// the 13 plot specifications of `specs`.
void draw_symbol_key(const rt::Matrix* codearray, const std::vector<std::string>& specs);

// ShowSymbolCodes: the key of the symbols in force (the code table while
// altcode is nonzero). Before the first load `symbols` is not set yet and the
// key shows `defaults`.
void show_symbol_key(const rt::Matrix& altcode, const rt::Matrix& codearray, const std::vector<std::string>& symbols,
                     const std::vector<std::string>& defaults);

}  // namespace kit
