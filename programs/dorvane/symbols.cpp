// Group symbols: the default symbol list, a group code table loaded from a
// file or the built-in black-and-white table, and the key of the symbols in
// force.
#include "display/showshape.hpp"
#include "programs/dorvane/actions.hpp"
#include "programs/common/echo.hpp"
#include "programs/common/group_symbols.hpp"
#include "programs/common/load_file.hpp"
#include "programs/dorvane/messages.hpp"
#include "programs/common/window.hpp"
#include "runtime/console.hpp"
#include "runtime/graphics/graphics.hpp"
#include "runtime/text.hpp"

namespace dorvane::actions {

const std::vector<std::string>& default_symbols() {
    static const std::vector<std::string> list = {"ko", "bx", "rp", "ms", "c+", "g*", "y>",
                                                  "k>", "bo", "rs", "mh", "cd", "g^"};
    return list;
}

void draw_group_form(const State& s, const rt::Matrix& row, double g, bool turn) {
    if (is_true(s.altcode)) {
        const rt::Index r = rt::checked_index(g, s.codearray.rows());
        display::showshapec(row, s.codearray.row(r - 1));
        return;
    }
    const rt::Index e = rt::checked_index(g, static_cast<rt::Index>(s.ColorList.size()));
    const std::string& spec = s.ColorList[static_cast<std::size_t>(e - 1)];
    if (turn)
        display::showshape_rot(row, spec);
    else
        display::showshape(row, spec);
}

namespace {

// The largest group number of the group list in force.
double largest_group(const State& s) { return has_value(s.GLIST) ? s.GLIST.maxCoeff() : 0; }

}  // namespace

void CodeLoad(State& s, const rt::Value&) {
    // Every group of the group list in force needs its row.
    const auto table = kit::choose_code_table(largest_group(s));
    if (!table) return;
    // Switched on only once the table has passed.
    s.altcode = rt::scalar(1);
    s.codearray = *table;
    kit::set_label("BWButton", "Return to Default Symbols");
}

void SetBWCode(State& s, const rt::Value&) {
    kit::switch_bw_symbols(s.altcode, s.codearray, largest_group(s), static_cast<rt::Index>(default_symbols().size()),
                           messages::bw_groups, messages::default_groups);
}

void ShowSymbolCodes(State& s, const rt::Value&) {
    // Before the first load the list is not set yet; the key shows the defaults.
    kit::draw_symbol_key(is_true(s.altcode) ? &s.codearray : nullptr,
                         s.ColorList.empty() ? default_symbols() : s.ColorList);
}

}  // namespace dorvane::actions
