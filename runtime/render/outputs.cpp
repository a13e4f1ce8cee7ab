/*
 * Turns a Scene into pictures with Cairo: pixel buffers, PNG and TIFF come from an ARGB32 image
 * surface, and SVG and EPS from vector surfaces sized in points. Every path paints through
 * paint_on, which turns a Cairo error into an rt::Error. The write_ functions paint the whole
 * scene before opening the file. Sizes pass through clamp_size everywhere but render_into, which
 * takes the caller's buffer as given.
 */
#include "runtime/render/outputs.hpp"

#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>

#include "runtime/error.hpp"
#include "runtime/render/painter.hpp"

namespace rt::render {

namespace {

// Vector surfaces are sized in points; painting on them scales by this, so pixel coordinates land
// in points.
constexpr double kPointsPerPixel = 1.0 / kPixelsPerPoint;

[[noreturn]] void cannot_write(const std::string& path) {
    throw rt::Error("Could not write the file " + path);
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

// Sizes are forced into 1 to 32767 pixels: a scene of width 0 gets a 1-pixel canvas, one of 40000
// gets 32767.
int clamp_size(int v) { return std::clamp(v, 1, 32767); }

// Cairo's stream callback; closure is the std::string each chunk of output is appended to.
cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void check(cairo_status_t st) {
    if (st != CAIRO_STATUS_SUCCESS)
        throw rt::Error(std::string("Drawing failed: ") + cairo_status_to_string(st));
}

// The status is read once after the whole scene, since Cairo keeps the first error on the context
// and ignores drawing after it.
void paint_on(cairo_surface_t* surface, const Scene& scene, double scale) {
    ContextPtr cr(cairo_create(surface));
    if (scale != 1) cairo_scale(cr.get(), scale, scale);
    paint_scene(cr.get(), scene);
    check(cairo_status(cr.get()));
}

// A vector surface (PostScript or SVG) of the canvas in points.
std::string vector_bytes(const Scene& scene, bool eps) {
    std::string out;
    const double w = clamp_size(scene.width) * kPointsPerPixel;
    const double h = clamp_size(scene.height) * kPointsPerPixel;
    SurfacePtr s(eps ? cairo_ps_surface_create_for_stream(append_to_string, &out, w, h)
                     : cairo_svg_surface_create_for_stream(append_to_string, &out, w, h));
    check(cairo_surface_status(s.get()));
    // Set before anything is drawn, as Cairo requires for the EPS mode to take effect.
    if (eps) cairo_ps_surface_set_eps(s.get(), 1);
    paint_on(s.get(), scene, kPointsPerPixel);
    // Finishing pushes the remaining output through append_to_string; out is complete only after
    // it, and a failure while emitting shows in the status checked next.
    cairo_surface_finish(s.get());
    check(cairo_surface_status(s.get()));
    return out;
}

SurfacePtr raster(const Scene& scene) {
    SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, clamp_size(scene.width),
                                            clamp_size(scene.height)));
    check(cairo_surface_status(s.get()));
    paint_on(s.get(), scene, 1);
    cairo_surface_flush(s.get());
    return s;
}

// The stream is checked after close as well, so a failed write or flush is reported, not only a
// failed open.
void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) cannot_write(path);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    f.close();
    if (!f) cannot_write(path);
}

}  // namespace

void render_into(const Scene& scene, unsigned char* data, int width, int height, int stride,
                 double scale) {
    SurfacePtr s(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, stride));
    check(cairo_surface_status(s.get()));
    // A scale that is zero, negative, NaN or infinite paints at 1.
    paint_on(s.get(), scene, scale > 0 && std::isfinite(scale) ? scale : 1);
    cairo_surface_flush(s.get());
}

Image render_image(const Scene& scene) {
    Image img;
    img.width = clamp_size(scene.width);
    img.height = clamp_size(scene.height);
    // Zeroed, so the canvas starts fully transparent; each uint32 holds one ARGB32 pixel, hence a
    // stride of width * 4 bytes.
    img.pixels.assign(std::size_t(img.width) * img.height, 0);
    render_into(scene, reinterpret_cast<unsigned char*>(img.pixels.data()), img.width, img.height,
                img.width * 4);
    return img;
}

std::string png_bytes(const Scene& scene) {
    SurfacePtr s = raster(scene);
    std::string out;
    check(cairo_surface_write_to_png_stream(s.get(), append_to_string, &out));
    return out;
}

std::string svg_text(const Scene& scene) { return vector_bytes(scene, false); }

void write_png(const Scene& scene, const std::string& path) { write_file(path, png_bytes(scene)); }

void write_svg(const Scene& scene, const std::string& path) { write_file(path, svg_text(scene)); }

void write_eps(const Scene& scene, const std::string& path) {
    write_file(path, vector_bytes(scene, true));
}

void write_tiff(const Scene& scene, const std::string& path) {
    const Image img = render_image(scene);
    // Opened once by the standard library first: a path that cannot be
    // written is refused with our own text before libtiff reports it.
    {
        std::ofstream probe(path, std::ios::binary | std::ios::trunc);
        if (!probe) cannot_write(path);
    }
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif) cannot_write(path);
    const auto w = std::uint32_t(img.width), h = std::uint32_t(img.height);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // All rows go in strip 0, written in one call below.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, h);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 96.0);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 96.0);
    std::vector<unsigned char> rgb(std::size_t(w) * h * 3);
    for (std::size_t i = 0; i < img.pixels.size(); ++i) {
        // Premultiplied ARGB over white; exports paint an opaque background,
        // so alpha is normally full.
        const std::uint32_t p = img.pixels[i];
        // Premultiplied channels never exceed alpha, so c + (255 - a) stays within 255: alpha 128
        // and red 100 give 100 + 127 = 227.
        const unsigned a = p >> 24;
        const unsigned white = 255 - a;
        rgb[3 * i] = static_cast<unsigned char>(((p >> 16) & 0xff) + white);
        rgb[3 * i + 1] = static_cast<unsigned char>(((p >> 8) & 0xff) + white);
        rgb[3 * i + 2] = static_cast<unsigned char>((p & 0xff) + white);
    }
    const tmsize_t bytes = tmsize_t(rgb.size());
    // The file is closed either way; a short write or failed flush then ends in the same error as
    // a failed open.
    const bool ok = TIFFWriteEncodedStrip(tif, 0, rgb.data(), bytes) == bytes && TIFFFlush(tif) == 1;
    TIFFClose(tif);
    if (!ok) cannot_write(path);
}

}  // namespace rt::render
