// Group symbols: the default symbol list, a group code table loaded from a
// file or the built-in black-and-white table, and the key of the symbols in
// force.
#include <cmath>
#include "display/showshape.hpp"
#include "programs/dorvane/actions.hpp"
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

void CodeLoad(State& s, const rt::Value&) {
    const auto f = kit::choose_and_read();
    if (!f) return;
    const rt::Matrix& temp = f->y;
    if (temp.cols() != 6 || temp.rows() < 1) {
        kit::message(messages::code_dimensions);
        return;
    }
    if (!kit::acceptable_code_values(temp)) {
        kit::message(messages::code_values);
        return;
    }
    // Every group of the group list in force needs its row.
    if (has_value(s.GLIST) && s.GLIST.maxCoeff() > static_cast<double>(temp.rows())) {
        kit::message(messages::code_rows);
        return;
    }
    // Switched on only once the table has passed.
    s.altcode = rt::scalar(1);
    s.codearray = temp;
    kit::set_label("BWButton", "Return to Default Symbols");
}

namespace {

// The symbols switched to have one for every group of the group list in
// force; else the message says so and the symbols in force stay.
bool covers_groups(const State& s, std::size_t symbols, const char* message) {
    if (!has_value(s.GLIST) || s.GLIST.maxCoeff() <= static_cast<double>(symbols)) return true;
    kit::message(rt::format(message, static_cast<double>(symbols)));
    return false;
}

}  // namespace

void SetBWCode(State& s, const rt::Value&) {
    if (s.altcode.size() == 1 && s.altcode(0) == 0) {
        if (!covers_groups(s, static_cast<std::size_t>(kit::bw_code_table().rows()), messages::bw_groups)) return;
        s.altcode = rt::scalar(1);
        s.codearray = kit::bw_code_table();
        rt::console().echo(rt::disp(rt::Value(s.codearray)));
        kit::set_label("BWButton", "Return to Default Symbols");
    } else {
        // A loaded group code table may have more rows than there are default symbols.
        if (!covers_groups(s, default_symbols().size(), messages::default_groups)) return;
        s.altcode = rt::scalar(0);
        kit::set_label("BWButton", "Use BW Symbols");
    }
}

void ShowSymbolCodes(State& s, const rt::Value&) {
    // Before the first load the list is not set yet; the key shows the defaults.
    kit::draw_symbol_key(is_true(s.altcode) ? &s.codearray : nullptr,
                         s.ColorList.empty() ? default_symbols() : s.ColorList);
}

}  // namespace dorvane::actions
