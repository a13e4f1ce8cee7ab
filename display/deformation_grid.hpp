#pragma once
// The grid of a thin-plate-spline deformation display: the range widened from
// the axis limits, square cells of one step, and every node with its image
// under the spline.
#include "runtime/matrix.hpp"

namespace display {

struct GridRange {
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

// Limits [xmin xmax ymin ymax] widened by the range factor f: x by (f - 1)
// times its width on each side, y by 0.75 (f - 1) times its height.
GridRange widen_grid_range(const rt::Matrix& limits, double f);

// The step and node counts for npts steps across the x range: npts + 6 nodes
// along x, ceil(height / step) + 3 along y. Counts are doubles so that a
// caller can refuse absurd sizes before anything is allocated.
struct GridSize {
    double xstep = 0;
    double nx = 0;
    double ny = 0;
};
GridSize grid_size(const GridRange& r, double npts);

// Node (i, j) is element (i, j): i along x, j along y.
struct DeformationGrid {
    double xstep = 0;
    rt::Matrix xw, yw;  // node positions
    rt::Matrix xp, yp;  // node images
    rt::Matrix xv, yv;  // image minus position
};

// refxy: 2 x k reference points; weight: (k+3) x 2 spline coefficients
// (other shapes throw the runtime's size error). The size must have passed
// the caller's checks (finite, at least 1 x 1).
DeformationGrid deformation_grid(const rt::Matrix& refxy, const rt::Matrix& weight, const GridRange& r,
                                 const GridSize& size);

}  // namespace display
