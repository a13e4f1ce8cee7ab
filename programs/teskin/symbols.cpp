// Group symbols: the default symbol list, a group code table loaded from a
// file or the built-in black-and-white table, and the key of the symbols in
// force.
#include "programs/teskin/symbols.hpp"

#include <algorithm>

#include "display/showshape.hpp"
#include "programs/common/group_symbols.hpp"
#include "programs/common/guards.hpp"
#include "programs/teskin/actions.hpp"
#include "programs/teskin/messages.hpp"

namespace teskin {

const std::vector<std::string>& default_symbols() {
    static const std::vector<std::string> list = {"ko", "bx", "rp", "ms", "c+", "g*", "y>",
                                                  "k>", "bo", "rs", "mp", "co", "g^"};
    return list;
}

const std::vector<std::string>& symbols_in_use(const State& s) {
    return s.settings.ColorList.empty() ? default_symbols() : s.settings.ColorList;
}

kit::SymbolsInForce symbols_in_force(const State& s) {
    return kit::symbols_in_force(s.symbols.altcode, s.symbols.codearray,
                                 static_cast<rt::Index>(default_symbols().size()));
}

rt::Matrix group_list_column(const rt::Matrix& y) { return y.rows() == 1 ? rt::Matrix(y.transpose()) : y; }

namespace {

const std::string& default_symbol(const State& s, double g) {
    const std::vector<std::string>& list = symbols_in_use(s);
    return list[static_cast<std::size_t>(rt::checked_index(g, static_cast<rt::Index>(list.size())) - 1)];
}

}  // namespace

void draw_group_form(const State& s, const rt::Matrix& row, double g, bool turn) {
    if (kit::is_true(s.symbols.altcode)) {
        const rt::Matrix code = s.symbols.codearray.row(rt::checked_index(g, s.symbols.codearray.rows()) - 1);
        if (turn)
            display::showshapec(row, code);
        else
            display::showshapec(row, code, 0.0);
        return;
    }
    if (turn)
        display::showshape_rot(row, default_symbol(s, g));
    else
        display::showshape(row, default_symbol(s, g));
}

namespace {

// The largest group number of the group lists in force (known and unknown).
double largest_group(const State& s) {
    double g = 0;
    if (kit::has_value(s.sample.GLIST)) g = std::max(g, s.sample.GLIST.maxCoeff());
    if (kit::has_value(s.unknowns.UGLIST)) g = std::max(g, s.unknowns.UGLIST.maxCoeff());
    return g;
}

}  // namespace

namespace actions {

void CodeLoad(State& s, const rt::Value&) {
    kit::load_code_table(s.symbols.altcode, s.symbols.codearray, largest_group(s));
}

void SetBWCode(State& s, const rt::Value&) {
    kit::switch_bw_symbols(s.symbols.altcode, s.symbols.codearray, largest_group(s),
                           static_cast<rt::Index>(default_symbols().size()), messages::bw_groups,
                           messages::default_groups);
}

void ShowSymbolCodes(State& s, const rt::Value&) {
    kit::show_symbol_key(s.symbols.altcode, s.symbols.codearray, s.settings.ColorList, default_symbols());
}

}  // namespace actions
}  // namespace teskin
