/*
 * Builds the data-to-pixel mapping of one axes box. The limits are first made finite and
 * increasing, then the box's lower-left pixel and a scale per axis are fixed, which to_pixel and
 * to_data apply in opposite directions.
 */
#include "graphics/render/axes_transform.hpp"

#include <cmath>

namespace rt::render {

namespace {

// Returns a usable (lo, hi) pair: finite, and hi > lo.
void usable_range(double& lo, double& hi) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        if (std::isfinite(lo))
            hi = lo + 1;
        else if (std::isfinite(hi))
            lo = hi - 1;
        else {
            lo = 0;
            hi = 1;
        }
    }
    // Equal or reversed limits become a unit range about lo: 3..3 gives 2.5..3.5, and 5..2 gives
    // 4.5..5.5.
    if (!(hi > lo)) {
        const double mid = lo;
        lo = mid - 0.5;
        hi = mid + 0.5;
    }
}

}  // namespace

AxesTransform::AxesTransform(const Box& box, const Limits& limits) : box_(box), limits_(limits) {
    double x0 = limits.xmin, x1 = limits.xmax, y0 = limits.ymin, y1 = limits.ymax;
    usable_range(x0, x1);
    usable_range(y0, y1);
    const double w = box.width > 0 ? box.width : 1;
    const double h = box.height > 0 ? box.height : 1;
    left_ = box.left;
    // Pixel y grows downward, so ymin sits at the box's bottom edge, top + h.
    bottom_ = box.top + h;
    xmin_ = x0;
    ymin_ = y0;
    sx_ = w / (x1 - x0);
    sy_ = h / (y1 - y0);
}

AxesTransform headless_transform(const Limits& limits, int width, int height) {
    return AxesTransform(Box{0, 0, double(width), double(height)}, limits);
}

}  // namespace rt::render
