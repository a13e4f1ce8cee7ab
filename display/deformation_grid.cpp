/*
 * Builds a deformation display's node grid in three calls made in that order: the axis limits are
 * widened, the range and a density give one step and node counts, and each node is placed and
 * mapped through the spline weights.
 */
#include "display/deformation_grid.hpp"

#include <cmath>

#include "core/spline.hpp"
#include "runtime/error.hpp"

namespace display {

GridRange widen_grid_range(const rt::Matrix& limits, double f) {
    GridRange r;
    r.xmax = rt::at(limits, 2);
    r.xmin = rt::at(limits, 1);
    r.ymax = rt::at(limits, 4);
    r.ymin = rt::at(limits, 3);
    const double rangex = r.xmax - r.xmin;
    const double rangey = r.ymax - r.ymin;
    // With limits [0 10 0 4] and f = 1.5, x becomes [-5 15] and y, widened by 0.75 x 4 x 0.5 = 1.5
    // each side, becomes [-1.5 5.5].
    r.xmax = r.xmax + (f - 1) * rangex;
    r.xmin = r.xmin - rangex * (f - 1);
    r.ymin = r.ymin - (0.75 * rangey) * (f - 1);
    r.ymax = r.ymax + (0.75 * rangey) * (f - 1);
    return r;
}

GridSize grid_size(const GridRange& r, double npts) {
    GridSize s;
    // For width 20, height 7 and npts 10: step 2, nx floor(16) = 16, ny ceil(7 / 2) + 3 = 7; y
    // reuses the x step, so cells are square.
    s.xstep = (r.xmax - r.xmin) / npts;
    s.nx = std::floor(npts + 6);
    s.ny = std::ceil((r.ymax - r.ymin) / s.xstep) + 3;
    return s;
}

DeformationGrid deformation_grid(const rt::Matrix& refxy, const rt::Matrix& weight, const GridRange& r,
                                 const GridSize& size) {
    const rt::Index k = refxy.cols();
    if (refxy.rows() != 2 || weight.rows() != k + 3 || weight.cols() != 2) rt::errors::size_mismatch();
    const auto nx = static_cast<rt::Index>(size.nx);
    const auto ny = static_cast<rt::Index>(size.ny);
    DeformationGrid g;
    g.xstep = size.xstep;
    g.xw = rt::Matrix::Zero(nx, ny);
    g.yw = rt::Matrix::Zero(nx, ny);
    g.xp = rt::Matrix::Zero(nx, ny);
    g.yp = rt::Matrix::Zero(nx, ny);
    g.xv = rt::Matrix::Zero(nx, ny);
    g.yv = rt::Matrix::Zero(nx, ny);

    const rt::Matrix wx = weight.block(0, 0, k, 1);
    const rt::Matrix wy = weight.block(0, 1, k, 1);
    // Rows k to k+2 hold the affine part: the constant, the x coefficient and the y coefficient.
    const double cx = weight(k, 0), ax = weight(k + 1, 0), bx = weight(k + 2, 0);
    const double cy = weight(k, 1), ay = weight(k + 1, 1), by = weight(k + 2, 1);
    rt::Matrix node(2, 1);
    for (rt::Index i = 0; i < nx; ++i) {
        // Node 0 lies two steps left of xmin, so with npts + 6 nodes an integer npts ends three
        // steps past xmax.
        const double xn = r.xmin + static_cast<double>(i + 1 - 3) * size.xstep;
        for (rt::Index j = 0; j < ny; ++j) {
            // Node 0 lies one step below ymin.
            const double yn = r.ymin + static_cast<double>(j + 1 - 2) * size.xstep;
            const double xmap = (cx + ax * xn) + bx * yn;
            const double ymap = (cy + ay * xn) + by * yn;
            node(0, 0) = xn;
            node(1, 0) = yn;
            g.xp(i, j) = (xn + core::wsspline(refxy, node, wx)) + xmap;
            g.yp(i, j) = (yn + core::wsspline(refxy, node, wy)) + ymap;
            g.xv(i, j) = g.xp(i, j) - xn;
            g.yv(i, j) = g.yp(i, j) - yn;
            g.xw(i, j) = xn;
            g.yw(i, j) = yn;
        }
    }
    return g;
}

}  // namespace display
