/*
 * Turns scenes into raster surfaces, PNG and TIFF bytes, and files. Cairo's stream callback feeds
 * a CairoStream, which passes the bytes to a string or a ByteSink. It keeps any exception to
 * rethrow once Cairo returns, since none may cross Cairo's C frames. write_file opens a
 * FileWriter, runs one writer into it and commits only when that writer returns.
 */
#include "graphics/render/outputs.hpp"

#include <cairo.h>

#include <cctype>
#include <cmath>
#include <exception>
#include <new>
#include <optional>

#include "graphics/render/cairo_stream.hpp"
#include "graphics/render/painter.hpp"
#include "graphics/render/tiff_writer.hpp"
#include "runtime/error.hpp"
#include "runtime/files.hpp"

namespace rt::render {

namespace {

[[noreturn]] void cannot_write(const std::string& path, const std::string& reason) { throw CannotWrite(path, reason); }

// The scale applies before painting, so each canvas pixel covers scale device pixels; the final
// status check turns a failed drawing into an exception instead of a blank picture.
void paint_on(cairo_surface_t* surface, const Scene& scene, double scale, DrawingSteps* steps) {
    ContextPtr cr(cairo_create(surface));
    if (scale != 1) cairo_scale(cr.get(), scale, scale);
    PaintPass pass;
    pass.steps = steps;
    paint_scene(cr.get(), scene, pass);
    check_cairo(cairo_status(cr.get()));
}

SurfacePtr raster(const Scene& scene, DrawingSteps* steps) {
    SurfacePtr s(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, clamp_canvas(scene.width), clamp_canvas(scene.height)));
    check_cairo(cairo_surface_status(s.get()));
    paint_on(s.get(), scene, 1, steps);
    // Flushing makes the pixel data current for the encoders that read it directly.
    cairo_surface_flush(s.get());
    return s;
}

}  // namespace

cairo_status_t CairoStream::write(void* closure, const unsigned char* data, unsigned int length) noexcept {
    auto* s = static_cast<CairoStream*>(closure);
    // After a failure or a close, every further piece is refused, so the first error is the one
    // kept.
    if (s->failure || s->closed) return CAIRO_STATUS_WRITE_ERROR;
    try {
        const std::string_view bytes(reinterpret_cast<const char*>(data), length);
        if (s->watch) s->watch(bytes);
        if (s->text)
            s->text->append(bytes);
        else
            s->out->write(bytes);
        if (s->progress) s->progress->working(s->pieces);
        return CAIRO_STATUS_SUCCESS;
    } catch (const std::bad_alloc&) {
        // bad_alloc reaches Cairo as no memory and anything else as a write error; both are kept
        // for rethrow().
        s->failure = std::current_exception();
        return CAIRO_STATUS_NO_MEMORY;
    } catch (...) {
        s->failure = std::current_exception();
        return CAIRO_STATUS_WRITE_ERROR;
    }
}

void CairoStream::rethrow() const {
    if (failure) std::rethrow_exception(failure);
}

void FileSink::write(std::string_view bytes) { file_.write(bytes); }

void render_into(const Scene& scene, unsigned char* data, int width, int height, int stride, double scale) {
    SurfacePtr s(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, stride));
    check_cairo(cairo_surface_status(s.get()));
    // A scale that is zero, negative, NaN or infinite falls back to 1.
    paint_on(s.get(), scene, scale > 0 && std::isfinite(scale) ? scale : 1, nullptr);
    cairo_surface_flush(s.get());
}

Image render_image(const Scene& scene) {
    Image img;
    img.width = clamp_canvas(scene.width);
    img.height = clamp_canvas(scene.height);
    img.pixels.assign(std::size_t(img.width) * img.height, 0);
    // The zeroed pixels start transparent; the stride of width * 4 has no padding.
    render_into(scene, reinterpret_cast<unsigned char*>(img.pixels.data()), img.width, img.height, img.width * 4);
    return img;
}

void write_png(const Scene& scene, ByteSink& out, DrawingProgress* progress) {
    const SurfacePtr s = raster(scene, progress);
    CairoStream stream;
    stream.out = &out;
    stream.progress = progress;
    // Counting each write as kWorkingEvery pieces makes every Cairo write reach the threshold, so
    // progress is checked once per piece Cairo hands over.
    stream.pieces = DrawingProgress::kWorkingEvery;
    const cairo_status_t status = cairo_surface_write_to_png_stream(s.get(), CairoStream::write, &stream);
    // The callback's own exception is rethrown first, so it wins over Cairo's status.
    stream.rethrow();
    // Else libpng ran out of memory, which Cairo calls a write error.
    if (status != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
}

void write_tiff(const Scene& scene, ByteSink& out, DrawingProgress* progress) {
    const SurfacePtr s = raster(scene, progress);
    write_tiff_rgb(cairo_image_surface_get_data(s.get()), cairo_image_surface_get_width(s.get()),
                   cairo_image_surface_get_height(s.get()), cairo_image_surface_get_stride(s.get()), out, progress);
}

std::string cannot_write_text(const std::string& path, const std::string& reason) {
    std::string why = reason;
    // A reason "Disk full." becomes "Could not write the file a.png (disk full)".
    if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
    if (!why.empty() && why.back() == '.') why.pop_back();
    return "Could not write the file " + path + " (" + why + ")";
}

void write_file(const Scene& scene, const std::string& path, PictureWriter write, DrawingProgress* progress) {
    std::optional<rt::FileWriter> file;
    try {
        file.emplace(rt::FileWriter::open(path, "w"));
    } catch (const rt::WriteError& e) {
        cannot_write(path, e.reason());
    }
    // A picture that fails drops the file: the old picture stays.
    try {
        // Exceptions other than WriteError and rt::Error, memory running out among them, pass on
        // without a call to discard here.
        FileSink sink(*file);
        write(scene, sink, progress);
        file->commit();
    } catch (const rt::WriteError& e) {
        file->discard();
        cannot_write(path, e.reason());
    } catch (const rt::Error& e) {
        file->discard();
        cannot_write(path, e.text());
    }
}

// Shortcuts to a path, without progress reporting.
void write_png(const Scene& scene, const std::string& path) { write_file(scene, path, write_png); }
void write_svg(const Scene& scene, const std::string& path) { write_file(scene, path, write_svg); }
void write_eps(const Scene& scene, const std::string& path) { write_file(scene, path, write_eps); }
void write_tiff(const Scene& scene, const std::string& path) { write_file(scene, path, write_tiff); }

}  // namespace rt::render
