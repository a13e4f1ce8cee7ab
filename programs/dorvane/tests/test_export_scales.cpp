// The score plot of a sample whose first two components have equal variance
// (their scores a circle) is exported at the window's equal scales: the
// clipboard's PNG and SVG, the EPS file and the window rendered each draw the
// circle round, in windows of different shapes, and the window shows exactly
// what it showed before each export.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>

#include <Eigen/Dense>

#include "graphics/dispatch.hpp"
#include "graphics/render/print.hpp"
#include "graphics/tests/picture_checks.hpp"
#include "programs/dorvane/tests/dorvane_fixture.hpp"

namespace {

using DorvaneExportScales = DorvaneTest;

// 40 hexagons, each the regular one changed by a little of two shape changes
// at right angles to each other and to every move, turn and scaling of the
// hexagon: the i-th by cos and sin of i/40 of a full turn. Written one
// specimen a line (x1 y1 ... x6 y6 and the centroid size).
void write_circle_sample(const std::filesystem::path& file) {
    constexpr int k = 6;
    Eigen::VectorXd base(2 * k);
    for (int j = 0; j < k; ++j) {
        base(2 * j) = std::cos(2 * std::numbers::pi * j / k);
        base(2 * j + 1) = std::sin(2 * std::numbers::pi * j / k);
    }
    Eigen::MatrixXd moves(2 * k, 4);  // along x, along y, a turn, a scaling
    for (int j = 0; j < k; ++j) {
        moves.row(2 * j) << 1, 0, -base(2 * j + 1), base(2 * j);
        moves.row(2 * j + 1) << 0, 1, base(2 * j), base(2 * j + 1);
    }
    Eigen::MatrixXd changes = Eigen::MatrixXd::Zero(2 * k, 2);
    changes(0, 0) = 1;  // landmark 1 to the right
    changes(3, 1) = 1;  // landmark 2 up
    // Only what no move, turn or scaling does, and the two changes apart.
    const Eigen::MatrixXd q = moves.householderQr().householderQ() * Eigen::MatrixXd::Identity(2 * k, 4);
    changes -= q * (q.transpose() * changes);
    changes.col(0).normalize();
    changes.col(1) -= changes.col(0) * changes.col(0).dot(changes.col(1));
    changes.col(1).normalize();
    std::ofstream out(file);
    out.precision(17);
    for (int i = 0; i < 40; ++i) {
        const double t = 2 * std::numbers::pi * i / 40;
        const Eigen::VectorXd form =
            100 * (base + 0.05 * (std::cos(t) * changes.col(0) + std::sin(t) * changes.col(1)));
        double size = 0;
        Eigen::Vector2d centre = Eigen::Vector2d::Zero();
        for (int j = 0; j < k; ++j) centre += form.segment<2>(2 * j) / k;
        for (int j = 0; j < k; ++j) size += (form.segment<2>(2 * j) - centre).squaredNorm();
        for (int j = 0; j < 2 * k; ++j) out << form(j) + (j % 2 == 0 ? 300 : 200) << ' ';
        out << std::sqrt(size) << '\n';
    }
}

}  // namespace

TEST_F(DorvaneExportScales, TheScoresOfACircleAreRoundInEveryPicture) {
    write_circle_sample(work_ / "circle.txt");
    // Every specimen in group 2, drawn as blue crosses, which the pictures
    // tell from the frame and its labels.
    {
        std::ofstream groups(work_ / "groups.txt");
        for (int i = 0; i < 40; ++i) groups << "2\n";
    }
    act_with_file("LoadData", (work_ / "circle.txt").string());
    act_with_file("LoadGroupList", (work_ / "groups.txt").string());
    act("ShowPCAAxis");
    const rt::Handle fig = rt::gcf(), ax = rt::gca();
    ASSERT_EQ(rt::get_text(ax, "DataAspectRatioMode"), "manual") << "the score plot is not equal-scaled";
    const auto click = [](const char* tag) {
        ASSERT_EQ(rt::run_callback(kit::find(kit::Tag(tag))), rt::DispatchResult::Ran) << tag;
    };
    const auto blue = [](const picture_checks::Pixels& p) {
        const picture_checks::Reach r = picture_checks::reach_of(p, picture_checks::blue);
        return std::pair<double, double>(r.across, r.up);
    };

    const struct {
        const char* output;
        std::function<std::pair<double, double>()> draw;
    } outputs[] = {
        {"clipboard PNG",
         [&] {
             click("CopyImageItem");
             return blue(picture_checks::png_pixels(fe().clipboard_png()));
         }},
        {"clipboard SVG",
         [&] {
             click("CopyImageItem");
             const picture_checks::Places p = picture_checks::svg_marker_places(fe().clipboard_svg());
             EXPECT_EQ(p.count, 40u);
             return std::pair(p.across, p.up);
         }},
        {"EPS",
         [&] {
             fe().queue_file((work_ / "scores").string());
             click("SaveEPSItem");
             return blue(picture_checks::eps_drawn(work_ / "scores.eps"));
         }},
        {"the window rendered",
         [&] {
             rt::render_png(fig, (work_ / "window.png").string());
             return blue(picture_checks::png_pixels(file_bytes(work_ / "window.png")));
         }},
    };
    // The window as it opens, then wide and low, then narrow and tall.
    const double sizes[][2] = {{0, 0}, {1400, 600}, {700, 900}};
    for (const auto& size : sizes) {
        if (size[0] > 0) {
            rt::set(fig, "Units", "pixels");
            rt::set(fig, "Position", rt::Matrix{{50, 50, size[0], size[1]}});
        }
        const rt::Matrix box = rt::get(ax, "Position").matrix();
        SCOPED_TRACE(::testing::Message() << "axes box " << box);
        const std::vector<std::string> view = picture_checks::window_view(fig, ax);
        for (const auto& o : outputs) {
            SCOPED_TRACE(o.output);
            const auto [across, up] = o.draw();
            ASSERT_GT(across, 50) << "no circle found";
            // Within a pixel or two, and the little the superimposition
            // bends the circle and the 40 points fall short of its extremes.
            EXPECT_NEAR(across, up, 2.5 + 0.005 * across);
            EXPECT_EQ(picture_checks::window_view(fig, ax), view) << "the window after the export";
        }
    }
}
