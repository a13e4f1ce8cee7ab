/*
 * Guards run by Pallumet's actions before any computation. pair_comparable builds on pair_loaded,
 * while second_pair_comparable checks groups 3 and 4 alone, so callers needing four groups run
 * both. registrable_baseline passes the narrower sample's landmark count to the baseline boxes'
 * parser, then asks each group in turn whether it can be registered. The Hotelling check refuses
 * on specimen count before it weighs memory and time, and spread_fault turns both groups into
 * records for the kit's pooled covariance check.
 */
#include "programs/pallumet/guards.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/form_checks.hpp"
#include "programs/common/memory_check.hpp"
#include "programs/common/window.hpp"
#include "programs/pallumet/messages.hpp"
#include "programs/pallumet/tags.hpp"
#include "runtime/text.hpp"
#include "stats/hotelling.hpp"

namespace pallumet {

bool pair_loaded(const State& s) {
    if (has_value(s.DATA1) && has_value(s.DATA2)) return true;
    kit::message(messages::pair_missing);
    return false;
}

bool pair_comparable(const State& s) {
    if (!pair_loaded(s)) return false;
    if (s.DATA1.cols() == s.DATA2.cols()) return true;
    kit::message(messages::pair_widths);
    return false;
}

bool second_pair_comparable(const State& s) {
    if (!has_value(s.DATA3) || !has_value(s.DATA4)) {
        kit::message(messages::second_pair_missing);
        return false;
    }
    if (s.DATA3.cols() == s.DATA4.cols()) return true;
    kit::message(messages::second_pair_widths);
    return false;
}

std::optional<kit::Baseline> registrable_baseline(const rt::Matrix& x1, const rt::Matrix& x2) {
    // The landmark limit comes from the narrower sample: widths 21 and 25 give (21 - 1) / 2 = 10.
    const auto b = kit::baseline_from_boxes(tags::BaseBox1, tags::BaseBox2, (std::min(x1.cols(), x2.cols()) - 1) / 2);
    if (!b || !kit::registrable_on(x1, *b, "group 1") || !kit::registrable_on(x2, *b, "group 2")) return std::nullopt;
    return b;
}

bool hotelling_sizes_allow(const rt::Matrix& x1, const rt::Matrix& x2) {
    const double n1 = static_cast<double>(x1.rows()), n2 = static_cast<double>(x2.rows());
    const double v = static_cast<double>(x1.cols()), k = (v - 1) / 2;
    // With 10 landmarks, v = 21, k = 10 and coordinates = 16, so 17 specimens in all are refused
    // and 18, the coordinates plus 2, pass.
    const double coordinates = 2 * k - 4;
    if (n1 + n2 - 2 < coordinates) {
        kit::message(rt::format(messages::hotelling_refused,
                                rt::format(messages::hotelling_too_few, n1, n2, coordinates, k, coordinates + 2)));
        return false;
    }
    const std::string what = rt::format(messages::hotelling_size, n1 + n2, k);
    // The time check runs only when memory allows, so at most one of the two can refuse.
    return kit::memory_allows(stats::hoT2b_bytes(n1 + n2, v), what) &&
           kit::time_allows(stats::hoT2b_operations(n1 + n2, v), what);
}

std::optional<std::string> spread_fault(const rt::Matrix& x1, const rt::Matrix& x2, rt::Index variables) {
    const std::vector<kit::GroupSpread> groups = {{1, x1.rows(), !core::one_shape(x1)},
                                                  {2, x2.rows(), !core::one_shape(x2)}};
    return kit::pooled_spread_fault(groups, variables,
                                    rt::format(messages::shape_coordinates, static_cast<double>(variables)));
}

bool f_value_shown(double F, double p, const char* refused) {
    // Only F must be finite; p is rejected only when it is NaN.
    if (std::isfinite(F) && !std::isnan(p)) return true;
    kit::message(rt::format(refused, rt::format(messages::not_finite, rt::num2str(F))));
    return false;
}

}  // namespace pallumet
