#include "programs/pallumet/guards.hpp"

#include <algorithm>
#include "core/baseline.hpp"
#include "programs/common/window.hpp"
#include "programs/pallumet/messages.hpp"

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

std::optional<kit::Baseline> baseline_for(const rt::Matrix& x1, const rt::Matrix& x2) {
    return kit::baseline_from_boxes("BaseBox1", "BaseBox2", (std::min(x1.cols(), x2.cols()) - 1) / 2);
}

rt::Matrix registered(const rt::Matrix& x, const kit::Baseline& b, bool sbr) {
    const rt::Matrix bc = core::basereg(x, b.b1, b.b2);
    return sbr ? core::meth3sup(bc) : bc;
}

double bootstrap_count() {
    const double v = kit::value_of("BootBox");
    return 100 * v * v;
}

}  // namespace pallumet
