// Every picture of a view (an EPS file, a TIFF image, a PNG file, the
// clipboard's PNG and SVG, the window rendered at its own size and at
// others) drawn at the scales the view has: 40 points on a circle come out
// round from equal axes, however the picture's axes box is shaped, and fill
// the axes box from axes that are not equal. The window shows exactly what it
// showed before each picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "graphics/graphics.hpp"
#include "graphics/render/print.hpp"
#include "graphics/tests/export_file.hpp"
#include "graphics/tests/picture_checks.hpp"
#include "graphics/tests/test_support.hpp"
#include "runtime/scripted_frontend.hpp"

namespace fs = std::filesystem;

namespace {

using rt::Matrix;
using rt::Value;

// A view: the window's size, its axes box (pixels: left, bottom, width,
// height), equal or not, limits set by hand or from the data, and the layout
// an export draws it in (another axes box, the limits widened by 3 % on each
// side as the clipboard copy does). Headless, the window fits its limits to
// an axes box of 560 x 420; a real window fits them to the axes' own box.
struct View {
    const char* name;
    double width, height;
    rt::Rect box;
    bool equal;
    std::vector<double> limits = {};  // [xmin xmax ymin ymax] set by hand
    std::optional<rt::Rect> laid_out = std::nullopt;
    bool real_window = false;
};

const View kViews[] = {
    {"wide axes", 700, 400, {60, 40, 600, 300}, true},
    {"tall axes", 400, 650, {60, 40, 280, 560}, true},
    {"axes of the headless box's shape", 640, 500, {50, 50, 560, 420}, true},
    {"limits set by hand", 700, 400, {60, 40, 600, 300}, true, {1, 5, -4, 0}},
    {"laid out tall for the export", 700, 400, {60, 40, 600, 300}, true, {}, rt::Rect{20, 20, 300, 360}},
    {"laid out wide for the export", 400, 650, {60, 40, 280, 560}, true, {}, rt::Rect{20, 20, 360, 200}},
    {"a real window laid out tall", 700, 400, {60, 40, 600, 300}, true, {}, rt::Rect{20, 20, 300, 360}, true},
    {"a real window laid out wide", 400, 650, {60, 40, 280, 560}, true, {}, rt::Rect{20, 20, 360, 200}, true},
    {"wide axes, not equal", 700, 400, {60, 40, 600, 300}, false},
    {"tall axes, not equal", 400, 650, {60, 40, 280, 560}, false},
    {"laid out tall, not equal", 700, 400, {60, 40, 600, 300}, false, {}, rt::Rect{20, 20, 300, 360}},
};

// A picture of the window: how far apart its markers lie across and up (in
// its pixels, up to a marker's own size, which is the same both ways, or
// `exact`ly, from the places written in the file), and how its scale
// differs from the window's (render_png at another size).
struct Drawn {
    double across = 0, up = 0;
    double sx = 1, sy = 1;
    bool exact = false;
};

// Headless or a real window, for one view.
class WindowKind {
public:
    explicit WindowKind(bool real) : was_(rt::graphics().fixed_axes_box()) { rt::graphics().set_fixed_axes_box(!real); }
    ~WindowKind() { rt::graphics().set_fixed_axes_box(was_); }
    WindowKind(const WindowKind&) = delete;
    WindowKind& operator=(const WindowKind&) = delete;

private:
    bool was_;
};

class RenderEqualScales : public rt_test::ScriptedGraphics {
protected:
    // 40 red filled markers on the unit circle about (3, -2): the data span
    // [2 4 -3 -1], which "axis auto" keeps.
    rt::Handle draw(const View& v) {
        const rt::Handle fig = rt::figure({{"Position", Value(Matrix{{10, 10, v.width, v.height}})}});
        const rt::Handle ax = rt::gca();
        rt::set(ax, "Position", Matrix{{v.box.left, v.box.bottom, v.box.width, v.box.height}});
        Matrix x(1, 40), y(1, 40);
        for (int i = 0; i < 40; ++i) {
            const double t = 2 * std::numbers::pi * i / 40;
            x(0, i) = 3 + std::cos(t);
            y(0, i) = -2 + std::sin(t);
        }
        rt::plot(x, y, "ro", {{"MarkerFaceColor", Value(rt::rgb(1, 0, 0))}});
        if (!v.limits.empty()) rt::axis(ax, Matrix{{v.limits[0], v.limits[1], v.limits[2], v.limits[3]}});
        if (v.equal) rt::axis(ax, "equal");
        return fig;
    }

    const rt_test::TempFolder folder;
};

// A picture's red markers.
Drawn red_reach(const picture_checks::Pixels& p) {
    const picture_checks::Reach r = picture_checks::reach_of(p, picture_checks::red);
    return {double(r.across), double(r.up)};
}

}  // namespace

TEST_F(RenderEqualScales, EveryPictureHasTheViewsScalesAtItsOwnSize) {
    for (const View& v : kViews) {
        SCOPED_TRACE(v.name);
        rt::graphics().reset();
        const WindowKind window_kind(v.real_window);
        const rt::Handle fig = draw(v);
        const rt::Handle ax = rt::gca();
        const rt::ExportArrangement arrange = v.laid_out ? rt::ExportArrangement([&] {
            rt::set(ax, "Position",
                    Matrix{{v.laid_out->left, v.laid_out->bottom, v.laid_out->width, v.laid_out->height}});
            const Matrix l = rt::axis(ax);
            const double dx = 0.03 * (l(1) - l(0)), dy = 0.03 * (l(3) - l(2));
            rt::axis(ax, Matrix{{l(0) - dx, l(1) + dx, l(2) - dy, l(3) + dy}});
        })
                                                         : rt::ExportArrangement();
        const std::vector<std::string> view = picture_checks::window_view(fig, ax);
        const Matrix limits = rt::axis(ax);
        const fs::path file = folder.path() / "picture";

        struct Output {
            const char* name;
            bool laid_out;  // drawn in the export's layout (the exports), or as the window is
            std::function<Drawn()> draw;
        };
        const auto printed = [&](const char* device) {
            EXPECT_NO_THROW(rt_test::export_file(fig, device, file, arrange));
        };
        const auto rendered = [&](int width, int height) {
            rt::render_png(fig, file.string(), width, height);
            Drawn d = red_reach(picture_checks::png_pixels(rt_test::read_file(file)));
            d.sx = width / v.width;
            d.sy = height / v.height;
            return d;
        };
        const Output outputs[] = {
            {"EPS", true,
             [&] {
                 printed("-depsc");
                 return red_reach(picture_checks::eps_drawn(file));
             }},
            {"TIFF", true,
             [&] {
                 printed("-dtiff");
                 return red_reach(picture_checks::tiff_pixels(file.string()));
             }},
            {"PNG", true,
             [&] {
                 printed("-dpng");
                 return red_reach(picture_checks::png_pixels(rt_test::read_file(file)));
             }},
            {"clipboard PNG", true,
             [&] {
                 EXPECT_NO_THROW(rt::print_figure(fig, {"-noui", "-dmeta"}, arrange));
                 return red_reach(picture_checks::png_pixels(rt::scripted_frontend().clipboard_png()));
             }},
            {"clipboard SVG", true,
             [&] {
                 EXPECT_NO_THROW(rt::print_figure(fig, {"-noui", "-dmeta"}, arrange));
                 const picture_checks::Places p =
                     picture_checks::svg_marker_places(rt::scripted_frontend().clipboard_svg());
                 EXPECT_EQ(p.count, 40u);
                 return Drawn{p.across, p.up, 1, 1, true};
             }},
            {"the window rendered", false, [&] { return rendered(int(v.width), int(v.height)); }},
            {"the window rendered square", false, [&] { return rendered(500, 500); }},
            {"the window rendered wide", false, [&] { return rendered(1000, 300); }},
        };
        for (const Output& o : outputs) {
            SCOPED_TRACE(o.name);
            const Drawn d = o.draw();
            ASSERT_GT(d.across, 50) << "no circle found";
            const bool arranged = o.laid_out && v.laid_out;
            const rt::Rect& b = arranged ? *v.laid_out : v.box;
            // The window's ranges, as the picture shows them (in the
            // export's layout, widened by 3 % on each side).
            const double f = arranged ? 1.06 : 1;
            const double rx = (limits(1) - limits(0)) * f, ry = (limits(3) - limits(2)) * f;
            if (v.equal) {
                // Round: as wide as high, within a pixel or two of smoothing.
                EXPECT_NEAR(d.across, d.up, 2.5);
            } else {
                // The circle fills the axes box as the window's limits do,
                // whatever its shape.
                EXPECT_NEAR(d.across - d.up, 2 * b.width * d.sx / rx - 2 * b.height * d.sy / ry, 2.5);
            }
            if (d.exact) {
                // Both of the window's ranges are shown whole, and one of
                // them fills its side of the axes box: a data unit is as
                // long as the box allows.
                const double across = 2 * b.width / rx, up = 2 * b.height / ry;
                EXPECT_NEAR(d.across, v.equal ? std::min(across, up) : across, 0.02);
                EXPECT_NEAR(d.up, v.equal ? std::min(across, up) : up, 0.02);
            }
            EXPECT_EQ(picture_checks::window_view(fig, ax), view) << "the window after the picture";
            EXPECT_TRUE(rt::axis(ax) == limits) << "the window's limits after the picture";
        }
    }
}
