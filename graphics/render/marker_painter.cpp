/*
 * Paints markers as Cairo paths or, on suitable image targets, by blending pre-drawn stamps
 * straight into the pixels. set_style picks or builds the stamps for a style. paint snaps each
 * point to a quarter-pixel phase, draws that phase's stamp on first use and queues it.
 * blend_placed empties the queue, in row bands on several threads when the queue is long. The
 * first paint after finish flushes the surface and takes its pixels, and finish blends the rest
 * and marks the surface dirty, so Cairo drawing and direct blending never interleave.
 */
#include "graphics/render/marker_painter.hpp"

#include <algorithm>
#include <cmath>

#include "graphics/render/painter.hpp"
#include "runtime/parallel.hpp"

namespace rt::render {

namespace {

// Markers blended at once: enough to keep the threads busy, few enough to
// stay in the cache.
constexpr std::size_t kBatch = 1 << 16;

}  // namespace

// A point is a dot filled with its edge colour, or with its face when it has no edge, and is never
// stroked; other markers fill their face only when the marker is closed.
MarkerInk marker_ink(const MarkerStyle& st) {
    if (st.marker == Marker::Point) {
        const Paint& dot = st.edge ? st.edge : st.face;
        return {dot ? &*dot : nullptr, nullptr};
    }
    return {st.face && marker_is_closed(st.marker) ? &*st.face : nullptr, st.edge ? &*st.edge : nullptr};
}

// Both paints keep the path so one outline serves fill and stroke; the dash is cleared in case a
// line's pattern is still set on the context.
void paint_marker(cairo_t* cr, const MarkerStyle& st, double cx, double cy) {
    if (st.marker == Marker::None) return;
    cairo_new_path(cr);
    add_marker_path(cr, st.marker, cx, cy, st.size_px);
    const MarkerInk ink = marker_ink(st);
    if (ink.fill) {
        cairo_set_source_rgb(cr, ink.fill->r, ink.fill->g, ink.fill->b);
        cairo_fill_preserve(cr);
    }
    if (ink.edge) {
        cairo_set_source_rgb(cr, ink.edge->r, ink.edge->g, ink.edge->b);
        cairo_set_line_width(cr, st.line_px);
        cairo_set_dash(cr, nullptr, 0, 0);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
}

// Direct mode needs a 32-bit image and one positive scale for both axes with no rotation or shear,
// so a point maps to a pixel by x * scale + dx alone; with scale 2 and x0 10, user x 5 lands on
// pixel 20.
MarkerPainter::MarkerPainter(cairo_t* cr) : cr_(cr) {
    cairo_surface_t* t = cairo_get_target(cr);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (cairo_surface_get_type(t) == CAIRO_SURFACE_TYPE_IMAGE &&
        cairo_image_surface_get_format(t) == CAIRO_FORMAT_ARGB32 && m.xx == m.yy && m.xx > 0 && m.xy == 0 &&
        m.yx == 0) {
        double ox = 0, oy = 0;
        cairo_surface_get_device_offset(t, &ox, &oy);
        direct_ = true;
        target_ = t;
        width_ = cairo_image_surface_get_width(t);
        height_ = cairo_image_surface_get_height(t);
        stride_ = cairo_image_surface_get_stride(t);
        scale_ = m.xx;
        dx_ = m.x0 + ox;
        dy_ = m.y0 + oy;
    }
}

void MarkerPainter::set_style(const MarkerStyle& style) {
    if (direct_ && !cache_.empty() && style == style_) return;
    style_ = style;
    if (!direct_) return;
    for (std::size_t i = 0; i < cache_.size(); ++i) {
        if (cache_[i].key == style) {
            current_ = i;
            return;
        }
    }
    Stamps s;
    s.key = style;
    // Stamps are drawn in device pixels.
    s.style = style;
    s.style.size_px *= scale_;
    s.style.line_px *= scale_;
    const double extent = std::max(s.style.size_px, 2.0) + s.style.line_px + 4;
    s.half = int(std::ceil(extent / 2));
    s.size = 2 * s.half + 2;
    cache_.push_back(std::move(s));
    current_ = cache_.size() - 1;
}

const MarkerPainter::Stamp& MarkerPainter::stamp(Stamps& s, int qx, int qy) {
    Stamp& st = s.phase[std::size_t(qy * 4 + qx)];
    if (!st.pixels.empty()) return st;
    std::vector<std::uint32_t>& px = st.pixels;
    px.assign(std::size_t(s.size) * s.size, 0);
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    {
        const SurfacePtr surf(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(px.data()),
                                                                  CAIRO_FORMAT_ARGB32, s.size, s.size, s.size * 4));
        const ContextPtr c(cairo_create(surf.get()));
        paint_marker(c.get(), s.style, s.half + qx / 4.0, s.half + qy / 4.0);
        cairo_surface_flush(surf.get());
        status = cairo_status(c.get());
    }
    // A stamp Cairo could not draw (memory ran out) would leave markers out
    // of the picture without a word.
    if (status != CAIRO_STATUS_SUCCESS) {
        // Emptied pixels mark the stamp as undrawn, so a later call retries instead of reusing a
        // blank one.
        px.clear();
        check_cairo(status);
    }
    st.size = s.size;
    st.ink.assign(std::size_t(s.size), {0, 0});
    // a is the first column with nonzero alpha and b is one past the last; a row with no ink ends
    // with a == b == size, an empty span.
    for (int j = 0; j < s.size; ++j) {
        const std::uint32_t* row = px.data() + std::size_t(j) * s.size;
        int a = 0, b = s.size;
        while (a < b && (row[a] >> 24) == 0) ++a;
        while (b > a && (row[b - 1] >> 24) == 0) --b;
        st.ink[std::size_t(j)] = {std::int16_t(a), std::int16_t(b)};
    }
    return st;
}

void MarkerPainter::blend(const Placed& p, int top, int bottom) {
    const Stamp& st = *p.stamp;
    const int size = st.size, x0 = p.x0, y0 = p.y0;
    const int xa = std::max(0, -x0), ya = std::max(top - y0, 0);
    const int xb = std::min(size, width_ - x0), yb = std::min(size, bottom - y0);
    for (int j = ya; j < yb; ++j) {
        auto* row = reinterpret_cast<std::uint32_t*>(data_ + std::size_t(y0 + j) * stride_) + x0;
        const std::uint32_t* src = st.pixels.data() + std::size_t(j) * size;
        const int ia = std::max<int>(xa, st.ink[std::size_t(j)].first);
        const int ib = std::min<int>(xb, st.ink[std::size_t(j)].second);
        for (int i = ia; i < ib; ++i) {
            const std::uint32_t s = src[i];
            const std::uint32_t a = s >> 24;
            if (a == 0) continue;
            if (a == 255) {
                row[i] = s;
                continue;
            }
            // Premultiplied "over": dst = src + dst * (1 - alpha), each
            // channel rounded and held at 255.
            const std::uint32_t d = row[i], k = 255 - a;
            const auto channel = [s, d, k](int sh) {
                // Alpha 128, source 100 over destination 200: k is 127, (200 * 127 + 127) / 255 =
                // 100, and the result is 200.
                const std::uint32_t c = ((s >> sh) & 0xff) + (((d >> sh) & 0xff) * k + 127) / 255;
                return std::min<std::uint32_t>(c, 255) << sh;
            };
            row[i] = channel(0) | channel(8) | channel(16) | channel(24);
        }
    }
}

void MarkerPainter::blend_placed() {
    // Below this, threads cost more than they save.
    constexpr std::size_t kParallel = 4096;
    // Each band of rows takes every marker that reaches it, in order, so a
    // pixel sees the same blends in the same order on any number of threads.
    constexpr int kBand = 32;
    bool done = false;
    if (placed_.size() >= kParallel) {
        // A height of 1000 gives 32 bands; bands share no row, so no two threads write the same
        // pixel.
        const int bands = (height_ + kBand - 1) / kBand;
        try {
            rt::parallel_for(bands, 1, [this](rt::Index b0, rt::Index b1) {
                const int top = int(b0) * kBand, bottom = std::min(height_, int(b1) * kBand);
                for (const Placed& p : placed_)
                    if (p.y0 < bottom && p.y0 + p.stamp->size > top) blend(p, top, bottom);
            });
            done = true;
        } catch (...) {
            // Blending never throws: the threads could not be set up and no
            // band was painted. This also runs from the destructor.
        }
    }
    if (!done)
        for (const Placed& p : placed_) blend(p, 0, height_);
    placed_.clear();
}

void MarkerPainter::paint(double cx, double cy) {
    if (style_.marker == Marker::None) return;
    if (!direct_) {
        paint_marker(cr_, style_, cx, cy);
        return;
    }
    if (!dirty_) {
        cairo_surface_flush(target_);
        data_ = cairo_image_surface_get_data(target_);
        dirty_ = true;
    }
    const double x = cx * scale_ + dx_, y = cy * scale_ + dy_;
    // Drops NaN and points a million pixels off, which keeps the int conversions below in range.
    if (!(std::fabs(x) < 1e6 && std::fabs(y) < 1e6)) return;
    // Quarter-pixel phases keep a marker within 1/8 pixel of its point.
    const double fx = std::floor(x * 4 + 0.5), fy = std::floor(y * 4 + 0.5);
    const int ix = int(std::floor(fx / 4)), iy = int(std::floor(fy / 4));
    // x 10.3 gives fx 41, ix 10 and qx 1, so the marker centres at 10.25; x -0.3 gives fx -1, ix
    // -1 and qx 3, so it centres at -0.25.
    const int qx = int(fx - 4.0 * ix), qy = int(fy - 4.0 * iy);
    Stamps& s = cache_[current_];
    const int x0 = ix - s.half, y0 = iy - s.half;
    // A marker wholly off the image paints nothing.
    if (x0 >= width_ || y0 >= height_ || x0 + s.size <= 0 || y0 + s.size <= 0) return;
    // Queued pointers stay valid because the deque never moves its Stamps and none is removed; a
    // full batch is blended at once to bound the queue.
    placed_.push_back({&stamp(s, qx, qy), x0, y0});
    if (placed_.size() == kBatch) blend_placed();
}

void MarkerPainter::finish() {
    if (dirty_) {
        blend_placed();
        // Tells Cairo the pixels changed behind its back; clearing dirty_ makes the next paint
        // flush the surface and fetch its pixels again.
        cairo_surface_mark_dirty(target_);
        dirty_ = false;
    }
}

}  // namespace rt::render
