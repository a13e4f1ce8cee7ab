#pragma once
// A scene as a screen image, a PNG, EPS, SVG or TIFF. Writers throw rt::Error
// naming the file (cannot_write_text) when the picture cannot be made or
// written; the file is replaced only once the whole image is written, so a
// failure leaves the old one as it was.
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/render/scene.hpp"
#include "runtime/error.hpp"

namespace rt::render {

// 32-bit pixels, premultiplied alpha in native byte order (0xAARRGGBB as a
// uint32), rows top to bottom without padding: what a screen paints directly.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// Fits the scene's page to what it draws: every axes with its frame, ticks,
// tick labels, titles and labels, and every marker and text, wherever it
// lies on the canvas, with `margin` pixels of background on every side. A
// scene that draws nothing keeps its page.
void fit_to_drawing(Scene& scene, double margin);

Image render_image(const Scene& scene);
// Paints into a caller's buffer of the same pixel format (a window's back
// buffer); stride in bytes. With scale s the buffer holds s pixels per
// canvas pixel (a high-density screen): width and height are the buffer's.
void render_into(const Scene& scene, unsigned char* data, int width, int height, int stride, double scale = 1);

std::string png_bytes(const Scene& scene);
std::string svg_text(const Scene& scene);
std::string eps_bytes(const Scene& scene);
std::string tiff_bytes(const Scene& scene);

// "Could not write the file PATH (REASON)", the reason's first letter small
// and without a closing full stop.
std::string cannot_write_text(const std::string& path, const std::string& reason);

// What the writers below throw when the picture cannot be made or written;
// what() is cannot_write_text.
class CannotWrite : public rt::Error {
public:
    CannotWrite(const std::string& path, const std::string& reason) : rt::Error(cannot_write_text(path, reason)) {}
};

void write_png(const Scene& scene, const std::string& path);
void write_svg(const Scene& scene, const std::string& path);
// Encapsulated PostScript, vector, with a %%BoundingBox of the canvas in points.
void write_eps(const Scene& scene, const std::string& path);
// Baseline TIFF: 8-bit RGB, all rows in one strip.
void write_tiff(const Scene& scene, const std::string& path);

}  // namespace rt::render
