#pragma once
// Checks of exported pictures as a viewer sees them: their pixels (a PNG, a
// TIFF, an EPS file drawn by ghostscript), where the ink (every pixel that
// is not white) lies on the page, the bounding box an EPS file declares and
// the texts its page shows; and what the window shows of itself, to compare
// before and after an export. Header only, for the tests of every library
// and program that exports.
#include <cairo.h>
#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/graphics.hpp"
#include "runtime/tests/source_paths.hpp"
#include "runtime/tests/test_support.hpp"

namespace picture_checks {

// A picture as a viewer sees it: 8-bit red, green and blue, rows top to
// bottom; empty when it could not be read.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    bool empty() const { return width == 0; }
    std::array<int, 3> at(int x, int y) const {
        const std::uint8_t* p = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
        return {p[0], p[1], p[2]};
    }
    bool operator==(const Pixels&) const = default;
};

inline Pixels png_pixels(const std::string& bytes) {
    struct Reader {
        const std::string* s;
        std::size_t at = 0;
    } reader{&bytes};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) -> cairo_status_t {
            auto* r = static_cast<Reader*>(closure);
            if (r->at + length > r->s->size()) return CAIRO_STATUS_READ_ERROR;
            std::memcpy(data, r->s->data() + r->at, length);
            r->at += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
    Pixels p;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        const cairo_format_t format = cairo_image_surface_get_format(s);
        p.width = cairo_image_surface_get_width(s);
        p.height = cairo_image_surface_get_height(s);
        p.rgb.reserve(std::size_t(p.width) * std::size_t(p.height) * 3);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                std::uint32_t v;
                std::memcpy(&v, data + std::size_t(y) * std::size_t(stride) + 4 * std::size_t(x), 4);
                // Premultiplied over white; a picture without alpha is opaque.
                const unsigned a = format == CAIRO_FORMAT_ARGB32 ? v >> 24 : 255, white = 255 - a;
                for (const int shift : {16, 8, 0}) p.rgb.push_back(std::uint8_t(((v >> shift) & 0xff) + white));
            }
    }
    cairo_surface_destroy(s);
    return p;
}

inline Pixels tiff_pixels(const std::string& path) {
    Pixels p;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return p;
    std::uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    std::vector<std::uint32_t> raster(std::size_t(w) * h);
    if (TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) {
        p.width = int(w);
        p.height = int(h);
        p.rgb.reserve(raster.size() * 3);
        for (const std::uint32_t v : raster)
            for (const std::uint32_t c : {TIFFGetR(v), TIFFGetG(v), TIFFGetB(v)}) p.rgb.push_back(std::uint8_t(c));
    }
    TIFFClose(tif);
    return p;
}

// The EPS file drawn by ghostscript (scripts/setup.sh installs it) on its
// bounding box, at one pixel per pixel of the picture (96 dots per inch),
// text and lines smoothed; empty when ghostscript fails.
inline Pixels eps_drawn(const std::filesystem::path& eps) {
    static int drawn = 0;
    const std::filesystem::path png =
        std::filesystem::temp_directory_path() /
        ("shapes_eps_drawn_" + std::to_string(::getpid()) + "_" + std::to_string(drawn++) + ".png");
    const std::string command =
        "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=png16m -r96 -dTextAlphaBits=4 "
        "-dGraphicsAlphaBits=4 -sOutputFile='" +
        png.string() + "' '" + eps.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    const std::string bytes = rt_test::read_file(png);
    std::filesystem::remove(png);
    return png_pixels(bytes);
}

// How far two pictures of the same size lie apart: the pixels where a
// colour channel differs by more than `by`, and the largest difference.
struct Apart {
    std::size_t pixels = 0;
    int most = 0;
};
inline Apart apart(const Pixels& a, const Pixels& b, int by) {
    Apart d;
    if (a.width != b.width || a.height != b.height) return {std::size_t(-1), 255};
    for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
        int most = 0;
        for (std::size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])));
        d.most = std::max(d.most, most);
        if (most > by) ++d.pixels;
    }
    return d;
}

// A page and the rectangle its ink covers (pixels, inclusive; all -1 on a
// blank page).
struct Page {
    int width = 0, height = 0;
    int left = -1, top = -1, right = -1, bottom = -1;
    bool blank() const { return left < 0; }
};

// rgb(x, y) gives the pixel's red, green and blue, 0 to 255.
template <class Rgb>
Page ink_of(int width, int height, Rgb rgb) {
    Page p{width, height};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::array<int, 3> c = rgb(x, y);
            if (c[0] >= 250 && c[1] >= 250 && c[2] >= 250) continue;
            if (p.blank()) {
                p.left = p.right = x;
                p.top = p.bottom = y;
            }
            p.left = std::min(p.left, x);
            p.right = std::max(p.right, x);
            p.top = std::min(p.top, y);
            p.bottom = std::max(p.bottom, y);
        }
    return p;
}

inline Page page_of(const Pixels& pixels) {
    if (pixels.empty()) return {};
    return ink_of(pixels.width, pixels.height, [&](int x, int y) { return pixels.at(x, y); });
}

inline Page png_page(const std::string& bytes) { return page_of(png_pixels(bytes)); }

inline Page tiff_page(const std::string& path) { return page_of(tiff_pixels(path)); }

// "%%BoundingBox: x0 y0 x1 y1" of an EPS file; all -1 when there is none.
inline std::array<int, 4> eps_bounding_box(const std::string& eps) {
    std::array<int, 4> b{-1, -1, -1, -1};
    const std::size_t at = eps.find("%%BoundingBox:");
    if (at == std::string::npos) return b;
    std::istringstream in(eps.substr(at + 14, 80));
    in >> b[0] >> b[1] >> b[2] >> b[3];
    return b;
}

// The texts an EPS page shows (tick labels, titles, texts in the axes), in
// the order they are painted: the PostScript string literals of the page.
// Our renderer writes texts of plain ASCII as literal strings, one per text;
// texts on a line may share one TJ array but keep a string each.
inline std::vector<std::string> eps_texts(const std::string& eps) {
    std::vector<std::string> texts;
    std::size_t i = eps.find("%%Page:");
    if (i == std::string::npos) return texts;
    while ((i = eps.find('(', i)) != std::string::npos) {
        std::string t;
        int depth = 1;
        for (++i; i < eps.size() && depth > 0; ++i) {
            char c = eps[i];
            if (c == '\\' && i + 1 < eps.size()) {
                const char e = eps[++i];
                if (e >= '0' && e <= '7') {
                    int v = 0;
                    for (int k = 0; k < 3 && i < eps.size() && eps[i] >= '0' && eps[i] <= '7'; ++k, ++i)
                        v = 8 * v + (eps[i] - '0');
                    --i;
                    c = static_cast<char>(v);
                } else if (e == '\n' || e == '\r') {
                    continue;  // a line continued
                } else {
                    c = e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
                }
            } else if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                break;
            }
            t += c;
        }
        texts.push_back(t);
    }
    return texts;
}

// The largest difference of two pictures of the same size seen at a slight
// blur (the mean of each channel over 3 x 3 pixels): an edge drawn a
// hundredth of a pixel elsewhere, which can change a pixel it crosses by a
// quarter of the scale and more at a sharp corner, hardly counts; a mark
// left out or added does. 255 for pictures of different sizes.
inline int blurred_apart(const Pixels& a, const Pixels& b) {
    if (a.width != b.width || a.height != b.height) return 255;
    int most = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int u = std::clamp(x + dx, 0, a.width - 1), v = std::clamp(y + dy, 0, a.height - 1);
                        sum += a.at(u, v)[std::size_t(c)] - b.at(u, v)[std::size_t(c)];
                    }
                most = std::max(most, std::abs(sum) / 9);
            }
    return most;
}

// The pixels as a PNG file.
inline void write_png(const Pixels& p, const std::filesystem::path& path) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, p.width, p.height);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const std::array<int, 3> c = p.at(x, y);
            const std::uint32_t v =
                0xff000000u | std::uint32_t(c[0]) << 16 | std::uint32_t(c[1]) << 8 | std::uint32_t(c[2]);
            std::memcpy(data + std::size_t(y) * std::size_t(stride) + 4 * std::size_t(x), &v, 4);
        }
    cairo_surface_mark_dirty(s);
    EXPECT_EQ(cairo_surface_write_to_png(s, path.string().c_str()), CAIRO_STATUS_SUCCESS) << path;
    cairo_surface_destroy(s);
}

// Pictures kept in a test's data (a PNG of the pixels, an EPS file) that an
// export must still draw. With the environment variable
// SHAPES_WRITE_PICTURES set to a folder, the pictures made are written there
// under the kept files' names instead of being compared.
inline const char* pictures_written_to() { return std::getenv("SHAPES_WRITE_PICTURES"); }

// Where a test keeps its pictures: tests/data/pictures of its folder.
inline std::filesystem::path kept_picture(const std::string& name) {
    return std::filesystem::path(SHAPES_TEST_DATA) / "pictures" / name;
}

inline void expect_as_kept(const Pixels& made, const std::filesystem::path& kept) {
    ASSERT_FALSE(made.empty()) << "no picture to compare with " << kept;
    if (const char* to = pictures_written_to()) {
        write_png(made, std::filesystem::path(to) / kept.filename());
        return;
    }
    const Pixels before = png_pixels(rt_test::read_file(kept));
    ASSERT_FALSE(before.empty()) << kept;
    EXPECT_EQ(made.width, before.width) << kept;
    EXPECT_EQ(made.height, before.height) << kept;
    const Apart d = apart(made, before, 0);
    EXPECT_EQ(d.pixels, 0u) << "pixels that differ from " << kept << ", by at most " << d.most;
}

// An EPS file as the kept one: the same bounding box and texts, and drawn by
// ghostscript the same picture but for the smoothing of edges
// (blurred_apart at most 40).
inline void expect_eps_as_kept(const std::filesystem::path& made, const std::filesystem::path& kept) {
    if (const char* to = pictures_written_to()) {
        std::filesystem::copy_file(made, std::filesystem::path(to) / kept.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
        return;
    }
    const std::string now = rt_test::read_file(made), before = rt_test::read_file(kept);
    EXPECT_EQ(eps_bounding_box(now), eps_bounding_box(before)) << kept;
    EXPECT_EQ(eps_texts(now), eps_texts(before)) << kept;
    const Pixels drawn = eps_drawn(made), drawn_before = eps_drawn(kept);
    ASSERT_FALSE(drawn_before.empty()) << "ghostscript (scripts/setup.sh installs it) did not draw " << kept;
    EXPECT_LE(blurred_apart(drawn, drawn_before), 40) << "the drawn EPS apart from " << kept;
}

// How far the marks of one colour reach across and up a picture: the
// rectangle of the pixels `is` picks, pixels as whole units. For markers of
// one round or square look, at their places, the two differ exactly as the
// spans of the places do (each side reaches half a marker further); zero
// when no pixel is picked.
struct Reach {
    int across = 0, up = 0;
};

template <class Is>
Reach reach_of(const Pixels& p, Is is) {
    const Page page = ink_of(p.width, p.height, [&](int x, int y) {
        const std::array<int, 3> c = p.at(x, y);
        return is(c) ? c : std::array<int, 3>{255, 255, 255};
    });
    if (page.blank()) return {};
    return {page.right - page.left + 1, page.bottom - page.top + 1};
}

// Red marks (a filled red marker, not the pink of its smoothed rim).
inline bool red(const std::array<int, 3>& c) { return c[0] >= 200 && c[1] <= 80 && c[2] <= 80; }
// Blue marks, also thin smoothed lines of blue.
inline bool blue(const std::array<int, 3>& c) { return c[2] >= 200 && c[2] - std::max(c[0], c[1]) >= 60; }

// The places of the markers an SVG picture of ours draws (each a <use> of
// its look's symbol), in the picture's pixels, and how far they reach
// across and up.
struct Places {
    double across = 0, up = 0;
    std::size_t count = 0;
};
inline Places svg_marker_places(const std::string& svg) {
    Places out;
    double left = 0, right = 0, top = 0, bottom = 0;
    const auto number_after = [&](std::size_t from, const char* name, std::size_t end) {
        const std::size_t at = svg.find(name, from);
        if (at == std::string::npos || at > end) return std::nan("");
        return std::strtod(svg.c_str() + at + std::strlen(name), nullptr);
    };
    // Texts are <use>s of glyphs, which are no markers.
    static const std::string marker = "<use xlink:href=\"#shapes-marker-";
    for (std::size_t at = svg.find(marker); at != std::string::npos; at = svg.find(marker, at + 1)) {
        const std::size_t end = svg.find("/>", at);
        const double x = number_after(at, " x=\"", end), y = number_after(at, " y=\"", end);
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        if (out.count++ == 0) {
            left = right = x;
            top = bottom = y;
        }
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
    out.across = right - left;
    out.up = bottom - top;
    return out;
}

// What a window shows of itself and its axes, property by property, exactly
// (numbers at full precision): its units and position, the axes' units,
// position, limits, limit modes and aspect.
inline std::vector<std::string> window_view(rt::Handle figure, rt::Handle axes) {
    const auto shown = [](const rt::Value& v) {
        if (v.is_text()) return v.text();
        std::ostringstream out;
        out.precision(17);
        out << v.matrix();
        return out.str();
    };
    std::vector<std::string> view;
    for (const char* p : {"Units", "Position"})
        view.push_back(std::string("figure ") + p + ": " + shown(rt::get(figure, p)));
    for (const char* p : {"Units", "Position", "XLim", "YLim", "XLimMode", "YLimMode", "DataAspectRatioMode"})
        view.push_back(std::string("axes ") + p + ": " + shown(rt::get(axes, p)));
    return view;
}

// The ink lies inside the page with a white margin of about `margin` pixels
// on every side: nothing is cut at an edge, and no blank band is left.
inline void expect_whole_with_margin(const Page& p, int margin) {
    ASSERT_FALSE(p.blank()) << "a blank page";
    const int gaps[] = {p.left, p.top, p.width - 1 - p.right, p.height - 1 - p.bottom};
    const char* sides[] = {"left", "top", "right", "bottom"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(gaps[i], margin - 2) << sides[i] << " of a page of " << p.width << " x " << p.height;
        EXPECT_LE(gaps[i], margin + 2) << sides[i] << " of a page of " << p.width << " x " << p.height;
    }
}

}  // namespace picture_checks
