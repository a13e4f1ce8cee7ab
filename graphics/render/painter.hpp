#pragma once
// Paints a scene with Cairo. One painter serves the screen image, PNG, EPS,
// SVG and TIFF, so every output shows the same picture.
#include <cairo.h>

#include <algorithm>
#include <cstdint>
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

// A canvas's width or height as Cairo's surfaces take it: 1 to 32,767 pixels.
inline int clamp_canvas(double pixels) { return static_cast<int>(std::clamp(pixels, 1.0, 32767.0)); }

// Counts the markers and the other items (lines, patches, texts) a pass
// draws; every kCheckEvery of them it calls every(), where an export tells
// the front end how far it has come (and may stop).
class DrawingSteps {
public:
    static constexpr std::int64_t kCheckEvery = std::int64_t{1} << 16;
    virtual ~DrawingSteps() = default;
    void step() {
        if ((++done_ & (kCheckEvery - 1)) == 0) every();
    }
    std::int64_t done() const { return done_; }

protected:
    virtual void every() {}

private:
    std::int64_t done_ = 0;
};

class MarkerSink;

// How paint_scene draws. By default the whole scene, markers included (a
// MarkerPainter on the context: stamps on an image, paths elsewhere).
struct PaintPass {
    // Takes the markers in place of a MarkerPainter.
    MarkerSink* markers = nullptr;
    // Nothing but the markers, handed to `markers`: the items are walked as
    // for the whole picture, so the markers come in the same runs; the
    // context may be null.
    bool markers_only = false;
    // Leaves out the lines and patches of axes with a whole frame: clipped
    // to the box, they never reach past the frame (the drawing's extent).
    bool framed_lines_left_out = false;
    // Told of every marker and item drawn.
    DrawingSteps* steps = nullptr;
};

// Paints the scene into cr, whose user space is the scene's page:
// width x height pixels from the canvas pixel (left, top), origin at the
// page's top left. The context's state is restored.
void paint_scene(cairo_t* cr, const Scene& scene, const PaintPass& pass = {});

// Adds the outline of one marker centred at (cx, cy) to the current path;
// size is the marker's size in pixels. Open shapes (x, +, *) add strokes only.
void add_marker_path(cairo_t* cr, Marker marker, double cx, double cy, double size);

// The label of a tick at this step: enough digits to tell neighbours apart,
// "%g" style, never "-0".
std::string tick_label(double value, double step);

// Markers whose outline is closed and can take a face colour.
bool marker_is_closed(Marker marker);

}  // namespace rt::render
