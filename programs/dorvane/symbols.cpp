// Group symbols: the default symbol list, a group code table loaded from a
// file or the built-in black-and-white table, and the key of the symbols in
// force.
#include "display/showshape.hpp"
#include "programs/common/group_symbols.hpp"
#include "programs/dorvane/actions.hpp"
#include "programs/dorvane/messages.hpp"

namespace dorvane::actions {

const std::vector<std::string>& default_symbols() {
    static const std::vector<std::string> list = {"ko", "bx", "rp", "ms", "c+", "g*", "y>",
                                                  "k>", "bo", "rs", "mh", "cd", "g^"};
    return list;
}

void draw_group_form(const State& s, const rt::Matrix& row, double g, bool turn) {
    if (is_true(s.symbols.altcode)) {
        const rt::Index r = rt::checked_index(g, s.symbols.codearray.rows());
        display::showshapec(row, s.symbols.codearray.row(r - 1));
        return;
    }
    const rt::Index e = rt::checked_index(g, static_cast<rt::Index>(s.settings.ColorList.size()));
    const std::string& spec = s.settings.ColorList[static_cast<std::size_t>(e - 1)];
    if (turn)
        display::showshape_rot(row, spec);
    else
        display::showshape(row, spec);
}

namespace {

// The largest group number of the group list in force.
double largest_group(const State& s) { return has_value(s.sample.GLIST) ? s.sample.GLIST.maxCoeff() : 0; }

}  // namespace

void CodeLoad(State& s, const rt::Value&) {
    // Every group of the group list in force needs its row.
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

}  // namespace dorvane::actions
