// Group symbols: the default symbol list, and what the kit's group symbol
// actions and drawings take from Dorvane.
#include "programs/common/group_forms.hpp"
#include "programs/common/symbol_actions.hpp"
#include "programs/dorvane/actions.hpp"
#include "programs/dorvane/messages.hpp"

namespace dorvane::actions {

const std::vector<std::string>& default_symbols() {
    static const std::vector<std::string> list = {"ko", "bx", "rp", "ms", "c+", "g*", "y>",
                                                  "k>", "bo", "rs", "mh", "cd", "g^"};
    return list;
}

// Every group of the group list in force needs its symbol.
kit::GroupSymbolPolicy group_symbol_policy(const State& s) {
    return {.defaults = default_symbols(),
            .largest_group = kit::largest_group({s.sample.GLIST}),
            .bw_refusal = messages::bw_groups,
            .default_refusal = messages::default_groups};
}

void draw_group_forms(const State& s, const rt::Matrix& x, const rt::Matrix& groups, bool turn_default) {
    kit::draw_group_forms({s.symbols.altcode, s.symbols.codearray, s.settings.ColorList}, x, groups,
                          {.code_rows = true, .symbols = turn_default});
}

}  // namespace dorvane::actions
