#include "graphics/render/outputs.hpp"

#include <cairo.h>
#include <tiffio.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include <cairo-ps.h>
#include <cairo-svg.h>

#include "graphics/render/painter.hpp"
#include "runtime/error.hpp"
#include "runtime/files.hpp"

namespace rt::render {

namespace {

constexpr double kPointsPerPixel = 1.0 / kPixelsPerPoint;

[[noreturn]] void cannot_write(const std::string& path, const std::string& reason) { throw CannotWrite(path, reason); }

int clamp_size(int v) { return std::clamp(v, 1, 32767); }

// Called from Cairo's C code, which no exception may cross: a string that
// cannot grow is Cairo's own status for memory running out.
cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) noexcept {
    try {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    } catch (...) {
        return CAIRO_STATUS_NO_MEMORY;
    }
}

void paint_on(cairo_surface_t* surface, const Scene& scene, double scale) {
    ContextPtr cr(cairo_create(surface));
    if (scale != 1) cairo_scale(cr.get(), scale, scale);
    paint_scene(cr.get(), scene);
    check_cairo(cairo_status(cr.get()));
}

// A vector surface (PostScript or SVG) of the canvas in points.
std::string vector_bytes(const Scene& scene, bool eps) {
    std::string out;
    const double w = clamp_size(scene.width) * kPointsPerPixel;
    const double h = clamp_size(scene.height) * kPointsPerPixel;
    SurfacePtr s(eps ? cairo_ps_surface_create_for_stream(append_to_string, &out, w, h)
                     : cairo_svg_surface_create_for_stream(append_to_string, &out, w, h));
    check_cairo(cairo_surface_status(s.get()));
    if (eps) cairo_ps_surface_set_eps(s.get(), 1);
    paint_on(s.get(), scene, kPointsPerPixel);
    cairo_surface_finish(s.get());
    check_cairo(cairo_surface_status(s.get()));
    return out;
}

SurfacePtr raster(const Scene& scene) {
    SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, clamp_size(scene.width), clamp_size(scene.height)));
    check_cairo(cairo_surface_status(s.get()));
    paint_on(s.get(), scene, 1);
    cairo_surface_flush(s.get());
    return s;
}

// The picture made first, then written through the runtime's files: a
// temporary file replaces the target only when every byte is written, so a
// failed export never costs the old image. A picture that cannot be made
// (the PostScript surface's own temporary file cut short) fails the same way.
template <class Make>
void write_file(const std::string& path, Make make) {
    std::string bytes;
    try {
        bytes = make();
    } catch (const rt::Error& e) {
        cannot_write(path, e.text());
    }
    try {
        rt::write_whole(path, "w", bytes);
    } catch (const rt::WriteError& e) {
        cannot_write(path, e.reason());
    }
}

// libtiff writes through these into a growing buffer in memory. They are
// called from C code, which no exception may cross: a buffer that cannot
// grow is a failed write, which libtiff reports as such.
struct TiffBuffer {
    std::string bytes;
    std::size_t pos = 0;
};
bool grown_to(TiffBuffer& b, std::size_t size) noexcept {
    try {
        if (size > b.bytes.size()) b.bytes.resize(size);
        return true;
    } catch (...) {
        return false;
    }
}
tmsize_t tiff_read(thandle_t, void*, tmsize_t) { return 0; }
tmsize_t tiff_write(thandle_t h, void* data, tmsize_t n) noexcept {
    auto* b = static_cast<TiffBuffer*>(h);
    const auto count = static_cast<std::size_t>(n);
    if (!grown_to(*b, b->pos + count)) return -1;
    std::memcpy(b->bytes.data() + b->pos, data, count);
    b->pos += count;
    return n;
}
toff_t tiff_seek(thandle_t h, toff_t off, int whence) noexcept {
    auto* b = static_cast<TiffBuffer*>(h);
    std::size_t base = 0;
    if (whence == SEEK_CUR) base = b->pos;
    if (whence == SEEK_END) base = b->bytes.size();
    if (!grown_to(*b, base + static_cast<std::size_t>(off))) return static_cast<toff_t>(-1);
    b->pos = base + static_cast<std::size_t>(off);
    return b->pos;
}
int tiff_close(thandle_t) { return 0; }
toff_t tiff_size(thandle_t h) { return static_cast<TiffBuffer*>(h)->bytes.size(); }
int tiff_map(thandle_t, void**, toff_t*) { return 0; }
void tiff_unmap(thandle_t, void*, toff_t) {}

// Premultiplied ARGB over white, 8-bit RGB; exports paint an opaque
// background, so alpha is normally full.
std::vector<unsigned char> rgb_over_white(const Image& img) {
    std::vector<unsigned char> rgb(img.pixels.size() * 3);
    for (std::size_t i = 0; i < img.pixels.size(); ++i) {
        const std::uint32_t p = img.pixels[i];
        const unsigned a = p >> 24;
        const unsigned white = 255 - a;
        rgb[3 * i] = static_cast<unsigned char>(((p >> 16) & 0xff) + white);
        rgb[3 * i + 1] = static_cast<unsigned char>(((p >> 8) & 0xff) + white);
        rgb[3 * i + 2] = static_cast<unsigned char>((p & 0xff) + white);
    }
    return rgb;
}

}  // namespace

void render_into(const Scene& scene, unsigned char* data, int width, int height, int stride, double scale) {
    SurfacePtr s(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, stride));
    check_cairo(cairo_surface_status(s.get()));
    paint_on(s.get(), scene, scale > 0 && std::isfinite(scale) ? scale : 1);
    cairo_surface_flush(s.get());
}

void fit_to_drawing(Scene& scene, double margin) {
    // Painted once on an unbounded recording surface, without the page's
    // background, whose ink is then exactly what the picture holds.
    const Paint background = scene.background;
    const double left = scene.left, top = scene.top;
    scene.background.reset();
    scene.left = scene.top = 0;
    double x = 0, y = 0, w = 0, h = 0;
    {
        SurfacePtr s(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
        paint_on(s.get(), scene, 1);
        cairo_recording_surface_ink_extents(s.get(), &x, &y, &w, &h);
        check_cairo(cairo_surface_status(s.get()));
    }
    scene.background = background;
    if (!(w > 0) || !(h > 0) || !std::isfinite(x + y + w + h)) {
        scene.left = left;
        scene.top = top;
        return;
    }
    scene.left = std::floor(x - margin);
    scene.top = std::floor(y - margin);
    scene.width = clamp_size(int(std::min(32767.0, std::ceil(x + w + margin) - scene.left)));
    scene.height = clamp_size(int(std::min(32767.0, std::ceil(y + h + margin) - scene.top)));
}

Image render_image(const Scene& scene) {
    Image img;
    img.width = clamp_size(scene.width);
    img.height = clamp_size(scene.height);
    img.pixels.assign(std::size_t(img.width) * img.height, 0);
    render_into(scene, reinterpret_cast<unsigned char*>(img.pixels.data()), img.width, img.height, img.width * 4);
    return img;
}

std::string png_bytes(const Scene& scene) {
    SurfacePtr s = raster(scene);
    std::string out;
    // The PNG is made in memory, so its writing fails only when memory runs
    // out (libpng's, which Cairo calls a write error, or the string's).
    if (cairo_surface_write_to_png_stream(s.get(), append_to_string, &out) != CAIRO_STATUS_SUCCESS)
        throw std::bad_alloc();
    return out;
}

std::string svg_text(const Scene& scene) { return vector_bytes(scene, false); }

std::string eps_bytes(const Scene& scene) { return vector_bytes(scene, true); }

std::string cannot_write_text(const std::string& path, const std::string& reason) {
    std::string why = reason;
    if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
    if (!why.empty() && why.back() == '.') why.pop_back();
    return "Could not write the file " + path + " (" + why + ")";
}

void write_png(const Scene& scene, const std::string& path) {
    write_file(path, [&] { return png_bytes(scene); });
}

void write_svg(const Scene& scene, const std::string& path) {
    write_file(path, [&] { return svg_text(scene); });
}

void write_eps(const Scene& scene, const std::string& path) {
    write_file(path, [&] { return vector_bytes(scene, true); });
}

std::string tiff_bytes(const Scene& scene) {
    const Image img = render_image(scene);
    std::vector<unsigned char> rgb = rgb_over_white(img);
    TiffBuffer buffer;
    TIFF* tif = TIFFClientOpen("figure", "w", &buffer, tiff_read, tiff_write, tiff_seek, tiff_close, tiff_size,
                               tiff_map, tiff_unmap);
    // The image is encoded into memory through the functions above, so
    // libtiff fails only when memory runs out (its own or the buffer's).
    if (!tif) throw std::bad_alloc();
    const auto w = std::uint32_t(img.width), h = std::uint32_t(img.height);
    const tmsize_t bytes = tmsize_t(rgb.size());
    // PackBits, not LZW: libtiff 4.5's LZW coder crashes in TIFFClose when an
    // allocation of its set-up has failed (Quorvid's TIFF export with each of
    // its allocations failing in turn); PackBits comes through all 1,113, for
    // a file about twice as large (the fish view: 57 KB against 27 KB).
    const bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w) && TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h) &&
                    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3) && TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8) &&
                    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
                    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
                    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS) &&
                    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, h) &&
                    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
                    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
                    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 96.0) && TIFFSetField(tif, TIFFTAG_YRESOLUTION, 96.0) &&
                    TIFFWriteEncodedStrip(tif, 0, rgb.data(), bytes) == bytes && TIFFFlush(tif) == 1;
    TIFFClose(tif);
    if (!ok) throw std::bad_alloc();
    return std::move(buffer.bytes);
}

void write_tiff(const Scene& scene, const std::string& path) {
    write_file(path, [&] { return tiff_bytes(scene); });
}

}  // namespace rt::render
