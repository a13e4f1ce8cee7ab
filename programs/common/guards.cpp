#include "programs/common/guards.hpp"

#include <cmath>
#include "programs/common/window.hpp"
#include "runtime/error.hpp"
#include "runtime/text.hpp"

namespace kit {

double scalar_value(const rt::Matrix& m) {
    if (m.size() != 1) rt::errors::not_scalar();
    return m(0);
}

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

bool whole_in_range(double v, double low, double high) { return v >= low && v <= high && v == std::floor(v); }

int whole_number_from(const rt::Matrix& typed, double low, double high) {
    if (typed.size() != 1 || !whole_in_range(typed(0), low, high)) return 0;
    return static_cast<int>(typed(0));
}

std::optional<double> finite_number_in(const char* tag, const char* refusal) {
    const double v = number_of(tag);
    if (std::isfinite(v)) return v;
    message(rt::format(refusal, rt::num2str(v)));
    return std::nullopt;
}

}  // namespace kit
