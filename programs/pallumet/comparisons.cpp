/*
 * Stateless helpers that the mean tests and distance ranges call in any order. Only
 * bootstrap_count reads the window, and only warn_if_far opens a dialog.
 */
#include "programs/pallumet/comparisons.hpp"

#include <cmath>

#include "display/showshape.hpp"
#include "programs/common/window.hpp"
#include "programs/pallumet/tags.hpp"
#include "runtime/distributions.hpp"
#include "runtime/error.hpp"
#include "runtime/frontend.hpp"

namespace pallumet {

double bootstrap_count() {
    const double v = kit::value_of(tags::BootBox);
    return 100 * v * v;
}

double f_test_p(const rt::Matrix& frow) {
    if (frow.size() < 3) rt::errors::index_out_of_range();
    if (std::isnan(frow(0))) return frow(0);
    return 1 - rt::fcdf(frow(0), frow(1), frow(2));
}

double bootstrap_level(const rt::Matrix& fscores, double F) {
    if (std::isnan(F)) return F;
    const rt::Index n = fscores.size();
    const double N = static_cast<double>(n);
    // Example: for N = 5 ascending values [1 2 3 4 5] and F = 2.5, i runs 1 to 3. Values 1 and 2
    // are not above F, but 3 is, so the result is 1 - 3/5 = 0.4.
    for (rt::Index i = 1; i + 1 < n; ++i)
        if (fscores(i - 1) > F) return 1 - static_cast<double>(i) / N;
    return 1 / N;
}

void warn_if_far(double distance, const std::string& text) {
    if (distance > 1) rt::frontend().errordlg(text, "");
}

void show_replicate_means(const rt::Matrix& bmean1, const rt::Matrix& bmean2) {
    display::showshape(bmean1, "bo");
    display::showshape(bmean2, "ro");
}

}  // namespace pallumet
