// The exported pictures of a few figures that hold every kind of drawing
// (each marker shape, filled and open, at the frame's edges and past them;
// lines of each style, patches, arrows, texts turned and aligned; axes
// without a frame or unseen), compared with the pictures kept in
// tests/data/pictures: the PNG, TIFF and clipboard pictures pixel for pixel,
// the EPS file as ghostscript draws it (picture_checks::expect_as_kept).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>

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

constexpr const char* kKinds = ".ox+*sdv^<>ph";

rt::Handle new_figure(double width, double height) {
    return rt::figure({{"Position", Value(Matrix{{10, 10, width, height}})}});
}

// Every marker shape in five looks, a row each, and large markers on the
// frame's edges that reach past it.
rt::Handle every_marker() {
    const rt::Handle fig = new_figure(600, 450);
    const rt::Handle ax = rt::gca();
    rt::hold(ax, true);
    for (int i = 0; i < 13; ++i) {
        const std::string kind(1, kKinds[i]);
        const double x = i + 1;
        rt::plot(x, 1, kind);
        rt::plot(x, 2, kind,
                 {{"MarkerFaceColor", Value(rt::rgb(1, 0, 0))},
                  {"MarkerEdgeColor", Value(rt::rgb(0, 0, 0))},
                  {"MarkerSize", Value(8.0)}});
        rt::plot(x, 3, kind,
                 {{"MarkerEdgeColor", Value("none")},
                  {"MarkerFaceColor", Value(rt::rgb(0, 0.6, 0))},
                  {"MarkerSize", Value(10.0)}});
        rt::plot(x, 4, kind,
                 {{"Color", Value(rt::rgb(1, 0, 1))}, {"MarkerSize", Value(14.0)}, {"LineWidth", Value(2.0)}});
        rt::plot(x, 5, kind, {{"MarkerSize", Value(2.0)}});
    }
    rt::axis(ax, Matrix{{0, 14, 0, 6}});
    rt::plot(0, 3, "ko", {{"MarkerSize", Value(16.0)}});
    rt::plot(14, 0, "rs", {{"MarkerSize", Value(20.0)}, {"MarkerFaceColor", Value(rt::rgb(1, 1, 0))}});
    rt::plot(7, 6, "b^", {{"MarkerSize", Value(18.0)}});
    rt::plot(14.005, 3.5, "kd", {{"MarkerSize", Value(12.0)}});  // within half a pixel of the frame: shown
    rt::plot(14.2, 4.5, "kd", {{"MarkerSize", Value(12.0)}});    // outside it: not shown
    rt::title("Every marker", {{"FontWeight", Value("bold")}});
    rt::xlabel("shape");
    rt::ylabel("look");
    return fig;
}

// Lines of every style (one broken by a gap), with and without markers, a
// patch, and texts anchored and turned every way, one past the frame.
rt::Handle lines_and_texts() {
    const rt::Handle fig = new_figure(500, 400);
    const rt::Handle ax = rt::gca();
    rt::hold(ax, true);
    const Eigen::RowVectorXd x = Eigen::RowVectorXd::LinSpaced(40, 0, 12);
    rt::plot(Matrix(x), Matrix(x.array().sin()), "ro-", {{"MarkerFaceColor", Value(rt::rgb(1, 0.5, 0))}});
    rt::plot(Matrix(x), Matrix(x.array().cos()), "g--s");
    rt::plot(Matrix(x), Matrix(0.5 * (2 * x.array()).sin()), "b:d", {{"LineWidth", Value(1.5)}});
    rt::plot(Matrix(x), Matrix(-0.5 * x.array().cos()), "k-.");
    const double gap = std::numeric_limits<double>::quiet_NaN();
    rt::line(Matrix{{1, 2, gap, 4, 5}}, Matrix{{-1.5, -1.2, gap, -1.2, -1.5}},
             {{"Color", Value(rt::rgb(0.5, 0, 0.5))}, {"LineWidth", Value(3.0)}});
    rt::patch(Matrix{{6, 8, 7}}, Matrix{{-1.5, -1.5, -0.6}}, rt::Color{0.2, 0.6, 1.0});
    rt::text(1, 1.3, "left, middle");
    rt::text(6, 1.3, "centred, top", {{"HorizontalAlignment", Value("center")}, {"VerticalAlignment", Value("top")}});
    rt::text(11.5, 0, "right, turned", {{"HorizontalAlignment", Value("right")}, {"Rotation", Value(90.0)}});
    rt::text(3, -0.6, "bold 14 pt", {{"FontWeight", Value("bold")}, {"FontSize", Value(14.0)}});
    rt::text(11, -1.2, "a text past the frame", {{"Rotation", Value(30.0)}});
    rt::title("Lines and texts");
    rt::xlabel("x");
    rt::ylabel("y", {{"FontWeight", Value("bold")}});
    return fig;
}

// Two axes: a filled contour map with arrows over it in axes without a
// frame on top and right, and unseen axes whose markers reach past the
// window's right edge, so that they make the page's edge.
rt::Handle two_axes() {
    const rt::Handle fig = new_figure(500, 400);
    const rt::Handle first = rt::gca();
    rt::set(first, "Position", Matrix{{50, 210, 200, 150}});
    rt::set(first, "Box", "off");
    rt::hold(first, true);
    Matrix gx(6, 6), gy(6, 6), gz(6, 6), u(6, 6), v(6, 6);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            gx(i, j) = j;
            gy(i, j) = i;
            gz(i, j) = std::sin(0.7 * j) * std::cos(0.5 * i);
            u(i, j) = std::cos(0.5 * i);
            v(i, j) = std::sin(0.7 * j);
        }
    rt::contourf(gx, gy, gz);
    rt::quiver(gx, gy, u, v);
    const rt::Handle second =
        rt::create_axes(fig, {{"Position", Value(Matrix{{330, 40, 160, 150}})}, {"Visible", Value("off")}});
    rt::hold(second, true);
    rt::plot(second, Matrix{{0, 0.5, 1}}, Matrix{{0, 0.5, 1}}, "ms",
             {{"MarkerSize", Value(24.0)}, {"MarkerFaceColor", Value(rt::rgb(0.9, 0.9, 0.2))}});
    rt::axis(second, Matrix{{0, 1, 0, 1}});
    rt::text(0.1, 0.9, "unseen axes");
    return fig;
}

// Thousands of markers: the blends of many threads.
rt::Handle many_markers() {
    const rt::Handle fig = new_figure(600, 450);
    const rt::Handle ax = rt::gca();
    rt::hold(ax, true);
    std::mt19937 gen(5);
    std::normal_distribution<double> n(0, 1);
    for (const auto& [count, spec] : {std::pair{6000, "k."}, std::pair{3000, "bo"}, std::pair{2000, "rs"}}) {
        Matrix xs(1, count), ys(1, count);
        for (int i = 0; i < count; ++i) {
            xs(0, i) = n(gen);
            ys(0, i) = n(gen);
        }
        rt::plot(xs, ys, spec, {{"MarkerFaceColor", Value(rt::rgb(0.3, 0.8, 0.3))}, {"MarkerSize", Value(4.0)}});
    }
    rt::axis(ax, "equal");
    return fig;
}

struct Picture {
    const char* name;
    std::function<rt::Handle()> draw;
    bool eps;  // its EPS file is kept (a small one)
};

const Picture kPictures[] = {{"every_marker", every_marker, true},
                             {"lines_and_texts", lines_and_texts, true},
                             {"two_axes", two_axes, true},
                             {"many_markers", many_markers, false}};

class RenderPictures : public rt_test::ScriptedGraphics {
protected:
    const rt_test::TempFolder folder;
};

}  // namespace

TEST_F(RenderPictures, ExportsDrawTheKeptPictures) {
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.name);
        rt::graphics().reset();
        const rt::Handle fig = p.draw();
        const std::string name = p.name;
        const fs::path png = folder.path() / (name + ".png"), tif = folder.path() / (name + ".tif"),
                       eps = folder.path() / (name + ".eps");
        ASSERT_NO_THROW(rt_test::export_file(fig, "-dpng", png));
        const picture_checks::Pixels drawn = picture_checks::png_pixels(rt_test::read_file(png));
        picture_checks::expect_as_kept(drawn, picture_checks::kept_picture(name + ".png"));
        ASSERT_NO_THROW(rt_test::export_file(fig, "-dtiff", tif));
        EXPECT_TRUE(picture_checks::tiff_pixels(tif.string()) == drawn) << "the TIFF image";
        ASSERT_NO_THROW(rt::print_figure(fig, std::vector<std::string>{"-noui", "-dmeta"}));
        EXPECT_TRUE(picture_checks::png_pixels(rt::scripted_frontend().clipboard_png()) == drawn) << "the clipboard";
        if (!p.eps) continue;
        ASSERT_NO_THROW(rt_test::export_file(fig, "-depsc", eps));
        picture_checks::expect_eps_as_kept(eps, picture_checks::kept_picture(name + ".eps"));
    }
}
