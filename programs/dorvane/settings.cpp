// The display settings menus: grid density, arrow heads, reference symbol,
// line format and line width of the deformation displays, with check marks
// that always show the values in force.
#include <array>
#include <utility>
#include "display/styling_tools.hpp"
#include "programs/dorvane/actions.hpp"
#include "programs/common/window.hpp"
#include "runtime/echo.hpp"
#include "runtime/graphics/graphics.hpp"
#include "runtime/text.hpp"

namespace dorvane::actions {

namespace {

template <std::size_t N>
using NumberItems = std::array<std::pair<const char*, double>, N>;
template <std::size_t N>
using TextItems = std::array<std::pair<const char*, const char*>, N>;

constexpr NumberItems<4> density_items{{{"Density10", 10}, {"Density20", 20}, {"Density30", 30}, {"Density50", 50}}};
constexpr TextItems<4> symbol_items{{{"RefSquare", "ks"}, {"RefDiamond", "kd"}, {"RefCircle", "ko"}, {"RefPlus", "k+"}}};
constexpr TextItems<3> format_items{{{"Line1Red", "r"}, {"Line1Black", "k"}, {"Line1Dotted", "k:"}}};
// The fpass values of the line-width items are tenths of the width.
constexpr NumberItems<5> width_items{
    {{"Weight10", 10}, {"Weight15", 15}, {"Weight20", 20}, {"Weigth25", 25}, {"Weight5", 5}}};

bool equals(const rt::Matrix& v, double x) { return v.size() == 1 && v(0) == x; }

// One item checked when the value is its value; every item unchecked when the
// value is none of theirs.
template <std::size_t N>
void check_number(const NumberItems<N>& items, const rt::Matrix& v) {
    for (const auto& [tag, value] : items) kit::set_checked(tag, equals(v, value));
}
template <std::size_t N>
void check_text(const TextItems<N>& items, const std::string& v) {
    for (const auto& [tag, value] : items) kit::set_checked(tag, v == value);
}

// "k-" and "k" both draw solid black lines: the Black item stands for both.
std::string line_format_item_value(const std::string& f) { return f == "k-" ? "k" : f; }

rt::Matrix number(const rt::Value& fpass) { return fpass.matrix(); }

}  // namespace

void show_settings(const State& s) {
    check_number(density_items, s.vplotdensity);
    kit::set_checked("ArrowHeads", equals(s.vaheads, 1));
    kit::set_checked("NoArrowHeads", equals(s.vaheads, 0));
    check_text(symbol_items, s.vrefsymbol);
    check_text(format_items, line_format_item_value(s.vlineformat1));
    check_number(width_items, s.vlinewidth * 10);
}

void SetPlotDensity(State& s, const rt::Value& fpass) {
    const rt::Matrix v = number(fpass);
    check_number(density_items, v);
    s.vplotdensity = v;
}

void ArrowHeads(State& s, const rt::Value&) {
    kit::set_checked("ArrowHeads", true);
    kit::set_checked("NoArrowHeads", false);
    s.vaheads = rt::scalar(1);
}

void NoArrowHeads(State& s, const rt::Value&) {
    kit::set_checked("ArrowHeads", false);
    kit::set_checked("NoArrowHeads", true);
    s.vaheads = rt::scalar(0);
}

void SetReferenceSymbol(State& s, const rt::Value& fpass) {
    const std::string v = fpass.text();
    check_text(symbol_items, v);
    s.vrefsymbol = v;
}

void SetLineFormat1(State& s, const rt::Value& fpass) {
    const std::string v = fpass.text();
    check_text(format_items, line_format_item_value(v));
    s.vlineformat1 = v;
    rt::echo_value([&] { return s.vlineformat1; });
}

void SetLineWidth(State& s, const rt::Value& fpass) {
    const rt::Matrix v = number(fpass);
    check_number(width_items, v);
    s.vlinewidth = v / 10;
    display::setlinethickness(rt::gca(), rt::Value(s.vlinewidth).scalar());
}

}  // namespace dorvane::actions
