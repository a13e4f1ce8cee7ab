#pragma once
// A scene as a screen image, a PNG, EPS, SVG or TIFF. The writers hand the
// bytes on as they are made (ByteSink), so a picture of millions of markers is
// never held whole in memory: the vector pictures (EPS, SVG) draw each marker
// as a call of a procedure (EPS) or a reference to a symbol (SVG) defined
// once per marker look, a few tens of bytes a marker. Writers to a path
// throw CannotWrite naming the file when the picture cannot be made or
// written; the file is replaced only once the whole image is written, so a
// failure leaves the old one as it was.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/render/scene.hpp"
#include "runtime/error.hpp"

namespace rt {
class FileWriter;
}

namespace rt::render {

class DrawingSteps;

// 32-bit pixels, premultiplied alpha in native byte order (0xAARRGGBB as a
// uint32), rows top to bottom without padding: what a screen paints directly.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// Where a picture's bytes go as they are made.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(std::string_view bytes) = 0;
};

class StringSink final : public ByteSink {
public:
    void write(std::string_view bytes) override { text.append(bytes); }
    std::string text;
};

// Into a file the caller opened for writing and commits; a write that fails
// throws rt::WriteError.
class FileSink final : public ByteSink {
public:
    explicit FileSink(FileWriter& file) : file_(file) {}
    void write(std::string_view bytes) override;

private:
    FileWriter& file_;
};

// Fits the scene's page to what it draws: every axes with its frame, ticks,
// tick labels, titles and labels, and every marker and text, wherever it
// lies on the canvas, with `margin` pixels of background on every side. A
// scene that draws nothing keeps its page. Returns the steps a picture of
// the scene draws (markers and other items, DrawingSteps), for a report of
// how far the drawing has come.
std::int64_t fit_to_drawing(Scene& scene, double margin);

Image render_image(const Scene& scene);
// Paints into a caller's buffer of the same pixel format (a window's back
// buffer); stride in bytes. With scale s the buffer holds s pixels per
// canvas pixel (a high-density screen): width and height are the buffer's.
void render_into(const Scene& scene, unsigned char* data, int width, int height, int stride, double scale = 1);

// The picture's bytes into `out` as they are made: PNG, TIFF (8-bit RGB, all
// rows in one strip, PackBits), Encapsulated PostScript (vector, with a
// %%BoundingBox of the canvas in points) and SVG. `steps`, when given, is
// told of everything drawn (and may stop the drawing by throwing). What
// `out` throws passes on; memory running out throws std::bad_alloc; a
// picture Cairo cannot draw throws rt::Error ("Drawing failed: ...").
void write_png(const Scene& scene, ByteSink& out, DrawingSteps* steps = nullptr);
void write_tiff(const Scene& scene, ByteSink& out, DrawingSteps* steps = nullptr);
void write_eps(const Scene& scene, ByteSink& out, DrawingSteps* steps = nullptr);
void write_svg(const Scene& scene, ByteSink& out, DrawingSteps* steps = nullptr);

// "Could not write the file PATH (REASON)", the reason's first letter small
// and without a closing full stop.
std::string cannot_write_text(const std::string& path, const std::string& reason);

// What the writers below throw when the picture cannot be made or written;
// what() is cannot_write_text.
class CannotWrite : public rt::Error {
public:
    CannotWrite(const std::string& path, const std::string& reason) : rt::Error(cannot_write_text(path, reason)) {}
};

// The picture written to the file at `path` by `write` (one of the writers
// above), through a temporary file that replaces the old one only when the
// picture is whole. Memory running out and errors that are not the file's
// or the drawing's pass on, and leave the old file.
using PictureWriter = void (*)(const Scene&, ByteSink&, DrawingSteps*);
void write_file(const Scene& scene, const std::string& path, PictureWriter write, DrawingSteps* steps = nullptr);

void write_png(const Scene& scene, const std::string& path);
void write_svg(const Scene& scene, const std::string& path);
void write_eps(const Scene& scene, const std::string& path);
void write_tiff(const Scene& scene, const std::string& path);

}  // namespace rt::render
