#include "programs/pallumet/guards.hpp"

#include <algorithm>
#include "programs/common/window.hpp"
#include "programs/pallumet/messages.hpp"
#include "runtime/text.hpp"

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

std::optional<Baseline> baseline_for(const rt::Matrix& x1, const rt::Matrix& x2) {
    const double k = static_cast<double>((std::min(x1.cols(), x2.cols()) - 1) / 2);
    const int b1 = kit::whole_number_from(kit::numbers_of("BaseBox1"), 1, k);
    const int b2 = kit::whole_number_from(kit::numbers_of("BaseBox2"), 1, k);
    if (b1 == 0 || b2 == 0 || b1 == b2) {
        kit::message(rt::format(messages::baseline, k));
        return std::nullopt;
    }
    return Baseline{static_cast<double>(b1), static_cast<double>(b2)};
}

double bootstrap_count() {
    const double v = kit::value_of("BootBox");
    return 100 * v * v;
}

}  // namespace pallumet
