#pragma once
// The group symbol actions (CodeLoad, SetBWCode, ShowSymbolCodes) as
// templates over a program's state, which holds altcode and codearray in its
// part `symbols` and the default symbols of the sample, ColorList, in its
// part `settings`; bound under their names by with_group_symbols.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "programs/common/group_symbols.hpp"
#include "programs/common/switchyard.hpp"
#include "runtime/matrix.hpp"
#include "runtime/value.hpp"

namespace kit {

// What the group symbol actions take from a program.
struct GroupSymbolPolicy {
    // The program's default symbols.
    const std::vector<std::string>& defaults;
    // The largest group number of the group lists in force (largest_group).
    double largest_group;
    // SetBWCode's refusals when the symbols switched to are too few for
    // largest_group: formats given the number of black-and-white symbols, and
    // of default symbols.
    const char* bw_refusal;
    const char* default_refusal;
};

// A program's policy for the state `s`.
template <class State>
using GroupSymbolsOf = GroupSymbolPolicy (*)(const State& s);

// The largest group number of these group lists (those without a value
// left out); 0 when none has one.
double largest_group(std::initializer_list<std::reference_wrapper<const rt::Matrix>> group_lists);

// CodeLoad: a group code table the user chooses, with a row for every group
// in force (load_code_table).
template <class State, GroupSymbolsOf<State> policy>
void CodeLoad(State& s, const rt::Value&) {
    load_code_table(s.symbols.altcode, s.symbols.codearray, policy(s).largest_group);
}

// SetBWCode: the black-and-white table or the default symbols in turn
// (switch_bw_symbols).
template <class State, GroupSymbolsOf<State> policy>
void SetBWCode(State& s, const rt::Value&) {
    const GroupSymbolPolicy p = policy(s);
    switch_bw_symbols(s.symbols.altcode, s.symbols.codearray, p.largest_group,
                      static_cast<rt::Index>(p.defaults.size()), p.bw_refusal, p.default_refusal);
}

// ShowSymbolCodes: the key of the symbols in force (show_symbol_key).
template <class State, GroupSymbolsOf<State> policy>
void ShowSymbolCodes(State& s, const rt::Value&) {
    show_symbol_key(s.symbols.altcode, s.symbols.codearray, s.settings.ColorList, policy(s).defaults);
}

// A switchyard's actions followed by the group symbol actions, under the
// names the controls call.
template <class State, GroupSymbolsOf<State> policy>
std::vector<Action<State>> with_group_symbols(std::vector<Action<State>> actions) {
    actions.insert(actions.end(), {{"CodeLoad", CodeLoad<State, policy>, "load a group code table"},
                                   {"SetBWCode", SetBWCode<State, policy>, "use the black-and-white group codes"},
                                   {"ShowSymbolCodes", ShowSymbolCodes<State, policy>, "show the group symbols"}});
    return actions;
}

}  // namespace kit
