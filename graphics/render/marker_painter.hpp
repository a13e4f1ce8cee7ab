#pragma once
// Paints markers, one after another, as fast as the target allows: on an
// image surface each marker is a pre-drawn stamp (one per quarter-pixel
// offset) blended straight into the pixels, in batches that bands of rows
// take in parallel; on other surfaces each marker is a path (the EPS and SVG
// writers take the markers themselves, vector_pictures.cpp). Either way
// every pixel sees the markers in order, each face then its edge, so
// overlaps look the same on every output.
#include <cairo.h>

#include <array>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "graphics/render/scene.hpp"

namespace rt::render {

struct MarkerStyle {
    Marker marker = Marker::None;
    double size_px = 8;  // the marker's size
    Paint edge, face;
    double line_px = 1;  // edge width
    bool operator==(const MarkerStyle&) const = default;
};

// The colours one marker is painted in, every output alike: its outline
// filled (a closed marker's face; a point marker, a dot, with its edge colour,
// or its face without an edge), then stroked with the edge colour (never a
// point's). Null: that part is not painted.
struct MarkerInk {
    const Rgb* fill = nullptr;
    const Rgb* edge = nullptr;
};
MarkerInk marker_ink(const MarkerStyle& style);

// One marker as a path in its ink.
void paint_marker(cairo_t* cr, const MarkerStyle& style, double cx, double cy);

// Where the painter's markers go, one after another: a run of markers (in
// changing styles) ends with finish(), before anything else is drawn.
class MarkerSink {
public:
    virtual ~MarkerSink() = default;
    virtual void set_style(const MarkerStyle& style) = 0;
    // (cx, cy) in canvas pixels (the painter's user space).
    virtual void paint(double cx, double cy) = 0;
    virtual void finish() = 0;
};

class MarkerPainter final : public MarkerSink {
public:
    explicit MarkerPainter(cairo_t* cr);
    MarkerPainter(const MarkerPainter&) = delete;
    MarkerPainter& operator=(const MarkerPainter&) = delete;
    ~MarkerPainter() override { finish(); }

    void set_style(const MarkerStyle& style) override;
    // (cx, cy) in the context's user space.
    void paint(double cx, double cy) override;
    // Hands the surface back to Cairo; call before any other drawing.
    void finish() override;

private:
    // One marker drawn at one phase: its pixels, and for every row the
    // columns from the first to past the last pixel with ink, so the clear
    // corners of a round marker are never visited.
    struct Stamp {
        std::vector<std::uint32_t> pixels;
        std::vector<std::pair<std::int16_t, std::int16_t>> ink;
        int size = 0;  // size x size pixels
    };
    struct Stamps {
        MarkerStyle key;    // as set
        MarkerStyle style;  // in device pixels
        int size = 0;
        int half = 0;                 // the marker's centre lies at (half, half) + phase
        std::array<Stamp, 16> phase;  // filled on first use
    };
    // A marker waiting to be blended, its stamp's top left corner at (x0, y0).
    struct Placed {
        const Stamp* stamp;
        int x0, y0;
    };
    const Stamp& stamp(Stamps& s, int qx, int qy);
    // The rows [top, bottom) of one placed marker.
    void blend(const Placed& p, int top, int bottom);
    void blend_placed();

    cairo_t* cr_;
    MarkerStyle style_;
    // Direct pixel access (image targets without scaling).
    bool direct_ = false;
    bool dirty_ = false;
    cairo_surface_t* target_ = nullptr;
    unsigned char* data_ = nullptr;
    int width_ = 0, height_ = 0, stride_ = 0;
    double scale_ = 1, dx_ = 0, dy_ = 0;
    std::deque<Stamps> cache_;  // a deque keeps the stamps in place as it grows
    std::size_t current_ = 0;
    std::vector<Placed> placed_;
};

}  // namespace rt::render
