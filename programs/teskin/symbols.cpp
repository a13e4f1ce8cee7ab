// Group symbols: the default symbol list, and what the kit's group symbol
// actions and drawings take from Teskin.
#include "programs/teskin/symbols.hpp"

#include "programs/common/group_forms.hpp"
#include "programs/teskin/messages.hpp"

namespace teskin {

const std::vector<std::string>& default_symbols() {
    // Thirteen entries; symbols_in_force reports this count as the number of groups the default
    // symbols tell apart.
    static const std::vector<std::string> list = {"ko", "bx", "rp", "ms", "c+", "g*", "y>",
                                                  "k>", "bo", "rs", "mp", "co", "g^"};
    return list;
}

const std::vector<std::string>& symbols_in_use(const State& s) {
    // ColorList is empty until a sample load sets it, so before then the fixed defaults are used.
    return s.settings.ColorList.empty() ? default_symbols() : s.settings.ColorList;
}

kit::SymbolsInForce symbols_in_force(const State& s) {
    return kit::symbols_in_force(s.symbols.altcode, s.symbols.codearray,
                                 static_cast<rt::Index>(default_symbols().size()));
}

// A 1×n row becomes an n×1 column; a column is returned as it is, and a 1×1 list is transposed
// without change.
rt::Matrix group_list_column(const rt::Matrix& y) { return y.rows() == 1 ? rt::Matrix(y.transpose()) : y; }

// The symbols serve the unknowns' groups too.
kit::GroupSymbolPolicy group_symbol_policy(const State& s) {
    return {.defaults = default_symbols(),
            .largest_group = kit::largest_group({s.sample.GLIST, s.unknowns.UGLIST}),
            .bw_refusal = messages::bw_groups,
            .default_refusal = messages::default_groups};
}

void draw_group_forms(const State& s, const rt::Matrix& x, const rt::Matrix& groups, bool turn) {
    // The single turn flag sets both code_rows and symbols, so rows and symbols are either both
    // turned or neither is.
    kit::draw_group_forms({s.symbols.altcode, s.symbols.codearray, symbols_in_use(s)}, x, groups,
                          {.code_rows = turn, .symbols = turn});
}

}  // namespace teskin
