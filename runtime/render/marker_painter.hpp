#pragma once
// Paints markers, one after another, as fast as the target allows: on an
// image surface each marker is a pre-drawn stamp (one per quarter-pixel
// offset) blended straight into the pixels; on vector surfaces (EPS, SVG)
// each marker is a path. Either way markers paint in order, each face then
// its edge, so overlaps look the same on every output.
#include <cairo.h>

#include <array>
#include <cstdint>
#include <vector>

#include "runtime/render/scene.hpp"

namespace rt::render {

struct MarkerStyle {
    Marker marker = Marker::None;
    double size_px = 8;  // the marker's size
    Paint edge, face;
    double line_px = 1;  // edge width
    bool operator==(const MarkerStyle&) const = default;
};

// One marker as a path: face filled (closed markers), then edge stroked.
// A point marker is a dot filled with its edge colour (its face without edge).
void paint_marker(cairo_t* cr, const MarkerStyle& style, double cx, double cy);

class MarkerPainter {
public:
    explicit MarkerPainter(cairo_t* cr);
    MarkerPainter(const MarkerPainter&) = delete;
    MarkerPainter& operator=(const MarkerPainter&) = delete;
    ~MarkerPainter() { finish(); }

    void set_style(const MarkerStyle& style);
    // (cx, cy) in the context's user space.
    void paint(double cx, double cy);
    // Hands the surface back to Cairo; call before any other drawing.
    void finish();

private:
    struct Stamps {
        MarkerStyle style;
        int size = 0;  // stamps are size x size pixels
        int half = 0;  // the marker's centre lies at (half, half) + phase
        std::array<std::vector<std::uint32_t>, 16> phase;  // filled on first use
    };
    const std::vector<std::uint32_t>& stamp(Stamps& s, int qx, int qy);
    void blend(const std::vector<std::uint32_t>& st, int size, int x0, int y0);

    cairo_t* cr_;
    MarkerStyle style_;
    // Direct pixel access (image targets without scaling).
    bool direct_ = false;
    bool dirty_ = false;
    cairo_surface_t* target_ = nullptr;
    unsigned char* data_ = nullptr;
    int width_ = 0, height_ = 0, stride_ = 0;
    double scale_ = 1, dx_ = 0, dy_ = 0;
    std::vector<Stamps> cache_;
    std::size_t current_ = 0;
};

}  // namespace rt::render
