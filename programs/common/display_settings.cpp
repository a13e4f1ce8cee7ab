/*
 * Keeps the settings menus' check marks in step with the values in force. Each choose_ function
 * reads what a menu item passes, marks the one item whose value matches and clears the rest, then
 * returns the value for the caller to store. show rebuilds every mark from stored values;
 * show_default_display_settings uses it to mark the defaults before a sample load stores them.
 * Line width travels in tenths: the stored width is fpass / 10, and show multiplies by 10 again to
 * find the item.
 */
#include "programs/common/display_settings.hpp"

#include <array>
#include <utility>

#include "display/styling_tools.hpp"
#include "graphics/graphics.hpp"
#include "programs/common/window.hpp"
#include "runtime/echo.hpp"

namespace kit::settings {

namespace {

template <std::size_t N>
using NumberItems = std::array<std::pair<Tag, double>, N>;
template <std::size_t N>
using TextItems = std::array<std::pair<Tag, const char*>, N>;

constexpr NumberItems<4> density_items{
    {{tags::Density10, 10}, {tags::Density20, 20}, {tags::Density30, 30}, {tags::Density50, 50}}};
constexpr TextItems<4> symbol_items{
    {{tags::RefSquare, "ks"}, {tags::RefDiamond, "kd"}, {tags::RefCircle, "ko"}, {tags::RefPlus, "k+"}}};
constexpr TextItems<3> format_items{{{tags::Line1Red, "r"}, {tags::Line1Black, "k"}, {tags::Line1Dotted, "k:"}}};
// The fpass values of the line-width items are tenths of the width.
constexpr NumberItems<5> width_items{
    {{tags::Weight10, 10}, {tags::Weight15, 15}, {tags::Weight20, 20}, {tags::Weigth25, 25}, {tags::Weight5, 5}}};

// Only a 1-by-1 value can match, so an empty or longer matrix leaves every item unchecked.
bool equals(const rt::Matrix& v, double x) { return v.size() == 1 && v(0) == x; }

template <std::size_t N>
void check_number(const NumberItems<N>& items, const rt::Matrix& v) {
    // Every item is visited, so the previous mark is cleared in the same pass; a value that
    // matches no item leaves all of them unchecked.
    for (const auto& [tag, value] : items) set_checked(tag, equals(v, value));
}
template <std::size_t N>
void check_text(const TextItems<N>& items, const std::string& v) {
    for (const auto& [tag, value] : items) set_checked(tag, v == value);
}

// "k-" and "k" both draw solid black lines: the Black item stands for both.
std::string line_format_item_value(const std::string& f) { return f == "k-" ? "k" : f; }

}  // namespace

rt::Matrix choose_density(const rt::Value& fpass) {
    const rt::Matrix v = fpass.matrix();
    check_number(density_items, v);
    return v;
}

rt::Matrix choose_arrow_heads(bool on) {
    set_checked(tags::ArrowHeads, on);
    set_checked(tags::NoArrowHeads, !on);
    return rt::scalar(on ? 1 : 0);
}

std::string choose_reference_symbol(const rt::Value& fpass) {
    const std::string v = fpass.text();
    check_text(symbol_items, v);
    return v;
}

std::string choose_line_format(const rt::Value& fpass) {
    const std::string v = fpass.text();
    check_text(format_items, line_format_item_value(v));
    rt::echo_value([&] { return v; });
    return v;
}

rt::Matrix choose_line_width(const rt::Value& fpass) {
    const rt::Matrix v = fpass.matrix();
    check_number(width_items, v);
    // The item is checked on the tenths before dividing: fpass 15 checks Weight15 and gives width
    // 1.5, which the current axes take at once.
    const rt::Matrix width = v / 10;
    display::setlinethickness(rt::gca(), scalar_value(width));
    return width;
}

void show(const rt::Matrix& density, const rt::Matrix& aheads, const std::string& refsymbol,
          const std::string& lineformat, const rt::Matrix& linewidth) {
    check_number(density_items, density);
    set_checked(tags::ArrowHeads, equals(aheads, 1));
    set_checked(tags::NoArrowHeads, equals(aheads, 0));
    check_text(symbol_items, refsymbol);
    check_text(format_items, line_format_item_value(lineformat));
    // The stored width goes back to tenths to find its item: 1.5 becomes 15, which checks
    // Weight15.
    check_number(width_items, linewidth * 10);
}

}  // namespace kit::settings

namespace kit {

DisplaySettings show_default_display_settings() {
    // The initialisers follow the field order of DisplaySettings: density 20, width 1.5, format
    // "k-", symbol "ko", arrow heads 1. "k-" is marked on the Black item through
    // line_format_item_value.
    DisplaySettings d{rt::scalar(20), rt::scalar(1.5), "k-", "ko", rt::scalar(1)};
    settings::show(d.vplotdensity, d.vaheads, d.vrefsymbol, d.vlineformat1, d.vlinewidth);
    return d;
}

NewSampleSettings::NewSampleSettings(const std::vector<std::string>& symbols)
    : symbols_(symbols), display_(show_default_display_settings()), defangle_(rt::scalar(10)) {
    // All five zeros are made here, before store, so that store only has to move them.
    for (rt::Matrix& z : zeros_) z = rt::scalar(0);
    // The sample controls are switched on when the object is built, before store runs.
    set_enable(sample_load_controls, true);
}

}  // namespace kit
