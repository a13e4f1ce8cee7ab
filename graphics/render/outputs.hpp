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
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/render/painter.hpp"
#include "graphics/render/scene.hpp"
#include "runtime/error.hpp"

namespace rt {
class FileWriter;
}

namespace rt::render {

// What a picture's drawing tells of itself: the painter's steps (markers and
// other items, DrawingSteps) and, in the stretches between its passes (Cairo
// writing its page, an encoder's rows, the search for the markers' places),
// that it is still at work. Both cost a counter; every so often they call
// check(), where an export reports how far it has come and hears the user's
// stop (by throwing).
class DrawingProgress : public DrawingSteps {
public:
    // A piece of work between the passes is about what the writers do for a
    // marker: a row of an encoder's, a few bytes of Cairo's.
    static constexpr std::int64_t kWorkingEvery = 256;
    void working(std::int64_t pieces = 1) {
        working_ += pieces;
        if (working_ >= kWorkingEvery) {
            working_ = 0;
            check();
        }
    }

protected:
    void every() final { check(); }
    virtual void check() {}

private:
    std::int64_t working_ = 0;
};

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
// how far the drawing has come; `steps`, when given, counts them as they go.
std::int64_t fit_to_drawing(Scene& scene, double margin, DrawingSteps* steps = nullptr);

Image render_image(const Scene& scene);
// Paints into a caller's buffer of the same pixel format (a window's back
// buffer); stride in bytes. With scale s the buffer holds s pixels per
// canvas pixel (a high-density screen): width and height are the buffer's.
void render_into(const Scene& scene, unsigned char* data, int width, int height, int stride, double scale = 1);

// The picture's bytes into `out` as they are made: PNG, TIFF (8-bit RGB, all
// rows in one strip, PackBits), Encapsulated PostScript (vector, with a
// %%BoundingBox of the canvas in points) and SVG. `progress`, when given, is
// told of the drawing as it goes (and may stop it by throwing). What `out`
// or `progress` throws passes on; memory running out throws std::bad_alloc;
// a picture Cairo cannot draw throws rt::Error ("Drawing failed: ...").
//
// The PNG and the TIFF walk the scene once (a pass of DrawingSteps), the EPS
// and the SVG twice: Cairo draws the page with a mark where each run of
// markers goes, and the markers are written in place of the marks. Where the
// marks cannot all be found in what Cairo wrote, Cairo draws the whole page
// again, markers included (a picture of the same look, larger and slower).
void write_png(const Scene& scene, ByteSink& out, DrawingProgress* progress = nullptr);
void write_tiff(const Scene& scene, ByteSink& out, DrawingProgress* progress = nullptr);
void write_eps(const Scene& scene, ByteSink& out, DrawingProgress* progress = nullptr);
void write_svg(const Scene& scene, ByteSink& out, DrawingProgress* progress = nullptr);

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
using PictureWriter = void (*)(const Scene&, ByteSink&, DrawingProgress*);
void write_file(const Scene& scene, const std::string& path, PictureWriter write, DrawingProgress* progress = nullptr);

void write_png(const Scene& scene, const std::string& path);
void write_svg(const Scene& scene, const std::string& path);
void write_eps(const Scene& scene, const std::string& path);
void write_tiff(const Scene& scene, const std::string& path);

namespace testing {
// For as long as the object lives, what Cairo writes of an EPS (eps true) or
// SVG page is handed to `rewrite` before the marks of the markers' runs are
// looked for in it: a test's stand-in for a Cairo that writes them in
// another form, or not at all.
class CairoTextRewrite {
public:
    using Rewrite = std::function<void(std::string& drawn, bool eps)>;
    explicit CairoTextRewrite(Rewrite rewrite);
    ~CairoTextRewrite();
    CairoTextRewrite(const CairoTextRewrite&) = delete;
    CairoTextRewrite& operator=(const CairoTextRewrite&) = delete;
};
}  // namespace testing

}  // namespace rt::render
