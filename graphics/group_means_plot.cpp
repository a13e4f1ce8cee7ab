/*
 * Draws the grpstats group means at x positions 1 to g with Student-t confidence bars, labels the
 * current axes, and returns the statistics.
 */
#include "graphics/group_means_plot.hpp"

#include "graphics/errorbar.hpp"
#include "graphics/plotting.hpp"
#include "runtime/distributions.hpp"
#include "runtime/error.hpp"

namespace rt {

GroupStatistics plot_group_means(const Matrix& x, const Value& group, double alpha) {
    // The negated test also rejects NaN.
    if (!(alpha > 0 && alpha < 1)) throw Error("The significance level must lie between 0 and 1.");
    GroupStatistics s = grpstats(x, group);
    const Index g = s.means.rows();
    Matrix at(g, 1);
    Matrix half(g, s.means.cols());
    for (Index i = 0; i < g; ++i) {
        at(i, 0) = static_cast<double>(i + 1);
        // Each cell's half-width uses its own count; alpha 0.05 gives tinv(0.975, n - 1) times
        // sem.
        for (Index c = 0; c < s.means.cols(); ++c) half(i, c) = tinv(1 - alpha / 2, s.counts(i, c) - 1) * s.sem(i, c);
    }
    errorbar(at, s.means, half, half);
    xlabel("Group");
    ylabel("Mean");
    return s;
}

}  // namespace rt
