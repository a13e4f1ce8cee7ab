#pragma once
// Axis geometry: the limits an axes shows and its ticks.
//
// Automatic limits: the data bounds of the lines and patches of the axes
// (NaN and Inf skipped, texts ignored), rounded outward to a 1-2-5 tick step;
// empty axes give [0 1 0 1]. "axis equal" widens the shorter range about its
// centre so a data unit has the same length on both axes of the axes box.
#include <optional>
#include <vector>

#include "graphics/types.hpp"

namespace rt {

struct Limits {
    double xmin = 0, xmax = 1, ymin = 0, ymax = 1;
    bool operator==(const Limits&) const = default;
};

// The bounds of the data of the axes' lines and patches; nullopt when there
// is no finite point.
std::optional<Limits> data_bounds(Handle axes);

// The 1-2-5 step (1, 2 or 5 times a power of ten) for a range: the smallest
// such step that splits [lo, hi], rounded outward, into at most 10 intervals.
double tick_step(double lo, double hi);
// lo and hi rounded outward to multiples of tick_step(lo, hi). A zero-width
// range v..v gives [v - 1, v + 1] (wider beyond |v| = 1e6, so the ends differ).
std::pair<double, double> round_outward(double lo, double hi);
// Tick positions: the multiples of tick_step(lo, hi) within [lo, hi].
std::vector<double> ticks(double lo, double hi);

// Widens the shorter range about its centre so that one data unit is as long
// on x as on y in a box of width_px x height_px pixels.
Limits equalize(const Limits& l, double width_px, double height_px);

// The axes box the limits are computed for: 560 x 420 pixels while the
// store's fixed box is on (headless), else the axes' own size in pixels.
std::pair<double, double> axes_box_pixels(Handle axes);

// The limits the axes show now: manual limits as set, automatic ones from the
// data, then widened when the axes are "equal" (automatic limits only).
Limits current_limits(Handle axes);

// The limits a picture of the axes shows when its axes box is width_px x
// height_px pixels: the limits the axes show, and where the axes are "equal"
// (whatever their limit modes) the shorter range widened about its centre for
// that box, so that a circle is drawn round at the picture's own size.
Limits picture_limits(Handle axes, double width_px, double height_px);

}  // namespace rt
