/*
 * Measures landmark-pair distances for each specimen after rescaling its coordinates to the size
 * in its last column, then appends that size as a final column.
 */
#include "programs/selvast/formtrad2.hpp"

#include <cmath>

#include "core/geometry.hpp"
#include "runtime/error.hpp"

namespace selvast {

rt::Matrix scaled_to_cs(const rt::Matrix& x) {
    const rt::Index n = x.cols();
    rt::Matrix scaled = x;
    for (rt::Index i = 0; i < x.rows(); ++i) {
        const double s = core::centsize(x.row(i))(0, 0);
        const double cs = x(i, n - 1);
        // Every column but the last is multiplied by cs / s. With cs 2 and s 4, the coordinates
        // are halved.
        for (rt::Index j = 0; j + 1 < n; ++j) scaled(i, j) = scaled(i, j) * cs / s;
    }
    return scaled;
}

rt::Matrix formtrad2(const rt::Matrix& x, const rt::Matrix& trad) {
    const rt::Index m = x.rows(), n = x.cols();
    const rt::Index L = trad.rows();
    // A row with zero columns has no size column to read, so it is refused first.
    if (n == 0) rt::errors::index_out_of_range();
    if (L > 0 && trad.cols() < 2) rt::errors::index_out_of_range();
    const rt::Matrix scaled = scaled_to_cs(x);
    rt::Matrix y = rt::Matrix::Zero(m, L + 1);
    for (rt::Index p = 0; p < L; ++p) {
        const rt::Index a = rt::checked_index(trad(p, 0), n / 2 + 1);
        const rt::Index b = rt::checked_index(trad(p, 1), n / 2 + 1);
        // Landmark a sits in 1-based columns 2a - 1 and 2a, and subtracting 1 gives 0-based
        // indices. For a = 2, ax is 2 and ay is 3.
        const rt::Index ax = rt::checked_index(static_cast<double>(2 * a - 1), n) - 1;
        const rt::Index ay = rt::checked_index(static_cast<double>(2 * a), n) - 1;
        const rt::Index bx = rt::checked_index(static_cast<double>(2 * b - 1), n) - 1;
        const rt::Index by = rt::checked_index(static_cast<double>(2 * b), n) - 1;
        for (rt::Index j = 0; j < m; ++j) {
            const double dx = scaled(j, ax) - scaled(j, bx);
            const double dy = scaled(j, ay) - scaled(j, by);
            y(j, p) = std::sqrt(dx * dx + dy * dy);
        }
    }
    // The size column is copied from the original x, not from the scaled copy.
    for (rt::Index j = 0; j < m; ++j) y(j, L) = x(j, n - 1);
    return y;
}

}  // namespace selvast
