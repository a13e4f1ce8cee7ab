/*
 * Checks an action makes before it draws, writes or asks for a file: tests of a global's value,
 * readers of typed boxes, and the reason a pooled covariance cannot be computed. Each box reader
 * refuses with a message built by typed_in, so the message quotes what the user typed.
 */
#include "programs/common/guards.hpp"

#include <cmath>

#include "display/deformation_display.hpp"
#include "display/window_tags.hpp"
#include "programs/common/window.hpp"
#include "runtime/error.hpp"
#include "runtime/text.hpp"

namespace kit {

double scalar_value(const rt::Matrix& m) {
    if (m.size() != 1) rt::errors::not_scalar();
    return m(0);
}

// An empty value is false, as is any zero entry: [2 3] is true, [1 0] is false.
bool is_true(const rt::Matrix& m) {
    if (m.size() == 0) return false;
    for (rt::Index i = 0; i < m.size(); ++i)
        if (m(i) == 0) return false;
    return true;
}

bool all_finite(const rt::Matrix& x) {
    for (rt::Index i = 0; i < x.size(); ++i)
        if (!std::isfinite(x(i))) return false;
    return true;
}

bool calculated(const rt::Matrix& result, const std::string& not_calculated) {
    if (has_value(result)) return true;
    message(not_calculated);
    return false;
}

// NaN fails every comparison and 2.5 differs from its floor, so both are refused; an infinity
// fails whenever the range is finite.
bool whole_in_range(double v, double low, double high) { return v >= low && v <= high && v == std::floor(v); }

int whole_number_from(const rt::Matrix& typed, double low, double high) {
    if (typed.size() != 1 || !whole_in_range(typed(0), low, high)) return 0;
    return static_cast<int>(typed(0));
}

namespace {

// "group 2", "groups 2 and 3", "groups 2, 3 and 5".
std::string group_names(const std::vector<double>& groups) {
    std::string names = groups.size() == 1 ? "group " : "groups ";
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // Every separator before the last one is a comma: {2, 3, 5} gives "groups 2, 3 and 5", and
        // {2} gives "group 2".
        if (i > 0) names += i + 1 == groups.size() ? " and " : ", ";
        names += rt::num2str(groups[i]);
    }
    return names;
}

}  // namespace

std::string typed_in(Tag tag) {
    std::string text = text_of(tag);
    const auto first = text.find_first_not_of(" \t\r\n");
    // An all-blank box trims to "", which then shows as a pair of quotes.
    text = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    // The one-number test uses the whole trimmed text, before the cut to 40 characters.
    const bool one_number = rt::str2num(text).size() == 1;
    if (text.size() > 40) text = text.substr(0, 40) + "...";
    return one_number ? text : "\"" + text + "\"";
}

std::optional<double> finite_number_in(Tag tag, const char* refusal) {
    const rt::Matrix typed = numbers_of(tag);
    if (typed.size() == 1 && std::isfinite(typed(0))) return typed(0);
    message(rt::format(refusal, typed_in(tag)));
    return std::nullopt;
}

std::optional<double> range_factor_in(Tag tag) {
    constexpr double largest = 1e6;
    const rt::Matrix typed = numbers_of(tag);
    if (typed.size() == 1 && typed(0) > 0.5 && typed(0) <= largest) return typed(0);
    message(rt::format("Please enter a grid range factor above 0.5 and at most %i in the Range box, not %s", largest,
                       typed_in(tag)));
    return std::nullopt;
}

std::optional<double> reference_angle_in() {
    constexpr Tag box{display::tags::RefAngleBox};
    // With the Angle box's window closed there is no refusal and no turn.
    if (find(box) == 0) return 0.0;
    constexpr double whole_turn = 360;
    const rt::Matrix typed = numbers_of(box);
    // A NaN fails the comparison, so it is refused too.
    if (typed.size() == 1 && std::abs(typed(0)) <= whole_turn) return typed(0);
    message(rt::format(angle_value_text, typed_in(box)));
    return std::nullopt;
}

// Only an action that turns reads the box; any other action passes without a refusal.
bool reference_angle_fits(bool turns) { return !turns || reference_angle_in().has_value(); }

bool deformation_turns_by_angle_box(double suptype) {
    return (suptype == display::kSupProcrustes || suptype == display::kSupRFTRA) &&
           value_of(Tag{display::tags::RotateRequest}) == 0;
}

bool deformation_values_fit(const rt::Matrix& values, Tag scale_box) {
    constexpr double largest = 1e100;
    bool fit = true;
    // The loop ends at the first value out of bounds; NaN and infinities fail the comparison as
    // well.
    for (rt::Index i = 0; i < values.size() && fit; ++i) fit = std::abs(values(i)) <= largest;
    if (!fit) message(rt::format(scale_too_large_text, typed_in(scale_box)));
    return fit;
}

std::optional<std::string> pooled_spread_fault(const std::vector<GroupSpread>& groups, rt::Index variables,
                                               const std::string& variables_text) {
    std::vector<double> fixed;
    double varying = 0, varying_groups = 0;
    for (const GroupSpread& g : groups) {
        if (!g.varies) {
            fixed.push_back(g.group);
            continue;
        }
        varying += static_cast<double>(g.specimens);
        ++varying_groups;
    }
    // When only fixed groups exist, this text is given whatever their counts.
    if (varying_groups == 0)
        return std::string(
            "there is no shape variation within the groups (the specimens of each group all have one "
            "shape)");
    // Each varying group adds one to the specimens needed. Varying groups of 4 and 3 specimens
    // with 6 variables have 7 specimens but need 8, so the fault names the fixed group beside
    // them.
    const double needed = varying_groups + static_cast<double>(variables);
    if (varying >= needed) return std::nullopt;
    const std::string fixed_groups = group_names(fixed) + (fixed.size() == 1 ? " has" : " have");
    return rt::format(
        "%s no shape variation (all %s specimens have one shape), and the %i specimens of the other "
        "groups are too few for the covariance of %s, which needs at least %i specimens in the groups "
        "that vary",
        fixed_groups, fixed.size() == 1 ? "its" : "their", varying, variables_text, needed);
}

}  // namespace kit
