/*
 * Checks a landmark sample before a program takes it, and words what a window or message box says
 * about it.
 */
#include "programs/common/sample_checks.hpp"

#include "programs/common/guards.hpp"
#include "programs/common/load_rules.hpp"
#include "programs/common/window.hpp"
#include "runtime/text.hpp"

namespace kit {

bool sample_loaded(const rt::Matrix& data) { return calculated(data, no_sample_text); }

const std::string& missing_result_text(const rt::Matrix& data, const std::string& not_calculated) {
    return has_value(data) ? not_calculated : no_sample_text;
}

std::string sample_text(const std::string& fn, const rt::Matrix& y, const std::string& label) {
    // A sample of 12 rows and 21 columns reads " 12 Specimens" and " 10 Landmarks", the last
    // column not counted.
    return rt::format("%s: %s \n %3.0f Specimens \n %3.0f Landmarks", label, fn, static_cast<double>(y.rows()),
                      static_cast<double>(y.cols() - 1) / 2);
}

bool acceptable_sample(const rt::Matrix& y, rt::Index least_specimens, const char* refusal) {
    const std::optional<std::string> fault = landmark_data_fault(y, least_specimens);
    // The box shows only on refusal; the return is true exactly when no fault was found.
    if (fault) message(rt::format(refusal, *fault));
    return !fault;
}

}  // namespace kit
