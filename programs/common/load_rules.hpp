#pragma once
// The rules a loaded file keeps before a program takes it. Each check names
// the first rule the file breaks, in words that say what to mend, so that a
// refusal tells the user more than the list of every rule; the program puts
// the words into a message box of its own style.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "runtime/matrix.hpp"

namespace kit {

// A number in a refusal: as num2str writes it, but in exponent form ("%g")
// from 1e15 in size on, where num2str would write every digit of a whole
// number ("1e+308").
std::string value_text(double v);

// A number read from a file that a rule refuses, for the refusal: value_text,
// unless that short form reads as a value the rule `takes` (a marker size of
// 100.0000001 as "100", where sizes run to 100); then the fewest digits that
// read back as the number itself ("100.0000001").
std::string refused_value_text(double v, const std::function<bool(double)>& takes);

// A count of things in a message: "1 curve point", "5 lengths" (the noun
// takes an "s" for any count but 1).
std::string counted(std::uint64_t n, const std::string& noun);

// A landmark data file: x and y of each landmark and then the centroid size
// (an odd number of columns), at least 3 landmarks, at least
// `least_specimens` rows, every value a number, and every specimen with a
// centroid size above 0 that is a number, since every superimposition divides
// by it ("specimen 3 has all its landmarks at one point, so its centroid size
// is 0"). nullopt when y keeps them.
std::optional<std::string> landmark_data_fault(const rt::Matrix& y, rt::Index least_specimens);

// A reference form file for a sample of `width` columns holds one
// configuration row of that width. nullopt when y does; otherwise the text of
// the refusal (one of these two), which reverts the program to the consensus
// reference.
std::optional<std::string> reference_shape_refusal(const rt::Matrix& y, rt::Index width);
inline const std::string reference_width_text =
    "The number of landmarks in the reference does not match the number of landmarks in the data, "
    "Reverting to consensus reference";
inline const std::string reference_rows_text =
    "The reference file had more than 1 specimen,  Reverting to consensus specimen";

// A reference form of one configuration row (its shape checked by
// reference_shape_refusal): every value a number, a centroid size, and no two landmarks at one
// point, where the thin-plate spline matrix would be singular ("landmarks 2
// and 4 of the reference form lie at one point, ..."). nullopt when the warp
// scores can be computed against it.
std::optional<std::string> reference_form_fault(const rt::Matrix& row);

// The group symbols in force: how many groups they tell apart, and a clause
// that names them in a refusal ("there are 13 default symbols", "the group
// code table in force has 3 rows").
struct SymbolsInForce {
    rt::Index count = 0;
    std::string clause;
};

// A group list for a sample of `specimens`: one number a specimen, in one
// column (a list on one line is the caller's to turn), each a whole number
// from 1 to the number of symbols in force. nullopt when g keeps them.
std::optional<std::string> group_list_fault(const rt::Matrix& g, rt::Index specimens, const SymbolsInForce& symbols);
// The refusal of a group list, with the rule it breaks.
inline const char* const group_list_text =
    "The file loaded is not a Group List for this sample: %s, Please try another file";

// The values of a group code table of 6 columns: red, green, blue from 0 to
// 1, a whole marker number from 1 to 13, a marker size above 0 and at most
// largest_marker_size, a fill flag of 0 or 1. nullopt when every row keeps
// them; otherwise the first value out of range, with its row.
std::optional<std::string> group_code_fault(const rt::Matrix& table);
// Points; a marker that size already covers a good part of the axes.
inline constexpr double largest_marker_size = 100;

}  // namespace kit
