// print and render_png on figures: the devices, the page that holds the whole
// drawing, the arrangement an export draws in and the window put back after
// it, and the extension the export dialogs ask for. Files are exported as the
// programs export them (rt_test::export_file); a failed export's message is
// the program kit's (programs/common/tests/test_picture_exports.cpp).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "graphics/graphics.hpp"
#include "graphics/render/figure_scene.hpp"
#include "graphics/render/outputs.hpp"
#include "graphics/render/print.hpp"
#include "graphics/tests/export_file.hpp"
#include "graphics/tests/picture_checks.hpp"
#include "graphics/tests/test_support.hpp"
#include "runtime/error.hpp"
#include "runtime/files.hpp"
#include "runtime/scripted_frontend.hpp"

namespace fs = std::filesystem;

namespace {

using rt_test::read_file;

class RenderPrint : public ::testing::Test {
protected:
    void SetUp() override {
        rt::graphics().reset();
        previous = rt::set_frontend(std::make_unique<rt::ScriptedFrontEnd>());
        dir = fs::temp_directory_path() / ("shapes_print_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        fig = rt::figure({{"Position", rt::Value(rt::Matrix{{10, 10, 400, 300}})}});
        ax = rt::gca();
        rt::plot(0.5, 0.5, "ro", {{"MarkerFaceColor", rt::Value(rt::rgb(1, 0, 0))}});
    }
    void TearDown() override {
        rt::set_frontend(std::move(previous));
        rt::graphics().reset();
        fs::remove_all(dir);
    }
    std::unique_ptr<rt::FrontEnd> previous;
    fs::path dir;
    rt::Handle fig = 0, ax = 0;
};

}  // namespace

TEST_F(RenderPrint, EachDeviceWritesItsFormatToTheNameAsGiven) {
    struct Case {
        const char* device;
        const char* name;
        std::string magic;
    };
    const Case cases[] = {
        {"-depsc", "shape", "%!PS-Adobe-3.0 EPSF-3.0"},
        {"-dtif", "shape_image", "II*"},
        {"-dtiff", "shape.tif", "II*"},
        {"-dpng", "shape.png", "\x89PNG"},
        {"-dsvg", "shape.svg", "<?xml"},
    };
    for (const Case& c : cases) {
        const fs::path p = dir / c.name;
        EXPECT_NO_THROW(rt_test::export_file(fig, c.device, p)) << c.device;
        ASSERT_TRUE(fs::exists(p)) << c.name;  // no extension added
        EXPECT_EQ(read_file(p).substr(0, c.magic.size()), c.magic) << c.device;
    }
}

TEST_F(RenderPrint, ExportIsTheWindowSizeOnWhiteWithTheAxesAtTheirPlace) {
    const rt::render::Scene s = rt::render::figure_scene(fig, {0, 0, true});
    EXPECT_EQ(s.width, 400);
    EXPECT_EQ(s.height, 300);
    EXPECT_EQ(s.background, (rt::render::Rgb{1, 1, 1}));
    ASSERT_EQ(s.axes.size(), 1u);
    const rt::Rect& p = rt::graphics().axes(ax).position;
    EXPECT_DOUBLE_EQ(s.axes[0].box.left, p.left);
    EXPECT_DOUBLE_EQ(s.axes[0].box.top, 300 - p.bottom - p.height);
    // The marker: a red filled circle at the data point.
    ASSERT_EQ(s.axes[0].items.size(), 1u);
    const auto& line = std::get<rt::render::LineItem>(s.axes[0].items[0]);
    EXPECT_EQ(line.marker, rt::render::Marker::Circle);
    EXPECT_EQ(line.edge, (rt::render::Paint{rt::render::Rgb{1, 0, 0}}));
    EXPECT_EQ(line.face, (rt::render::Paint{rt::render::Rgb{1, 0, 0}}));
    // On screen the figure keeps its own colour.
    const rt::Color fc = rt::graphics().figure(fig).color;
    EXPECT_EQ(rt::render::figure_scene(fig).background, (rt::render::Rgb{fc.r, fc.g, fc.b}));
}

TEST_F(RenderPrint, ClipboardGetsPngAndSvg) {
    EXPECT_NO_THROW(rt::print_figure(fig, std::vector<std::string>{"-noui", "-dmeta"}));
    const std::string& png = rt::scripted_frontend().clipboard_png();
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_NE(rt::scripted_frontend().clipboard_svg().find("<svg"), std::string::npos);
}

// The arrangement holds while the picture is drawn, and only then: the page
// shows the limits it set, and the window gets back everything it changed
// (units, positions, limits and their modes, aspect), also when it fails.
TEST_F(RenderPrint, AnExportArrangementHoldsOnlyWhileThePictureIsDrawn) {
    rt::set(ax, "XLim", rt::Matrix{{0.25, 0.75}});  // manual x, automatic y
    rt::axis(ax, "equal");
    rt::set(ax, "Units", "normalized");
    const std::vector<std::string> before = picture_checks::window_view(fig, ax);
    const fs::path p = dir / "arranged.eps";
    ASSERT_NO_THROW(rt_test::export_file(fig, "-depsc", p, [&] {
        rt::set(fig, "Units", "characters");
        rt::set(ax, "Units", "characters");
        rt::set(ax, "Position", rt::Matrix{{12, 3, 60, 20}});
        rt::axis(ax, rt::Matrix{{0, 40, -3, 3}});
        rt::axis(ax, "normal");
    }));
    const std::vector<std::string> texts = picture_checks::eps_texts(read_file(p));
    for (const char* label : {"0", "10", "20", "30", "40", "-3", "3"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end()) << label;
    EXPECT_EQ(picture_checks::window_view(fig, ax), before);

    EXPECT_THROW(rt::print_figure(fig, {"-noui", "-dmeta"},
                                  [&] {
                                      rt::axis(ax, "auto");
                                      rt::set(ax, "Position", rt::Matrix{{0, 0, 0.5, 0.5}});
                                      throw rt::Error("arrangement failed");
                                  }),
                 rt::Error);
    EXPECT_EQ(picture_checks::window_view(fig, ax), before);
}

// print writes no file: a file device or a file name is refused, as is an
// unknown device; a figure that is not there is refused by every export.
TEST_F(RenderPrint, BadOptionsAreRuntimeErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {"-noui", "-djpeg", (dir / "a").string()},               // unknown device
        {"-noui", (dir / "a").string()},                         // a file name, no device
        {"-noui", "-depsc"},                                     // a file device
        {"-depsc", (dir / "a").string(), (dir / "b").string()},  // a file device, two files
        {"-noui", "-dmeta", (dir / "a").string()},               // the clipboard and a file name
        {"-noui"},                                               // no device
    };
    for (const auto& c : cases) EXPECT_THROW(rt::print_figure(fig, c), rt::Error);
    EXPECT_THROW(rt_test::export_file(12345, "-dpng", dir / "x.png"), rt::Error);
    EXPECT_THROW(rt::print_figure(12345, {"-noui", "-dmeta"}), rt::Error);
    EXPECT_TRUE(rt_test::other_files(dir, {}).empty());
}

TEST_F(RenderPrint, RenderPngScalesTheFigureToTheSizeAsked) {
    const fs::path p = dir / "view.png";
    rt::render_png(fig, p.string(), 800, 600);
    const std::string png = read_file(p);
    ASSERT_GT(png.size(), 24u);
    auto be32 = [&](std::size_t at) {
        return (unsigned(std::uint8_t(png[at])) << 24) | (unsigned(std::uint8_t(png[at + 1])) << 16) |
               (unsigned(std::uint8_t(png[at + 2])) << 8) | unsigned(std::uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 800u);
    EXPECT_EQ(be32(20), 600u);
    EXPECT_THROW(rt::render_png(fig, (dir / "no" / "view.png").string()), rt::Error);
}

// Wherever the axes sit (reaching past the window's right edge, hard against
// its left edge with the tick labels outside it, or leaving the window's
// right part empty), every export holds the whole frame, every tick label and
// every text label, inside a small white margin.
TEST_F(RenderPrint, EveryExportHoldsTheWholeDrawingWithAMargin) {
    rt::text(0.95, 0.5, "a label past the frame");
    const int margin = int(rt::kExportMargin);
    const rt::Rect boxes[] = {{60, 40, 400, 220},   // past the right edge
                              {0, 0, 300, 280},     // tick labels left of and below the window
                              {50, 50, 150, 150}};  // the right half empty
    for (const rt::Rect& b : boxes) {
        SCOPED_TRACE(::testing::Message() << b.left << " " << b.bottom << " " << b.width << " " << b.height);
        rt::set(ax, "Position", rt::Matrix{{b.left, b.bottom, b.width, b.height}});
        ASSERT_NO_THROW(rt::print_figure(fig, std::vector<std::string>{"-noui", "-dmeta"}));
        const picture_checks::Page clip = picture_checks::png_page(rt::scripted_frontend().clipboard_png());
        picture_checks::expect_whole_with_margin(clip, margin);
        ASSERT_NO_THROW(rt_test::export_file(fig, "-dtiff", dir / "p.tif"));
        const picture_checks::Page tif = picture_checks::tiff_page((dir / "p.tif").string());
        picture_checks::expect_whole_with_margin(tif, margin);
        EXPECT_EQ(tif.width, clip.width);
        EXPECT_EQ(tif.height, clip.height);
        // The EPS page is the same page, in points.
        ASSERT_NO_THROW(rt_test::export_file(fig, "-depsc", dir / "p.eps"));
        const std::array<int, 4> bb = picture_checks::eps_bounding_box(read_file(dir / "p.eps"));
        EXPECT_EQ(bb[0], 0);
        EXPECT_EQ(bb[1], 0);
        EXPECT_NEAR(bb[2], clip.width * 0.75, 1);
        EXPECT_NEAR(bb[3], clip.height * 0.75, 1);
    }
}

// A name gets the format's extension unless it already ends in one of that
// format, in any letter case; any other ending is part of the name.
TEST_F(RenderPrint, ANameWithoutAnExtensionOfTheFormatGetsTheOneAsked) {
    struct Case {
        const char* typed;
        const char* extension;
        const char* used;
    };
    const Case cases[] = {
        {"/tmp/shape", ".eps", "/tmp/shape.eps"},
        {"shape", ".eps", "shape.eps"},
        {"/tmp/shape.EPS", ".eps", "/tmp/shape.EPS"},
        {"/tmp/shape.ps", ".eps", "/tmp/shape.ps"},
        {"/tmp/shape.Epsi", ".eps", "/tmp/shape.Epsi"},
        {"/tmp/fish.v2", ".eps", "/tmp/fish.v2.eps"},
        {"/tmp/shape.tif", ".eps", "/tmp/shape.tif.eps"},
        {"/tmp/shape.", ".eps", "/tmp/shape..eps"},
        {"/tmp/a.folder/shape", ".eps", "/tmp/a.folder/shape.eps"},
        {"/tmp/a.eps/shape", ".eps", "/tmp/a.eps/shape.eps"},
        {"/tmp/folder/", ".eps", "/tmp/folder/"},
        {"/tmp/image", ".tif", "/tmp/image.tif"},
        {"/tmp/image.tif", ".tif", "/tmp/image.tif"},
        {"/tmp/image.TIFF", ".tif", "/tmp/image.TIFF"},
        {"/tmp/fish.v2", ".tif", "/tmp/fish.v2.tif"},
        {"/tmp/image.eps", ".tif", "/tmp/image.eps.tif"},
    };
    for (const Case& c : cases) EXPECT_EQ(rt::with_default_extension(c.typed, c.extension), c.used) << c.typed;
}

// A PNG file holds the picture the clipboard gets, byte for byte, and a TIFF
// file its pixels; the clipboard is no file.
TEST_F(RenderPrint, PrintToAFileWritesThePictureTheClipboardGets) {
    rt::print_figure(fig, {"-noui", "-dmeta"});
    const std::string clipboard = rt::scripted_frontend().clipboard_png();
    rt_test::export_file(fig, "-dpng", dir / "p.png");
    EXPECT_EQ(read_file(dir / "p.png"), clipboard);
    rt_test::export_file(fig, "-dtiff", dir / "p.tif");
    EXPECT_TRUE(picture_checks::tiff_pixels((dir / "p.tif").string()) == picture_checks::png_pixels(clipboard));
    rt::FileWriter out = rt::FileWriter::open(dir / "clip", "w");
    EXPECT_THROW(rt::print_to(fig, "-dmeta", out), rt::Error);
}
