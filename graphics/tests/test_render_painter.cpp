// The painter: where ink lands for markers, lines, patches and texts, in
// which order, and what the axes transform maps where.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "graphics/render/axes_transform.hpp"
#include "graphics/render/outputs.hpp"
#include "graphics/render/painter.hpp"
#include "graphics/tests/test_support.hpp"

namespace rr = rt::render;

namespace {

struct Rgb8 {
    int r, g, b;
};

Rgb8 pixel(const rr::Image& img, double x, double y) {
    const std::uint32_t p = img.at(int(std::floor(x)), int(std::floor(y)));
    return {int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)};
}

bool inked(const rr::Image& img, double x, double y) {
    const Rgb8 c = pixel(img, x, y);
    return c.r + c.g + c.b < 600;
}

// Any ink at all, for hairlines that cover a pixel only in part.
bool touched(const rr::Image& img, double x, double y) {
    const Rgb8 c = pixel(img, x, y);
    return c.r + c.g + c.b < 3 * 255 - 30;
}

using rt_test::marker_at;

// 200 x 200: data (1, 1) is the canvas centre (100, 100), one data unit 100 pixels.
rr::Scene blank_scene() { return rt_test::canvas_scene(200, 200); }

const double kOne[] = {1.0};

}  // namespace

// Each marker kind, 24 pt (32 px, r = 16 px) with its face in its edge colour,
// at the canvas centre: ink where its shape is, none where it is not.
// Offsets are in units of r, y downwards.
TEST(RenderPainter, EveryMarkerPutsInkWhereItsShapeIs) {
    struct Case {
        rr::Marker marker;
        std::vector<std::pair<double, double>> ink, clear;
    };
    const std::vector<Case> cases = {
        {rr::Marker::Point, {{0, 0}}, {{0.6, 0}, {0, 0.6}}},
        {rr::Marker::Circle, {{0, 0}, {0.9, 0}, {0, -0.9}}, {{0.9, 0.9}, {-0.9, -0.9}}},
        {rr::Marker::Cross, {{0.35, 0.35}, {-0.35, 0.35}, {0.35, -0.35}}, {{0.5, 0}, {0, 0.5}}},
        {rr::Marker::Plus, {{0.5, 0}, {0, -0.5}, {-0.5, 0}}, {{0.35, 0.35}, {-0.35, -0.35}}},
        {rr::Marker::Star, {{0.5, 0}, {0.35, 0.35}, {0, 0.5}}, {{0.6, 0.25}, {-0.25, 0.6}}},
        {rr::Marker::Square, {{0, 0}, {0.7, 0.7}, {-0.7, -0.7}}, {{0.95, 0}, {0, 0.95}}},
        {rr::Marker::Diamond, {{0, 0}, {0, 0.9}, {0.9, 0}}, {{0.7, 0.7}, {-0.7, -0.7}}},
        {rr::Marker::TriDown, {{0, 0}, {0, 0.8}}, {{0, -0.8}}},
        {rr::Marker::TriUp, {{0, 0}, {0, -0.8}}, {{0, 0.8}}},
        {rr::Marker::TriLeft, {{0, 0}, {-0.8, 0}}, {{0.8, 0}}},
        {rr::Marker::TriRight, {{0, 0}, {0.8, 0}}, {{-0.8, 0}}},
        {rr::Marker::Pentagram, {{0, 0}, {0, -0.85}}, {{0, 0.85}}},
        {rr::Marker::Hexagram, {{0, 0}, {0, -0.85}, {0, 0.85}}, {{0.85, 0}, {-0.85, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(".ox+*sdv^<>ph"[int(c.marker) - 1]);
        rr::Scene s = blank_scene();
        s.axes[0].items.push_back(marker_at(kOne, kOne, c.marker, {1, 0, 0}, rr::Rgb{1, 0, 0}, 24));
        const rr::Image img = rr::render_image(s);
        const double r = 24 * rr::kPixelsPerPoint / 2;
        for (auto [dx, dy] : c.ink)
            EXPECT_TRUE(inked(img, 100 + dx * r, 100 + dy * r)) << "expected ink at " << dx << "," << dy;
        for (auto [dx, dy] : c.clear)
            EXPECT_FALSE(inked(img, 100 + dx * r, 100 + dy * r)) << "expected none at " << dx << "," << dy;
    }
}

TEST(RenderPainter, MarkerFaceNoneLeavesTheInsideEmptyAndAFaceFillsIt) {
    for (bool filled : {false, true}) {
        rr::Scene s = blank_scene();
        rr::Paint face = filled ? rr::Paint(rr::Rgb{0, 1, 0}) : std::nullopt;
        s.axes[0].items.push_back(marker_at(kOne, kOne, rr::Marker::Square, {0, 0, 0}, face, 24));
        const rr::Image img = rr::render_image(s);
        const Rgb8 centre = pixel(img, 100, 100);
        if (filled) {
            EXPECT_EQ(centre.g, 255);
            EXPECT_EQ(centre.r, 0);
        } else {
            EXPECT_EQ(centre.r + centre.g + centre.b, 3 * 255);
        }
        // The edge is drawn in both cases (half-side 0.8 r).
        EXPECT_TRUE(inked(img, 100 + 0.8 * 16, 100));
    }
}

// Later objects cover earlier ones, also when markers of different styles
// alternate and faces differ from edges.
TEST(RenderPainter, ObjectsPaintInOrderLaterOnTop) {
    const double x1[] = {1.0}, x2[] = {1.05};
    rr::Scene s = blank_scene();
    auto& items = s.axes[0].items;
    items.push_back(marker_at(x1, kOne, rr::Marker::Circle, {0, 0, 0}, rr::Rgb{1, 0, 0}, 24));
    items.push_back(marker_at(x2, kOne, rr::Marker::Circle, {0, 0, 0}, rr::Rgb{0, 0, 1}, 24));
    const std::vector<double> lx{0, 2}, ly{1.0, 1.0};
    rr::LineItem line;
    line.x = lx;
    line.y = ly;
    line.color = {0, 1, 0};
    line.width = 3;
    items.push_back(line);
    const rr::Image img = rr::render_image(s);
    // Above the line: the second (blue) circle covers the first (red) one.
    const Rgb8 over = pixel(img, 103, 94);
    EXPECT_GT(over.b, 200);
    EXPECT_LT(over.r, 50);
    // On the line: green over both.
    const Rgb8 on = pixel(img, 103, 100);
    EXPECT_GT(on.g, 200);
    EXPECT_LT(on.b, 50);
}

TEST(RenderPainter, LinesBreakAtNaNAndStayInsideTheAxesBox) {
    rr::Scene s = blank_scene();
    s.axes[0].box = {50, 50, 100, 100};  // limits [0 2 0 2]: 50 px per unit
    const double nan = std::nan("");
    // From far outside on the left to x = 0.8, a gap, then 1.2 .. 1.6.
    const std::vector<double> x{-5, 0.8, nan, 1.2, 1.6}, y{1, 1, nan, 1, 1};
    rr::LineItem l;
    l.x = x;
    l.y = y;
    l.color = {0, 0, 0};
    l.width = 2;
    s.axes[0].items.push_back(l);
    const rr::Image img = rr::render_image(s);
    EXPECT_TRUE(inked(img, 60, 100));    // inside the box, first piece
    EXPECT_FALSE(inked(img, 30, 100));   // left of the box: clipped
    EXPECT_FALSE(inked(img, 100, 100));  // x = 1.0 lies in the gap
    EXPECT_TRUE(inked(img, 120, 100));   // second piece
    EXPECT_FALSE(inked(img, 140, 100));  // past its end at 1.6
}

TEST(RenderPainter, MarkersOutsideTheBoxAreNotDrawn) {
    rr::Scene s = blank_scene();
    s.axes[0].box = {50, 50, 100, 100};
    const double out[] = {-0.2}, in[] = {0.2};
    s.axes[0].items.push_back(marker_at(out, kOne, rr::Marker::Square, {0, 0, 0}, rr::Rgb{0, 0, 0}, 12));
    s.axes[0].items.push_back(marker_at(in, kOne, rr::Marker::Square, {0, 0, 0}, rr::Rgb{0, 0, 0}, 12));
    const rr::Image img = rr::render_image(s);
    EXPECT_FALSE(inked(img, 40, 100));
    EXPECT_TRUE(inked(img, 60, 100));
}

// Markers centred on the frame line of a visible box are whole and lie over
// it: their colour on both sides of the line and on the line itself. A line
// along the same edge stops at the box.
TEST(RenderPainter, MarkerAtTheLimitIsWholeOverTheFrame) {
    rr::Scene s = blank_scene();
    rr::AxesItem& a = s.axes[0];
    a.visible = true;
    a.box = {50, 50, 100, 100};  // limits [0 2 0 2]: the left frame line at x = 50
    a.xticks = {0, 1, 2};
    a.yticks = {0, 1, 2};
    const double left[] = {0.0}, bottom[] = {0.0}, mid[] = {1.0};
    a.items.push_back(marker_at(left, mid, rr::Marker::Square, {1, 0, 0}, rr::Rgb{1, 0, 0}, 12));
    a.items.push_back(marker_at(mid, bottom, rr::Marker::Circle, {1, 0, 0}, rr::Rgb{1, 0, 0}, 12));
    const std::vector<double> lx{-1, 3}, ly{0.5, 0.5};
    rr::LineItem l;
    l.x = lx;
    l.y = ly;
    l.color = {0, 0, 1};
    l.width = 2;
    a.items.push_back(l);
    const rr::Image img = rr::render_image(s);
    auto red = [&](double x, double y) {
        const Rgb8 c = pixel(img, x, y);
        return c.r > 200 && c.g < 60 && c.b < 60;
    };
    // 12 pt is 16 px: the square's half side is 6.4 px about (50, 100).
    for (const double x : {45.0, 50.0, 54.0}) EXPECT_TRUE(red(x, 100)) << x;
    for (const double y : {145.0, 150.0, 154.0}) EXPECT_TRUE(red(100, y)) << y;
    EXPECT_FALSE(red(40, 100));
    // The frame runs on where no marker covers it.
    EXPECT_TRUE(touched(img, 50, 80));
    // The line is clipped at the frame; inside it runs to the edge.
    EXPECT_FALSE(inked(img, 45, 125));
    EXPECT_TRUE(inked(img, 52, 125));
    EXPECT_FALSE(inked(img, 155, 125));
}

TEST(RenderPainter, PatchFacesFillAndNaNVerticesAreSkipped) {
    rr::Scene s = blank_scene();
    const double nan = std::nan("");
    // Two faces of one patch; the second lists a NaN vertex between its corners.
    const std::vector<double> x1{0.1, 0.9, 0.9, 0.1}, y1{0.1, 0.1, 0.9, 0.9};
    const std::vector<double> x2{1.1, 1.9, nan, 1.9, 1.1}, y2{1.1, 1.1, nan, 1.9, 1.9};
    rr::PatchItem p;
    p.faces = {{x1, y1}, {x2, y2}};
    p.face = rr::Rgb{0, 0, 1};
    s.axes[0].items.push_back(p);
    const rr::Image img = rr::render_image(s);
    EXPECT_GT(pixel(img, 50, 150).b, 200);  // data (0.5, 0.5)
    EXPECT_LT(pixel(img, 50, 150).r, 50);
    EXPECT_GT(pixel(img, 150, 50).b, 200);  // data (1.5, 1.5)
    EXPECT_LT(pixel(img, 150, 50).r, 50);
    EXPECT_FALSE(inked(img, 150, 150));  // data (1.5, 0.5): between faces
}

// Text anchored at its point: left-middle by default, or as aligned.
TEST(RenderPainter, TextIsAnchoredAsAligned) {
    struct Case {
        rr::HAlign h;
        rr::VAlign v;
        bool ink_right_of_point, ink_left_of_point, ink_above, ink_below;
    };
    const std::vector<Case> cases = {
        {rr::HAlign::Left, rr::VAlign::Middle, true, false, true, true},
        {rr::HAlign::Right, rr::VAlign::Middle, false, true, true, true},
        {rr::HAlign::Center, rr::VAlign::Bottom, true, true, true, false},
        {rr::HAlign::Center, rr::VAlign::Top, true, true, false, true},
    };
    const std::vector<std::string> lines{"MMMMMM"};
    for (const Case& c : cases) {
        rr::Scene s = blank_scene();
        rr::TextItem t;
        t.x = 1;
        t.y = 1;
        t.lines = lines;
        t.font_size = 20;
        t.halign = c.h;
        t.valign = c.v;
        s.axes[0].items.push_back(t);
        const rr::Image img = rr::render_image(s);
        auto any_ink = [&](int x0, int x1, int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    if (inked(img, x, y)) return true;
            return false;
        };
        SCOPED_TRACE(int(c.h) * 10 + int(c.v));
        EXPECT_EQ(any_ink(104, 200, 80, 120), c.ink_right_of_point);
        EXPECT_EQ(any_ink(0, 96, 80, 120), c.ink_left_of_point);
        EXPECT_EQ(any_ink(60, 140, 0, 97), c.ink_above);
        EXPECT_EQ(any_ink(60, 140, 103, 200), c.ink_below);
    }
}

TEST(RenderPainter, VisibleAxesDrawFrameTicksAndBackground) {
    rr::Scene s = blank_scene();
    s.background = rr::Rgb{0.5, 0.5, 0.5};
    rr::AxesItem& a = s.axes[0];
    a.visible = true;
    a.box = {40, 20, 140, 140};
    a.xticks = {0, 1, 2};
    a.yticks = {0, 1, 2};
    const rr::Image img = rr::render_image(s);
    EXPECT_EQ(pixel(img, 5, 5).r, 128);      // figure colour outside the box
    EXPECT_EQ(pixel(img, 100, 100).r, 255);  // axes background
    EXPECT_TRUE(touched(img, 40, 100));      // left edge of the frame
    EXPECT_TRUE(touched(img, 179.5, 100));   // right edge: the box is on
    EXPECT_TRUE(touched(img, 110, 159.5));   // bottom edge
    EXPECT_TRUE(touched(img, 110, 158.5));   // tick at x = 1 pointing inwards
    EXPECT_FALSE(touched(img, 100, 158.5));
    EXPECT_TRUE(touched(img, 110, 20.5));  // and its mirror at the top
}

// A high-density screen: the canvas painted at twice the pixels, markers,
// lines and the marker stamps included, lands where the plain picture does.
TEST(RenderPainter, ScaledPaintingMatchesThePlainPictureAtTwiceThePixels) {
    rr::Scene s = blank_scene();
    s.axes[0].items.push_back(marker_at(kOne, kOne, rr::Marker::Circle, {0, 0, 1}, rr::Rgb{0, 0, 1}, 24));
    const std::vector<double> x{0.2, 1.8}, y{0.2, 0.2};
    rr::LineItem seg;
    seg.x = x;
    seg.y = y;
    seg.width = 2;
    s.axes[0].items.push_back(seg);
    const rr::Image plain = rr::render_image(s);
    rr::Image twice;
    twice.width = 400;
    twice.height = 400;
    twice.pixels.assign(400 * 400, 0);
    rr::render_into(s, reinterpret_cast<unsigned char*>(twice.pixels.data()), 400, 400, 1600, 2);
    const double r = 16;
    const std::pair<double, double> spots[] = {
        {100, 100}, {100 + 0.9 * r, 100}, {100 + 0.9 * r, 100 + 0.9 * r}, {100, 100 - 1.3 * r}, {50, 180}, {50, 185},
        {195, 180}};
    for (auto [px, py] : spots) {
        SCOPED_TRACE(std::to_string(px) + "," + std::to_string(py));
        EXPECT_EQ(inked(twice, 2 * px, 2 * py), inked(plain, px, py));
    }
    EXPECT_TRUE(inked(twice, 200, 200));
    EXPECT_TRUE(inked(twice, 100, 360));  // the segment at y = 0.2
}

// Sizes that came from outside unchecked (NaN, negative, huge) still paint,
// with defaults or bounded sizes, and never fail the whole picture.
TEST(RenderPainter, UnusableSizesFallBackInsteadOfFailing) {
    const double nan = std::nan("");
    const std::vector<std::string> lines{"text"};
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {nan, -3.0, 0.0, 1e12, inf}) {
        SCOPED_TRACE(bad);
        rr::Scene s = blank_scene();
        rr::LineItem l = marker_at(kOne, kOne, rr::Marker::Circle, {1, 0, 0}, rr::Rgb{1, 0, 0}, bad);
        l.width = bad;
        s.axes[0].items.push_back(l);
        const std::vector<double> x{0.2, 1.8}, y{0.2, 0.2};
        rr::LineItem seg;
        seg.x = x;
        seg.y = y;
        seg.width = bad;
        s.axes[0].items.push_back(seg);
        rr::TextItem t;
        t.x = 0.1;
        t.y = 1.8;
        t.lines = lines;
        t.font_size = bad;
        s.axes[0].items.push_back(t);
        rr::Image img;
        ASSERT_NO_THROW(img = rr::render_image(s));
        EXPECT_TRUE(inked(img, 100, 100));    // the marker
        EXPECT_TRUE(touched(img, 100, 180));  // the segment at y = 0.2
    }
}

TEST(RenderPainter, TickLabelsAreShortAndNeverNegativeZero) {
    struct Case {
        double value, step;
        const char* text;
    };
    const Case cases[] = {
        {0.30000000000000004, 0.1, "0.3"},
        {-1e-17, 0.5, "0"},
        {2.5, 0.5, "2.5"},
        {1000, 200, "1000"},
        {0.05, 0.05, "0.05"},
        {-0.6, 0.2, "-0.6"},
        {12.25, 0.25, "12.25"},
        {-0.0, 1, "0"},
        {1e6, 2e5, "1000000"},
        {1.5e-5, 5e-6, "1.5e-05"},
    };
    for (const Case& c : cases) EXPECT_EQ(rr::tick_label(c.value, c.step), c.text) << c.value;
}

TEST(RenderAxesTransform, MapsLimitsToBoxCornersAndBack) {
    const rr::AxesTransform t({10, 20, 400, 300}, {-1, 3, 0, 6});
    const rr::Point bl = t.to_pixel(-1, 0), tr = t.to_pixel(3, 6);
    EXPECT_DOUBLE_EQ(bl.x, 10);
    EXPECT_DOUBLE_EQ(bl.y, 320);
    EXPECT_DOUBLE_EQ(tr.x, 410);
    EXPECT_DOUBLE_EQ(tr.y, 20);
    const rr::Point d = t.to_data(t.to_pixel(0.25, 4.5).x, t.to_pixel(0.25, 4.5).y);
    EXPECT_NEAR(d.x, 0.25, 1e-12);
    EXPECT_NEAR(d.y, 4.5, 1e-12);
}

TEST(RenderAxesTransform, HeadlessBoxIs560By420) {
    const rr::AxesTransform t = rr::headless_transform({0, 1, 0, 1});
    const rr::Point p = t.to_data(560, 0);
    EXPECT_DOUBLE_EQ(p.x, 1);
    EXPECT_DOUBLE_EQ(p.y, 1);
    const rr::Point c = t.to_pixel(0.5, 0.5);
    EXPECT_DOUBLE_EQ(c.x, 280);
    EXPECT_DOUBLE_EQ(c.y, 210);
}

TEST(RenderAxesTransform, DegenerateLimitsStillMapFinitely) {
    const double inf = INFINITY, nan = std::nan("");
    const rr::Limits cases[] = {{2, 2, 0, 1}, {0, 1, nan, nan}, {-inf, inf, 0, 1}, {3, 1, 0, 1}};
    for (const rr::Limits& l : cases) {
        const rr::AxesTransform t({0, 0, 100, 100}, l);
        const rr::Point p = t.to_pixel(0.5, 0.5);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        const rr::Point d = t.to_data(50, 50);
        EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.y));
    }
}
