// Group symbols: the default symbol list, a group code table loaded from a
// file or the built-in black-and-white table, and the key of the symbols in
// force.
#include "display/showshape.hpp"
#include "programs/dorvane/actions.hpp"
#include "programs/common/load_file.hpp"
#include "programs/common/load_rules.hpp"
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

const rt::Matrix& bw_code_table() {
    static const rt::Matrix table{
        {0.08, 0.08, 0.08, 2, 8, 1}, {0, 0, 0, 3, 8, 1},  {0, 0, 0, 13, 8, 1},
        {0, 0, 0, 6, 8, 1},          {0, 0, 0, 5, 8, 1},  {0, 0, 0, 9, 8, 0},
        {0, 0, 0, 8, 8, 1},          {0, 0, 0, 7, 8, 0},  {0, 0, 0, 2, 8, 0},
        {0.67, 0.67, 0.67, 11, 8, 1}, {0.74, 0.74, 0.74, 12, 8, 1}, {0.8, 0.8, 0.8, 1, 8, 1},
    };
    return table;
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
    if (const std::optional<std::string> fault = kit::group_code_fault(temp)) {
        kit::message(rt::format(messages::code_values, *fault));
        return;
    }
    // Every group of the group list in force needs its row.
    if (has_value(s.GLIST) && s.GLIST.maxCoeff() > static_cast<double>(temp.rows())) {
        kit::message(rt::format(messages::code_rows, static_cast<double>(temp.rows()), s.GLIST.maxCoeff()));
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
        if (!covers_groups(s, static_cast<std::size_t>(bw_code_table().rows()), messages::bw_groups)) return;
        s.altcode = rt::scalar(1);
        s.codearray = bw_code_table();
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
    rt::cla();
    if (is_true(s.altcode)) {
        for (rt::Index i = 1; i <= s.codearray.rows(); ++i) {
            const rt::Matrix c = s.codearray.row(i - 1);
            const rt::Index marker = rt::checked_index(c(3), 13);
            rt::plot(0.1, static_cast<double>(i), "",
                     {{"MarkerSize", rt::Value(c(4))},
                      {"Marker", rt::Value(std::string(1, symbollist[marker - 1]))},
                      {"Color", rt::Value(rt::Matrix(c.leftCols(3)))},
                      {"MarkerFaceColor", rt::Value("None")}});
            rt::hold(true);
            rt::text(0.5, static_cast<double>(i), rt::num2str(static_cast<double>(i)));
        }
    } else {
        // Before the first load the list is not set yet; the key shows the defaults.
        const std::vector<std::string>& list = s.ColorList.empty() ? default_symbols() : s.ColorList;
        for (std::size_t i = 1; i <= 13; ++i) {
            const std::string& spec = list.at(i - 1);
            rt::console().echo(rt::disp(rt::Value(spec)));
            rt::plot(0.1, static_cast<double>(i), spec);
            rt::hold(true);
            rt::text(0.5, static_cast<double>(i), rt::num2str(static_cast<double>(i)));
        }
    }
    rt::axis("equal");
    rt::Matrix lim = rt::axis();
    lim(0) -= 1;
    lim(1) += 1;
    lim(2) -= 1;
    lim(3) += 1;
    rt::axis(lim);
    rt::axis("equal");
    rt::hold(false);
}

}  // namespace dorvane::actions
