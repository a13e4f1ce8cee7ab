#pragma once
// Teskin's group symbols: its 13 default plot specifications, or a group code
// table (loaded, or the black-and-white one) while altcode is nonzero.
#include <string>
#include <vector>

#include "programs/common/load_rules.hpp"
#include "programs/common/symbol_actions.hpp"
#include "programs/teskin/state.hpp"

namespace teskin {

// The 13 default group symbols.
const std::vector<std::string>& default_symbols();

// The default symbols in use: ColorList, which a sample load sets, or the 13
// defaults before it.
const std::vector<std::string>& symbols_in_use(const State& s);

// The symbols in force: how many groups they tell apart, and their name in a
// refusal.
kit::SymbolsInForce symbols_in_force(const State& s);

// A group list as read from its file, as a column: a list written on one
// line is the same list.
rt::Matrix group_list_column(const rt::Matrix& y);

// What the group symbol actions CodeLoad, SetBWCode and ShowSymbolCodes take
// from Teskin (kit::with_group_symbols): its default symbols, the largest
// group of GLIST and UGLIST, its refusals.
kit::GroupSymbolPolicy group_symbol_policy(const State& s);

// Draws every row i of `x` with the symbol in force of group groups(i): row g
// of the code table when altcode is nonzero, else entry g of the default
// symbols in use; turned by the reference angle, or not at all when `turn` is
// false.
void draw_group_forms(const State& s, const rt::Matrix& x, const rt::Matrix& groups, bool turn);

}  // namespace teskin
