#pragma once
// Paints a scene with Cairo. One painter serves the screen image, PNG, EPS,
// SVG and TIFF, so every output shows the same picture.
#include <cairo.h>

#include <memory>
#include <string>

#include "graphics/render/scene.hpp"

namespace rt::render {

// Canvas units are pixels; sizes given in points (line widths, marker
// sizes, font sizes) are converted at 96 pixels per inch.
inline constexpr double kPixelsPerPoint = 96.0 / 72.0;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

// The family every text of a picture is drawn in, normal or bold.
inline constexpr const char* kFontFamily = "sans-serif";

// Throws for a Cairo status that is not success: std::bad_alloc when Cairo
// ran out of memory, else rt::Error "Drawing failed: <Cairo's words>".
void check_cairo(cairo_status_t status);

// Paints the whole scene into cr, whose user space is the scene's page:
// width x height pixels from the canvas pixel (left, top), origin at the
// page's top left. The context's state is restored.
void paint_scene(cairo_t* cr, const Scene& scene);

// Adds the outline of one marker centred at (cx, cy) to the current path;
// size is the marker's size in pixels. Open shapes (x, +, *) add strokes only.
void add_marker_path(cairo_t* cr, Marker marker, double cx, double cy, double size);

// The label of a tick at this step: enough digits to tell neighbours apart,
// "%g" style, never "-0".
std::string tick_label(double value, double step);

// Markers whose outline is closed and can take a face colour.
bool marker_is_closed(Marker marker);

}  // namespace rt::render
