#include "programs/common/sample_checks.hpp"

#include "programs/common/guards.hpp"
#include "programs/common/window.hpp"
#include "runtime/text.hpp"

namespace kit {

std::string sample_text(const std::string& fn, const rt::Matrix& y, const std::string& label) {
    return rt::format("%s: %s \n %3.0f Specimens \n %3.0f Landmarks", label, fn, static_cast<double>(y.rows()),
                      static_cast<double>(y.cols() - 1) / 2);
}

bool acceptable_sample(const rt::Matrix& y) {
    if (y.cols() % 2 == 0 || (y.cols() - 1) / 2 < 3 || y.rows() < 2) {
        message(sample_dimensions_text);
        return false;
    }
    if (!all_finite(y)) {
        message(sample_values_text);
        return false;
    }
    return true;
}

}  // namespace kit
