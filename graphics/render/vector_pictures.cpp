// The vector pictures, EPS and SVG, made in two passes. Cairo draws the
// scene without its markers, in its own format (texts with their fonts,
// lines, patches), with a mark where each run of markers goes; that picture
// is small. Then the marks are replaced, as the markers are read again, by
// the markers in the format's own shorthand: a procedure defined once for
// each marker look and called with the marker's place (EPS), or a symbol
// defined once and placed by reference (SVG). Everything keeps its order, so
// the picture is the one Cairo would draw; the bytes go out as they are made.
//
// The marks are found by the text Cairo writes for them, which another
// version of Cairo may write otherwise. Unless every run's mark is found,
// exactly once, Cairo draws the page again with the markers as paths: the
// same picture, larger and slower.
#include <cairo.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <cairo-ps.h>
#include <cairo-svg.h>

#include "graphics/render/axes_transform.hpp"
#include "graphics/render/cairo_stream.hpp"
#include "graphics/render/marker_painter.hpp"
#include "graphics/render/outputs.hpp"
#include "graphics/render/painter.hpp"
#include "runtime/error.hpp"
#include "runtime/file_descriptors.hpp"
#include "runtime/files.hpp"

namespace rt::render {

namespace {

constexpr double kPointsPerPixel = 1.0 / kPixelsPerPoint;

testing::CairoTextRewrite::Rewrite& cairo_text_rewrite() {
    static testing::CairoTextRewrite::Rewrite rewrite;
    return rewrite;
}

// The mark of a run of markers: a small rectangle filled at the page's top
// left corner in device space (points), which Cairo writes as it is and no
// other drawing makes. It is never drawn: the markers take its place.
constexpr double kMarkAt = 0.125, kMarkWidth = 0.5, kMarkHeight = 0.25;

// Draws a mark where each run of markers begins, and counts the runs.
class RunMarks final : public MarkerSink {
public:
    RunMarks(cairo_t* cr, DrawingProgress*) : cr_(cr) {}
    void set_style(const MarkerStyle&) override {}
    void paint(double, double) override {
        if (in_run_) return;
        in_run_ = true;
        ++runs_;
        cairo_save(cr_);
        cairo_identity_matrix(cr_);
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_rectangle(cr_, kMarkAt, kMarkAt, kMarkWidth, kMarkHeight);
        cairo_fill(cr_);
        cairo_restore(cr_);
    }
    void finish() override { in_run_ = false; }
    std::size_t runs() const { return runs_; }

private:
    cairo_t* cr_;
    bool in_run_ = false;
    std::size_t runs_ = 0;
};

// The markers drawn by Cairo, each as a path in its ink.
class CairoMarkers final : public MarkerSink {
public:
    CairoMarkers(cairo_t* cr, DrawingProgress* progress) : cr_(cr), progress_(progress) {}
    void set_style(const MarkerStyle& style) override { style_ = style; }
    void paint(double cx, double cy) override {
        paint_marker(cr_, style_, cx, cy);
        // Cairo takes a while over each: the progress hears of every one.
        if (progress_) progress_->working();
    }
    void finish() override {}

private:
    cairo_t* cr_;
    DrawingProgress* progress_;
    MarkerStyle style_;
};

// Where the marks lie in what Cairo wrote: [begin, end) of each, in order.
struct Mark {
    std::size_t begin, end;
};
using FindMark = Mark (*)(std::string_view drawn, std::size_t from);  // begin npos: no more

// The PostScript of a mark, "0.125 0.125 0.5 0.25 re f", its words apart by
// spaces or line ends.
Mark postscript_mark(std::string_view drawn, std::size_t from) {
    static constexpr std::string_view words[] = {"0.125", "0.125", "0.5", "0.25", "re", "f"};
    for (std::size_t at = drawn.find(words[0], from); at != std::string_view::npos; at = drawn.find(words[0], at + 1)) {
        if (at > 0 && drawn[at - 1] != ' ' && drawn[at - 1] != '\n') continue;
        std::size_t i = at;
        bool whole = true;
        for (std::size_t w = 0; w < std::size(words) && whole; ++w) {
            if (w > 0) {
                const std::size_t word = i;
                while (i < drawn.size() && (drawn[i] == ' ' || drawn[i] == '\n')) ++i;
                whole = i > word;
            }
            whole = whole && drawn.substr(i, words[w].size()) == words[w];
            i += words[w].size();
        }
        if (whole && (i == drawn.size() || drawn[i] == ' ' || drawn[i] == '\n')) return {at, i};
    }
    return {std::string_view::npos, 0};
}

// The SVG of a mark: the whole <path .../> whose outline is the mark's.
Mark svg_mark(std::string_view drawn, std::size_t from) {
    static constexpr std::string_view outline = "d=\"M 0.125 0.125 L 0.625 0.125 L 0.625 0.375 L 0.125 0.375 Z";
    const std::size_t at = drawn.find(outline, from);
    if (at == std::string_view::npos) return {std::string_view::npos, 0};
    const std::size_t begin = drawn.rfind("<path", at);
    const std::size_t end = drawn.find("/>", at);
    if (begin == std::string_view::npos || begin < from || end == std::string_view::npos)
        return {std::string_view::npos, 0};
    return {begin, end + 2};
}

// Every mark in what Cairo wrote, in order.
std::vector<Mark> find_marks(std::string_view drawn, FindMark find, DrawingProgress* progress) {
    std::vector<Mark> marks;
    for (Mark m = find(drawn, 0); m.begin != std::string_view::npos; m = find(drawn, m.end)) {
        marks.push_back(m);
        if (progress) progress->working();
    }
    return marks;
}

// What Cairo wrote, copied to the output up to each mark in turn, and past
// it; bytes gathered into large writes.
class Splice {
public:
    Splice(std::string_view drawn, std::vector<Mark> marks, ByteSink& out)
        : drawn_(drawn), marks_(std::move(marks)), out_(out) {
        buffer_.reserve(kFlushAt + 4096);
    }
    // Copies up to the next mark and skips it; the run's markers follow.
    void to_next_mark() {
        if (next_ == marks_.size()) lost();
        const Mark m = marks_[next_++];
        write(drawn_.substr(at_, m.begin - at_));
        at_ = m.end;
    }
    void write(std::string_view bytes) {
        buffer_.append(bytes);
        if (buffer_.size() >= kFlushAt) flush();
    }
    // The rest of what Cairo wrote, and everything out.
    void finish() {
        if (next_ != marks_.size()) lost();
        write(drawn_.substr(at_));
        at_ = drawn_.size();
        flush();
    }

private:
    // The second walk of the scene met other runs than the first: a fault of
    // ours, never a picture to write.
    [[noreturn]] static void lost() { throw rt::Error("Drawing failed: the picture's markers lost their places"); }

    static constexpr std::size_t kFlushAt = std::size_t{1} << 16;
    void flush() {
        out_.write(buffer_);
        buffer_.clear();
    }
    std::string_view drawn_;
    std::vector<Mark> marks_;
    std::size_t next_ = 0;
    ByteSink& out_;
    std::size_t at_ = 0;
    std::string buffer_;
};

// A number as the formats take it: at most `decimals` decimals, no
// trailing zeros, never "-0".
void append_number(std::string& s, double v, int decimals) {
    char buf[400];  // room for any double in fixed notation
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    char* end = r.ptr;
    if (std::memchr(buf, '.', std::size_t(end - buf))) {
        while (end[-1] == '0') --end;
        if (end[-1] == '.') --end;
    }
    std::string_view n(buf, std::size_t(end - buf));
    if (n == "-0") n = "0";
    s.append(n);
}

// One path element of a marker's outline (centre at the origin), as Cairo
// builds it: move, line, curve (three points), close.
struct PathPart {
    cairo_path_data_type_t kind;
    Point p[3];
    // How many of p the element has.
    int points() const { return kind == CAIRO_PATH_CURVE_TO ? 3 : kind == CAIRO_PATH_CLOSE_PATH ? 0 : 1; }
};

// The element's points, each as " x y".
void append_points(std::string& s, const PathPart& part) {
    for (int k = 0; k < part.points(); ++k) {
        s += ' ';
        append_number(s, part.p[k].x, 4);
        s += ' ';
        append_number(s, part.p[k].y, 4);
    }
}

// Drawn at the vector pictures' scale (points a pixel), so that an arc is cut
// into the curves Cairo would draw it with there.
std::vector<PathPart> marker_outline(const MarkerStyle& st) {
    const SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    const ContextPtr cr(cairo_create(s.get()));
    cairo_scale(cr.get(), kPointsPerPixel, kPointsPerPixel);
    add_marker_path(cr.get(), st.marker, 0, 0, st.size_px);
    cairo_path_t* path = cairo_copy_path(cr.get());
    const cairo_status_t status = path->status;
    std::vector<PathPart> parts;
    if (status == CAIRO_STATUS_SUCCESS) {
        for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
            const cairo_path_data_t* d = &path->data[i];
            PathPart part{d->header.type, {}};
            for (int k = 1; k < d->header.length && k <= 3; ++k) part.p[k - 1] = {d[k].point.x, d[k].point.y};
            parts.push_back(part);
        }
    }
    cairo_path_destroy(path);
    check_cairo(status);
    return parts;
}

// The markers' looks numbered in the order first met; the number of a look
// names its procedure or symbol.
class Looks {
public:
    // The look's number, and whether it is new.
    std::pair<std::size_t, bool> number_of(const MarkerStyle& style) {
        for (std::size_t i = looks_.size(); i-- > 0;)
            if (looks_[i] == style) return {i, false};
        looks_.push_back(style);
        return {looks_.size() - 1, true};
    }

private:
    std::vector<MarkerStyle> looks_;
};

// The markers written over the marks of a run: a run opens and closes a
// block of the format's, a look is defined where it is first drawn, and
// every marker on the page is one short line.
class MarkerWriter : public MarkerSink {
public:
    MarkerWriter(Splice& splice, const Scene& scene) : splice_(splice), scene_(scene) {}

    void set_style(const MarkerStyle& style) override {
        if (look_ready_ && style == style_) return;
        style_ = style;
        look_ready_ = false;
        reach_ = style.size_px / 2 + style.line_px + 2;
    }

    void paint(double cx, double cy) override {
        if (!in_run_) {
            in_run_ = true;
            splice_.to_next_mark();
            line_.clear();
            open_run(line_);
            splice_.write(line_);
        }
        // Off the page: nothing to see.
        if (cx + reach_ < scene_.left || cx - reach_ > scene_.left + scene_.width || cy + reach_ < scene_.top ||
            cy - reach_ > scene_.top + scene_.height)
            return;
        line_.clear();
        if (!look_ready_) {
            const auto [n, fresh] = looks_.number_of(style_);
            look_ = n;
            if (fresh) define(line_, n, style_);
            look_ready_ = true;
        }
        place(line_, look_, cx, cy);
        splice_.write(line_);
    }

    void finish() override {
        if (!in_run_) return;
        in_run_ = false;
        line_.clear();
        close_run(line_);
        splice_.write(line_);
    }

protected:
    virtual void open_run(std::string& out) = 0;
    virtual void close_run(std::string& out) = 0;
    virtual void define(std::string& out, std::size_t look, const MarkerStyle& style) = 0;
    virtual void place(std::string& out, std::size_t look, double cx, double cy) = 0;
    const Scene& scene() const { return scene_; }

private:
    Splice& splice_;
    const Scene& scene_;
    Looks looks_;
    MarkerStyle style_;
    bool look_ready_ = false;
    std::size_t look_ = 0;
    double reach_ = 0;
    bool in_run_ = false;
    std::string line_;
};

void append_rgb(std::string& s, const Rgb& c) {
    append_number(s, c.r, 4);
    s += ' ';
    append_number(s, c.g, 4);
    s += ' ';
    append_number(s, c.b, 4);
}

// PostScript: in a run's block the units are canvas pixels, and
// "x y sm<look>" draws a marker. The procedures paint as paint_marker does:
// the face filled, then the edge stroked (butt caps, mitred corners).
class PostScriptMarkers final : public MarkerWriter {
public:
    using MarkerWriter::MarkerWriter;

private:
    void open_run(std::string& out) override {
        if (!opened_) {
            opened_ = true;
            out += "/smB { gsave 0.75 0.75 scale ";
            append_number(out, -scene().left, 4);
            out += ' ';
            append_number(out, -scene().top, 4);
            out +=
                " translate 0 setlinecap 0 setlinejoin 10 setmiterlimit [] 0 setdash } bind def\n"
                "/smE { grestore } bind def\n";
        }
        out += "smB\n";
    }
    void close_run(std::string& out) override { out += "smE\n"; }

    void define(std::string& out, std::size_t look, const MarkerStyle& st) override {
        out += "/sm" + std::to_string(look) + " { gsave translate newpath";
        for (const PathPart& part : marker_outline(st)) {
            append_points(out, part);
            out += part.kind == CAIRO_PATH_MOVE_TO    ? " moveto"
                   : part.kind == CAIRO_PATH_LINE_TO  ? " lineto"
                   : part.kind == CAIRO_PATH_CURVE_TO ? " curveto"
                                                      : " closepath";
        }
        const MarkerInk ink = marker_ink(st);
        if (ink.fill) {
            // The outline is kept for the stroke that follows.
            out += ink.edge ? " gsave " : " ";
            append_rgb(out, *ink.fill);
            out += ink.edge ? " setrgbcolor fill grestore" : " setrgbcolor fill";
        }
        if (ink.edge) {
            out += ' ';
            append_rgb(out, *ink.edge);
            out += " setrgbcolor ";
            append_number(out, st.line_px, 4);
            out += " setlinewidth stroke";
        }
        out += " grestore } bind def\n";
    }

    void place(std::string& out, std::size_t look, double cx, double cy) override {
        append_number(out, cx, 2);
        out += ' ';
        append_number(out, cy, 2);
        out += " sm";
        out += std::to_string(look);
        out += '\n';
    }

    bool opened_ = false;
};

void append_svg_rgb(std::string& s, const Rgb& c) {
    s += "rgb(";
    append_number(s, 100 * c.r, 4);
    s += "%,";
    append_number(s, 100 * c.g, 4);
    s += "%,";
    append_number(s, 100 * c.b, 4);
    s += "%)";
}

// SVG: a run is a group in canvas pixels; a look is a symbol, and a marker a
// <use> of it at the marker's place.
class SvgMarkers final : public MarkerWriter {
public:
    using MarkerWriter::MarkerWriter;

private:
    void open_run(std::string& out) override {
        out += "<g transform=\"matrix(0.75,0,0,0.75,";
        append_number(out, -scene().left * kPointsPerPixel, 4);
        out += ',';
        append_number(out, -scene().top * kPointsPerPixel, 4);
        out += ")\">\n";
    }
    void close_run(std::string& out) override { out += "</g>\n"; }

    void define(std::string& out, std::size_t look, const MarkerStyle& st) override {
        out += "<defs><symbol overflow=\"visible\" id=\"shapes-marker-" + std::to_string(look) + "\"><path style=\"";
        const MarkerInk ink = marker_ink(st);
        out += "fill:";
        if (ink.fill)
            append_svg_rgb(out, *ink.fill);
        else
            out += "none";
        out += ";stroke:";
        if (ink.edge) {
            append_svg_rgb(out, *ink.edge);
            out += ";stroke-width:";
            append_number(out, st.line_px, 4);
            out += ";stroke-linecap:butt;stroke-linejoin:miter;stroke-miterlimit:10";
        } else {
            out += "none";
        }
        out += ";\" d=\"";
        for (const PathPart& part : marker_outline(st)) {
            out += part.kind == CAIRO_PATH_MOVE_TO    ? "M"
                   : part.kind == CAIRO_PATH_LINE_TO  ? "L"
                   : part.kind == CAIRO_PATH_CURVE_TO ? "C"
                                                      : "Z";
            append_points(out, part);
            out += ' ';
        }
        out += "\"/></symbol></defs>\n";
    }

    void place(std::string& out, std::size_t look, double cx, double cy) override {
        out += "<use xlink:href=\"#shapes-marker-";
        out += std::to_string(look);
        out += "\" x=\"";
        append_number(out, cx, 2);
        out += "\" y=\"";
        append_number(out, cy, 2);
        out += "\"/>\n";
    }
};

// Cairo keeps the PostScript page in a temporary file, and leaves the page
// out without a word, or fails with a write error of its own, when that file
// cannot be written whole (a full disk, a limit on the file size). The
// system's reason is found by writing a temporary file of a page's size
// again.
[[noreturn]] void page_lost() {
    int why = 0;
    if (rt::descriptors::Stream probe(std::tmpfile()); probe) {
        static const char zeros[4096] = {};
        for (int i = 0; i < 256 && why == 0; ++i)
            if (std::fwrite(zeros, 1, sizeof zeros, probe.get()) != sizeof zeros) why = errno;
        if (why == 0 && std::fflush(probe.get()) != 0) why = errno;
    } else {
        why = errno;
    }
    if (why != 0) throw rt::WriteError(std::filesystem::path(), why);
    throw rt::Error("Drawing failed: the picture's temporary file could not be written");
}

// A write that failed where the stream did not (it has thrown what failed
// there) is of Cairo's own temporary file.
void check_page(cairo_status_t status) {
    if (status == CAIRO_STATUS_WRITE_ERROR) page_lost();
    check_cairo(status);
}

// Sees whether Cairo's PostScript holds its page, its pieces as they come.
class PageSeen {
public:
    void operator()(std::string_view piece) {
        if (seen_) return;
        tail_.append(piece);
        seen_ = tail_.find(kPage) != std::string::npos;
        if (tail_.size() > kPage.size()) tail_.erase(0, tail_.size() - kPage.size());
    }
    bool seen() const { return seen_; }

private:
    static constexpr std::string_view kPage = "\n%%Page:";
    std::string tail_;
    bool seen_ = false;
};

// Cairo's page of the scene into `stream`, with `Markers` taking the
// markers. Returns the runs of markers marked (RunMarks).
template <class Markers>
std::size_t draw_page(const Scene& scene, bool eps, CairoStream& stream, DrawingProgress* progress) {
    const double w = clamp_canvas(scene.width) * kPointsPerPixel;
    const double h = clamp_canvas(scene.height) * kPointsPerPixel;
    // A page left part way (the user stopped, an error) is not written on:
    // Cairo finishes it when the surface goes, into a stream that refuses.
    struct Page {
        CairoStream& stream;
        SurfacePtr surface;
        bool done = false;
        ~Page() {
            if (!done) stream.closed = true;
        }
    } page{stream, SurfacePtr(eps ? cairo_ps_surface_create_for_stream(CairoStream::write, &stream, w, h)
                                  : cairo_svg_surface_create_for_stream(CairoStream::write, &stream, w, h))};
    cairo_surface_t* s = page.surface.get();
    check_cairo(cairo_surface_status(s));
    if (eps) cairo_ps_surface_set_eps(s, 1);
    std::size_t runs = 0;
    {
        ContextPtr cr(cairo_create(s));
        cairo_scale(cr.get(), kPointsPerPixel, kPointsPerPixel);
        Markers markers(cr.get(), progress);
        PaintPass pass;
        pass.markers = &markers;
        pass.steps = progress;
        paint_scene(cr.get(), scene, pass);
        stream.rethrow();
        check_page(cairo_status(cr.get()));
        if constexpr (std::is_same_v<Markers, RunMarks>) runs = markers.runs();
    }
    cairo_surface_finish(s);
    stream.rethrow();
    check_page(cairo_surface_status(s));
    page.done = true;
    return runs;
}

// The whole picture drawn by Cairo, markers included, straight into `out`.
void write_through_cairo(const Scene& scene, bool eps, ByteSink& out, DrawingProgress* progress) {
    CairoStream stream;
    stream.out = &out;
    stream.progress = progress;
    PageSeen page;
    if (eps) stream.watch = [&page](std::string_view piece) { page(piece); };
    draw_page<CairoMarkers>(scene, eps, stream, progress);
    if (eps && !page.seen()) page_lost();
}

template <class Writer>
void write_vector(const Scene& scene, ByteSink& out, DrawingProgress* progress) {
    constexpr bool eps = std::is_same_v<Writer, PostScriptMarkers>;
    // Cairo's picture without the markers, and where they go.
    std::string drawn;
    std::size_t runs = 0;
    {
        CairoStream stream;
        stream.text = &drawn;
        stream.progress = progress;
        runs = draw_page<RunMarks>(scene, eps, stream, progress);
    }
    if (eps && drawn.find("\n%%Page:") == std::string::npos) page_lost();
    if (const auto& rewrite = cairo_text_rewrite()) rewrite(drawn, eps);
    std::vector<Mark> marks = find_marks(drawn, eps ? postscript_mark : svg_mark, progress);
    if (marks.size() != runs) {
        drawn = std::string();
        write_through_cairo(scene, eps, out, progress);
        return;
    }
    // Then the markers in place of the marks.
    Splice splice(drawn, std::move(marks), out);
    Writer writer(splice, scene);
    PaintPass pass;
    pass.markers = &writer;
    pass.markers_only = true;
    pass.steps = progress;
    paint_scene(nullptr, scene, pass);
    splice.finish();
}

}  // namespace

void write_eps(const Scene& scene, ByteSink& out, DrawingProgress* progress) {
    write_vector<PostScriptMarkers>(scene, out, progress);
}

void write_svg(const Scene& scene, ByteSink& out, DrawingProgress* progress) {
    write_vector<SvgMarkers>(scene, out, progress);
}

namespace testing {

CairoTextRewrite::CairoTextRewrite(Rewrite rewrite) { cairo_text_rewrite() = std::move(rewrite); }

CairoTextRewrite::~CairoTextRewrite() { cairo_text_rewrite() = nullptr; }

}  // namespace testing

}  // namespace rt::render
