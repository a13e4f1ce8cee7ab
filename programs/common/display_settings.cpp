#include "programs/common/display_settings.hpp"

#include <array>
#include <utility>
#include "display/styling_tools.hpp"
#include "programs/common/window.hpp"
#include "runtime/console.hpp"
#include "runtime/graphics/graphics.hpp"
#include "runtime/text.hpp"

namespace kit {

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

template <std::size_t N>
void check_number(const NumberItems<N>& items, const rt::Matrix& v) {
    for (const auto& [tag, value] : items) set_checked(tag, equals(v, value));
}
template <std::size_t N>
void check_text(const TextItems<N>& items, const std::string& v) {
    for (const auto& [tag, value] : items) set_checked(tag, v == value);
}

}  // namespace

void check_plot_density(const rt::Matrix& vplotdensity) { check_number(density_items, vplotdensity); }

void check_arrow_heads(const rt::Matrix& vaheads) {
    set_checked("ArrowHeads", equals(vaheads, 1));
    set_checked("NoArrowHeads", equals(vaheads, 0));
}

void check_reference_symbol(const std::string& vrefsymbol) { check_text(symbol_items, vrefsymbol); }

void check_line_format(const std::string& vlineformat1) {
    check_text(format_items, vlineformat1 == "k-" ? "k" : vlineformat1);
}

void check_line_width(const rt::Matrix& vlinewidth) { check_number(width_items, vlinewidth * 10); }

rt::Matrix chosen_plot_density(const rt::Value& fpass) {
    const rt::Matrix v = fpass.matrix();
    check_plot_density(v);
    return v;
}

rt::Matrix chosen_arrow_heads(bool on) {
    const rt::Matrix v = rt::scalar(on ? 1 : 0);
    check_arrow_heads(v);
    return v;
}

std::string chosen_reference_symbol(const rt::Value& fpass) {
    const std::string v = fpass.text();
    check_reference_symbol(v);
    return v;
}

std::string chosen_line_format(const rt::Value& fpass) {
    const std::string v = fpass.text();
    check_line_format(v);
    if (rt::console().echo_enabled()) rt::console().echo(rt::disp(rt::Value(v)));
    return v;
}

rt::Matrix chosen_line_width(const rt::Value& fpass) {
    const rt::Matrix v = fpass.matrix();
    check_number(width_items, v);
    return v / 10;
}

void apply_line_width(const rt::Matrix& vlinewidth) {
    display::setlinethickness(rt::gca(), rt::Value(vlinewidth).scalar());
}

}  // namespace kit
