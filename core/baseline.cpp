/*
 * Registers every row of landmark coordinates independently: basereg moves landmark b1 to the
 * origin, divides by the b1 to b2 distance and turns b2 onto the positive x axis; meth3sup takes
 * such rows, shifts them in x only and divides by centroid size. In both, the cs column is copied
 * back from the input after the division.
 */
#include "core/baseline.hpp"

#include <cmath>

#include "core/geometry.hpp"
#include "runtime/error.hpp"

namespace core {

rt::Matrix basereg(const rt::Matrix& x, double b1, double b2) {
    const rt::Index m = x.rows();
    const rt::Index n = x.cols();
    const rt::Index k = n / 2;
    // Landmark numbers come from the user: check them before any row is touched.
    const rt::Index i1 = rt::checked_index(b1, k) - 1;
    const rt::Index i2 = rt::checked_index(b2, k) - 1;
    rt::Matrix y = x;
    for (rt::Index i = 0; i < m; ++i) {
        const double tx = y(i, 2 * i1);
        const double ty = y(i, 2 * i1 + 1);
        for (rt::Index j = 0; j < k; ++j) {
            y(i, 2 * j) = y(i, 2 * j) - tx;
            y(i, 2 * j + 1) = y(i, 2 * j + 1) - ty;
        }
        const double bx = y(i, 2 * i2), by = y(i, 2 * i2 + 1);
        // Distance from b1 to b2 after the shift: b1 at (2, 3) and b2 at (5, 7) leave b2 at (3,
        // 4), so temp is 5 and b2 becomes (0.6, 0.8).
        const double temp = std::sqrt(by * by + bx * bx);
        for (rt::Index j = 0; j < n; ++j) y(i, j) = y(i, j) / temp;
        // Minus b2's angle, so the turn sends (0.6, 0.8) to (1, 0).
        const double theta = -std::atan2(y(i, 2 * i2 + 1), y(i, 2 * i2));
        const double ct = std::cos(theta), st = std::sin(theta);
        for (rt::Index j = 0; j < k; ++j) {
            const double px = y(i, 2 * j), py = y(i, 2 * j + 1);
            y(i, 2 * j) = px * ct - st * py;
            y(i, 2 * j + 1) = py * ct + st * px;
        }
        // The turn leaves rounding noise on the baseline; later statistics
        // (the generalised inverse of the Hotelling test) need exact zeros.
        if (i1 != i2 && std::isfinite(temp) && temp > 0) {
            y(i, 2 * i1) = 0;
            y(i, 2 * i1 + 1) = 0;
            y(i, 2 * i2) = 1;
            y(i, 2 * i2 + 1) = 0;
        }
        // Column n - 1 was divided by temp with the coordinates; this puts the input's value back.
        if (n % 2 == 1) y(i, n - 1) = x(i, n - 1);
    }
    return y;
}

rt::Matrix meth3sup(const rt::Matrix& x) {
    const rt::Index m = x.rows();
    const rt::Index n = x.cols();
    // With 2k+1 columns this is k, the landmark count; 41 columns give 20.
    const rt::Index kl = (n - 1) / 2;
    rt::Matrix y = rt::Matrix::Zero(m, n);
    for (rt::Index i = 0; i < m; ++i) {
        const rt::Matrix c = centpos(x.row(i));
        const double xc = c(0, 0);
        for (rt::Index j = 0; j < kl; ++j) {
            y(i, 2 * j) = x(i, 2 * j) - xc;
            // The y coordinates are left unshifted, so only the x position of the centroid moves.
            y(i, 2 * j + 1) = x(i, 2 * j + 1);
        }
        const double s = centsize(y.row(i))(0, 0);
        for (rt::Index j = 0; j < n; ++j) y(i, j) = y(i, j) / s;
        // Column n - 1 was divided by s with the coordinates; this puts the input's value back.
        if (n > 0) y(i, n - 1) = x(i, n - 1);
    }
    return y;
}

}  // namespace core
