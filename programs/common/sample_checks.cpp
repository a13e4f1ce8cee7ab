#include "programs/common/sample_checks.hpp"

#include "programs/common/guards.hpp"
#include "programs/common/window.hpp"

namespace kit {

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
