#pragma once
// Data units <-> canvas pixels for one axes box. The same mapping paints the
// axes and turns a mouse position back into data units for ginput.
#include "graphics/render/scene.hpp"

namespace rt::render {

// The axes box of the headless front end: limits and grids are reproducible.
inline constexpr int kHeadlessAxesWidth = 560;
inline constexpr int kHeadlessAxesHeight = 420;

struct Point {
    double x = 0, y = 0;
};

class AxesTransform {
public:
    // A degenerate range (xmin == xmax, or non-finite limits) is widened to a
    // unit range about its value, so every point maps somewhere finite.
    AxesTransform(const Box& box, const Limits& limits);

    Point to_pixel(double x, double y) const { return {left_ + (x - xmin_) * sx_, bottom_ - (y - ymin_) * sy_}; }
    Point to_data(double px, double py) const { return {xmin_ + (px - left_) / sx_, ymin_ + (bottom_ - py) / sy_}; }

    const Box& box() const { return box_; }
    const Limits& limits() const { return limits_; }

private:
    Box box_;
    Limits limits_;
    double left_, bottom_, xmin_, ymin_, sx_, sy_;
};

// The transform of an axes box of width x height pixels filling a canvas of
// that size (the headless box by default).
AxesTransform headless_transform(const Limits& limits, int width = kHeadlessAxesWidth,
                                 int height = kHeadlessAxesHeight);

}  // namespace rt::render
