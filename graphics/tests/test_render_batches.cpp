// Large drawings take the fast paths: markers blended in batches by bands of
// rows on several threads, and axes children read while painting. Both must
// give the very pixels of the plain way.
#include <cairo.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/graphics.hpp"
#include "graphics/render/figure_scene.hpp"
#include "graphics/render/marker_painter.hpp"
#include "graphics/render/outputs.hpp"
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
