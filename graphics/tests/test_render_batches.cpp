// Large drawings take the fast paths: markers blended in batches by bands of
// rows on several threads, axes children read while painting, and the page
// fitted to a drawing from its furthest markers alone. Each must give what
// the plain way gives.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "graphics/graphics.hpp"
#include "graphics/render/figure_scene.hpp"
#include "graphics/render/marker_painter.hpp"
#include "graphics/render/outputs.hpp"
#include "graphics/render/painter.hpp"
#include "graphics/tests/test_support.hpp"

namespace rr = rt::render;

namespace {

// Markers of changing looks at random places (some off the image, some across
// its edges) painted into a white 301 x 257 image at the given scale; with
// one_by_one every marker is blended before the next is placed.
std::vector<unsigned char> painted(double scale, bool one_by_one) {
    const int w = 301, h = 257;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> at(-15, 315 / scale);
    std::uniform_int_distribution<int> kind(1, 13), size(2, 12), percent(0, 99);
    {
        rr::MarkerPainter markers(cr);
        rr::MarkerStyle style{rr::Marker::Circle, 4, rr::Rgb{0, 0, 0}, rr::Rgb{0, 0, 0}, 0.7};
        for (int i = 0; i < 20000; ++i) {
            if (percent(gen) < 2) {
                style.marker = rr::Marker(kind(gen));
                style.size_px = size(gen);
                style.edge = percent(gen) < 20 ? rr::Paint() : rr::Paint(rr::Rgb{percent(gen) / 99.0, 0.2, 0.5});
                style.face = percent(gen) < 50 ? rr::Paint() : rr::Paint(rr::Rgb{0.1, percent(gen) / 99.0, 0.3});
            }
            markers.set_style(style);
            markers.paint(at(gen), at(gen));
            if (one_by_one) markers.finish();
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> bytes(data, data + std::size_t(cairo_image_surface_get_stride(surface)) * h);
    cairo_surface_destroy(surface);
    return bytes;
}

}  // namespace

TEST(RenderBatches, MarkersBlendedInBandsGiveThePixelsOfOneByOne) {
    for (const double scale : {1.0, 2.0}) {
        const std::vector<unsigned char> batched = painted(scale, false);
        EXPECT_TRUE(batched == painted(scale, true)) << "scale " << scale;
    }
}

using RenderOnDemand = rt_test::FreshGraphics;

TEST_F(RenderOnDemand, ChildrenReadWhilePaintingGiveTheListedPicture) {
    rt::figure({{"Position", rt::Value(rt::Matrix{{0, 0, 400, 300}})}});
    rt::hold(true);
    for (int i = 0; i < 50; ++i) rt::plot(i % 7, i % 5, i % 2 ? "ro" : "k.", {{"MarkerSize", 6.0}});
    rt::plot(rt_test::row({0, 6}), rt_test::row({4, 0}), "b-");
    rt::text(3, 2, "label");
    rt::plot(2, 3, "gs");
    rr::SceneOptions listed{400, 300, true};
    rr::SceneOptions on_demand = listed;
    on_demand.children_on_demand = true;
    const rr::Scene plain = rr::figure_scene(rt::gcf(), listed);
    const rr::Scene lazy = rr::figure_scene(rt::gcf(), on_demand);
    ASSERT_EQ(plain.axes.size(), 1u);
    ASSERT_EQ(plain.axes[0].items.size(), 53u);
    EXPECT_TRUE(lazy.axes[0].items.empty());
    EXPECT_EQ(rr::render_image(lazy).pixels, rr::render_image(plain).pixels);
}

// The page an export fits to its drawing records only the furthest markers
// of each look: it is the page of the whole drawing recorded, marker by
// marker, for markers of a few looks and of more looks than are followed one
// by one, in axes with and without a frame, beside lines and texts.
TEST(RenderFit, ThePageOfTheFurthestMarkersIsThePageOfTheWholeDrawing) {
    const auto whole_page = [](rr::Scene s) {
        s.background.reset();
        cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
        cairo_t* cr = cairo_create(rec);
        rr::paint_scene(cr, s);
        cairo_destroy(cr);
        double x = 0, y = 0, w = 0, h = 0;
        cairo_recording_surface_ink_extents(rec, &x, &y, &w, &h);
        cairo_surface_destroy(rec);
        const double left = std::floor(x - 10), top = std::floor(y - 10);
        return std::vector<double>{left, top, std::ceil(x + w + 10) - left, std::ceil(y + h + 10) - top};
    };
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> at(-0.3, 2.3), size(1, 30);
    std::uniform_int_distribution<int> kind(1, 13), percent(0, 99);
    for (const int looks : {5, 400}) {
        for (const bool framed : {true, false}) {
            SCOPED_TRACE(::testing::Message() << looks << " looks, framed " << framed);
            rr::Scene scene = rt_test::canvas_scene(300, 200);
            rr::AxesItem& a = scene.axes[0];
            a.box = {40, 30, 200, 140};
            a.visible = framed;
            a.xticks = {0, 1, 2};
            a.yticks = {0, 1, 2};
            std::vector<std::vector<double>> xs, ys;
            for (int i = 0; i < 2000; ++i) {
                xs.push_back({at(gen)});
                ys.push_back({at(gen)});
            }
            std::vector<double> sizes;
            for (int i = 0; i < looks; ++i) sizes.push_back(size(gen));
            for (std::size_t i = 0; i < xs.size(); ++i) {
                const rr::Paint face = percent(gen) < 50 ? rr::Paint() : rr::Paint(rr::Rgb{0.2, 0.4, 0.6});
                a.items.push_back(rt_test::marker_at(xs[i].data(), ys[i].data(), rr::Marker(kind(gen)), {0, 0, 0}, face,
                                                     sizes[i % sizes.size()]));
            }
            const double line_x[] = {-1, 3}, line_y[] = {1, 1.5};
            rr::LineItem line;
            line.x = line_x;
            line.y = line_y;
            line.width = 4;
            a.items.push_back(line);
            const std::string label[] = {"a label that runs past the frame"};
            rr::TextItem text;
            text.x = 1.8;
            text.y = 0.2;
            text.lines = label;
            a.items.push_back(text);
            rr::Scene fitted = scene;
            rr::fit_to_drawing(fitted, 10);
            EXPECT_EQ((std::vector<double>{fitted.left, fitted.top, double(fitted.width), double(fitted.height)}),
                      whole_page(scene));
        }
    }
}
