// print and render_png on figures: the devices, the off-screen canvas of the
// window's size, and a failed export that names the file in a message box.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "runtime/error.hpp"
#include "graphics/graphics.hpp"
#include "graphics/render/figure_scene.hpp"
#include "graphics/render/outputs.hpp"
#include "graphics/render/print.hpp"
#include "runtime/scripted_frontend.hpp"
#include "graphics/tests/test_support.hpp"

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
        EXPECT_TRUE(rt::print_figure(fig, std::vector<std::string>{"-noui", c.device, p.string()})) << c.device;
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
    EXPECT_TRUE(rt::print_figure(fig, std::vector<std::string>{"-noui", "-dmeta"}));
    const std::string& png = rt::scripted_frontend().clipboard_png();
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_NE(rt::scripted_frontend().clipboard_svg().find("<svg"), std::string::npos);
}

TEST_F(RenderPrint, AFailedExportShowsAMessageNamingTheFileAndReportsFailure) {
    const std::string path = (dir / "missing_folder" / "shape.eps").string();
    EXPECT_FALSE(rt::print_figure(fig, "-depsc", path));
    const auto& shown = rt::scripted_frontend().shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "msgbox");
    EXPECT_NE(shown[0].text.find(path), std::string::npos);
}

TEST_F(RenderPrint, BadOptionsAreRuntimeErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {"-noui", "-djpeg", (dir / "a").string()},        // unknown device
        {"-noui", (dir / "a").string()},                  // no device
        {"-noui", "-depsc"},                              // no file
        {"-depsc", (dir / "a").string(), (dir / "b").string()},  // two files
    };
    for (const auto& c : cases) EXPECT_THROW(rt::print_figure(fig, c), rt::Error);
    EXPECT_THROW(rt::print_figure(12345, "-dpng", (dir / "x.png").string()), rt::Error);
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
