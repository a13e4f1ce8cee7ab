#pragma once
// Checks of exported pictures as a viewer sees them: where the ink (every
// pixel that is not white) lies on the page of a PNG or TIFF, the bounding
// box an EPS file declares and the texts its page shows; and what the window
// shows of itself, to compare before and after an export. Header only, for
// the tests of every library and program that exports.
#include <cairo.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/graphics.hpp"

namespace picture_checks {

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

inline Page png_page(const std::string& bytes) {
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
    Page p;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        p = ink_of(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s), [&](int x, int y) {
            std::uint32_t v;
            std::memcpy(&v, data + std::size_t(y) * stride + 4 * std::size_t(x), 4);
            // Premultiplied over white.
            const int a = int(v >> 24), white = 255 - a;
            return std::array<int, 3>{int((v >> 16) & 0xff) + white, int((v >> 8) & 0xff) + white,
                                      int(v & 0xff) + white};
        });
    }
    cairo_surface_destroy(s);
    return p;
}

inline Page tiff_page(const std::string& path) {
    Page p;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return p;
    std::uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    std::vector<std::uint32_t> raster(std::size_t(w) * h);
    if (TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) {
        p = ink_of(int(w), int(h), [&](int x, int y) {
            const std::uint32_t v = raster[std::size_t(y) * w + std::size_t(x)];
            return std::array<int, 3>{int(TIFFGetR(v)), int(TIFFGetG(v)), int(TIFFGetB(v))};
        });
    }
    TIFFClose(tif);
    return p;
}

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
