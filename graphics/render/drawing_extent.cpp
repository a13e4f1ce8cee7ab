// The page an export draws on: what the scene's ink covers, with a margin.
// Cairo measures the ink of a recording of the scene; markers, of which a
// view may hold millions, are not all recorded: of every marker look only the
// few that lie furthest out each way are, which reach as far as all of them.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/render/axes_transform.hpp"
#include "graphics/render/marker_painter.hpp"
#include "graphics/render/outputs.hpp"
#include "graphics/render/painter.hpp"

namespace rt::render {

namespace {

// The markers of a pass reduced, for every look that inks alike (shape,
// size, edge width, which of edge and face are painted), to the ones
// furthest left, right, up and down: a marker's ink is its look's ink moved
// to its point, so these reach as far as all of them do.
class FurthestMarkers final : public MarkerSink {
public:
    // Past this many looks, markers are recorded one by one.
    static constexpr std::size_t kMostLooks = 256;

    explicit FurthestMarkers(cairo_t* recording) : cr_(recording) {}

    void set_style(const MarkerStyle& style) override {
        const Look look{style.marker, style.size_px, style.line_px, bool(style.edge), bool(style.face)};
        if (current_ < looks_.size() && looks_[current_].look == look) return;
        style_ = style;
        const auto at = std::find_if(looks_.begin(), looks_.end(), [&](const Furthest& f) { return f.look == look; });
        if (at != looks_.end()) {
            current_ = std::size_t(at - looks_.begin());
        } else if (looks_.size() < kMostLooks) {
            looks_.push_back({look, style});
            current_ = looks_.size() - 1;
        } else {
            current_ = kMostLooks;
        }
    }

    void paint(double cx, double cy) override {
        if (current_ >= looks_.size()) {
            paint_marker(cr_, style_, cx, cy);
            return;
        }
        Furthest& f = looks_[current_];
        const Point p{cx, cy};
        if (!f.any) {
            f.left = f.right = f.top = f.bottom = p;
            f.any = true;
            return;
        }
        if (cx < f.left.x) f.left = p;
        if (cx > f.right.x) f.right = p;
        if (cy < f.top.y) f.top = p;
        if (cy > f.bottom.y) f.bottom = p;
    }

    void finish() override {}

    // Records the furthest markers of every look.
    void record() const {
        for (const Furthest& f : looks_) {
            if (!f.any) continue;
            for (const Point& p : {f.left, f.right, f.top, f.bottom}) paint_marker(cr_, f.style, p.x, p.y);
        }
    }

private:
    struct Look {
        Marker marker;
        double size_px, line_px;
        bool edge, face;
        bool operator==(const Look&) const = default;
    };
    struct Furthest {
        Look look;
        MarkerStyle style;  // the first of the look's styles
        Point left{}, right{}, top{}, bottom{};
        bool any = false;
    };
    cairo_t* cr_;
    std::vector<Furthest> looks_;
    std::size_t current_ = kMostLooks;
    MarkerStyle style_;
};

}  // namespace

std::int64_t fit_to_drawing(Scene& scene, double margin, DrawingSteps* counted) {
    // Recorded without the page's background, whose ink is then exactly
    // what the picture holds.
    const Paint background = scene.background;
    const double left = scene.left, top = scene.top;
    scene.background.reset();
    scene.left = scene.top = 0;
    DrawingSteps own;
    DrawingSteps& steps = counted ? *counted : own;
    const std::int64_t before = steps.done();
    double x = 0, y = 0, w = 0, h = 0;
    {
        SurfacePtr s(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
        {
            ContextPtr cr(cairo_create(s.get()));
            FurthestMarkers furthest(cr.get());
            PaintPass pass;
            pass.markers = &furthest;
            pass.framed_lines_left_out = true;
            pass.steps = &steps;
            paint_scene(cr.get(), scene, pass);
            furthest.record();
            check_cairo(cairo_status(cr.get()));
        }
        cairo_recording_surface_ink_extents(s.get(), &x, &y, &w, &h);
        check_cairo(cairo_surface_status(s.get()));
    }
    scene.background = background;
    if (!(w > 0) || !(h > 0) || !std::isfinite(x + y + w + h)) {
        scene.left = left;
        scene.top = top;
        return steps.done() - before;
    }
    scene.left = std::floor(x - margin);
    scene.top = std::floor(y - margin);
    scene.width = clamp_canvas(std::ceil(x + w + margin) - scene.left);
    scene.height = clamp_canvas(std::ceil(y + h + margin) - scene.top);
    return steps.done() - before;
}

}  // namespace rt::render
