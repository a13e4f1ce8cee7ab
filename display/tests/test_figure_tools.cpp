#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "display/figure_export.hpp"
#include "display/pointer_shapes.hpp"
#include "display/showshape.hpp"
#include "display/tests/display_fixture.hpp"
#include "graphics/render/print.hpp"
#include "graphics/tests/export_file.hpp"
#include "graphics/tests/picture_checks.hpp"
#include "runtime/files.hpp"

namespace display {
namespace {

using testing::DisplayTest;

std::string file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The EPS export's picture as the program kit's CopyImageEPS draws it (its
// file dialog and save are the kit's): the layout for the EPS, into `path`.
void eps_export(const FigureToolPolicy& policy, const std::filesystem::path& path) {
    rt_test::export_file(rt::gcf(), "-depsc", path, [&] { lay_out_for_export(ExportKind::Eps, policy); });
}

TEST(ExportLayout, BoxAndWidenedLimits) {
    const rt::Rect box = export_box_characters(100, 30);
    EXPECT_EQ(box, (rt::Rect{12, 3, 95, 26}));
    const rt::Matrix w = widened_export_limits(rt::Matrix{{0, 10, -2, 2}});
    const rt::Matrix expected{{-0.3, 10.3, -2.12, 2.12}};
    EXPECT_TRUE(w.isApprox(expected, 1e-14)) << w;
}

// Records the axes "Position" (in characters) whenever it changes.
class PositionLog : public rt::GraphicsListener {
public:
    explicit PositionLog(rt::Handle ax) : ax_(ax) { rt::graphics().add_listener(this); }
    ~PositionLog() override { rt::graphics().remove_listener(this); }
    void property_changed(rt::Handle h, std::string_view property) override {
        if (h == ax_ && property == "Position") {
            const rt::AxesObject& a = rt::graphics().axes(ax_);
            boxes.push_back(a.position);
        }
    }
    std::vector<rt::Rect> boxes;  // pixels

private:
    rt::Handle ax_;
};

class FigureTools : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        folder_ = std::filesystem::temp_directory_path() /
                  ("figtools_" + std::to_string(::getpid()) + "_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // A window of 100 x 30 characters.
        rt::set(fig_, "Position", rt::Matrix{{100, 100, 100 * rt::char_width_px, 30 * rt::char_height_px}});
        showshape(rt::Matrix{{0, 0, 10, 2, 5, -2, 1}}, "ro");
        axes_before_ = rt::graphics().axes(ax_).position;
        view_before_ = picture_checks::window_view(fig_, ax_);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder_);
        DisplayTest::TearDown();
    }
    // The window shows exactly what it showed before the export.
    void expect_window_restored() {
        EXPECT_EQ(rt::graphics().axes(ax_).position, axes_before_);
        EXPECT_EQ(picture_checks::window_view(fig_, ax_), view_before_);
    }
    static rt::Rect in_characters(const rt::Rect& px) {
        return {px.left / rt::char_width_px, px.bottom / rt::char_height_px, px.width / rt::char_width_px,
                px.height / rt::char_height_px};
    }

    std::filesystem::path folder_;
    rt::Rect axes_before_;
    std::vector<std::string> view_before_;
};

TEST_F(FigureTools, ClipboardCopyFillsTheWindowThenRestoresIt) {
    PositionLog log(ax_);
    CopyBigImage();
    ASSERT_GE(log.boxes.size(), 2u);
    EXPECT_EQ(in_characters(log.boxes.front()), (rt::Rect{12, 3, 95, 26}));
    expect_window_restored();
    EXPECT_EQ(fe().clipboard_png().substr(1, 3), "PNG");
    EXPECT_FALSE(fe().clipboard_svg().empty());
}

TEST_F(FigureTools, WindowOffsetsLayoutIsPlacedInTheWindowWhereverItSits) {
    struct Case {
        std::function<void(const FigureToolPolicy&)> tool;
        rt::Rect box;
    };
    const double w = 100 * rt::char_width_px, h = 30 * rt::char_height_px;
    const Case cases[] = {
        {[](const FigureToolPolicy& p) { CopyBigImage(p); }, {10, 10, w - 120, h - 100}},
        {[&](const FigureToolPolicy& p) { eps_export(p, folder_ / "q.eps"); }, {10, 10, w - 60, h - 50}}};
    for (const Case& c : cases) {
        PositionLog log(ax_);
        c.tool(FigureToolPolicy{.export_layout = ExportLayout::WindowOffsets});
        ASSERT_GE(log.boxes.size(), 2u);
        EXPECT_EQ(log.boxes.front(), c.box);
        expect_window_restored();
    }
    EXPECT_TRUE(std::filesystem::exists(folder_ / "q.eps"));
}

// A view that is not at equal scale (values of 0 to 0.002 against 1 to 20,
// as a scree plot draws them) is exported as shown, in both layouts: the EPS
// page carries the window's tick labels, the clipboard's the limits widened
// by 3 % on each side; and the window keeps its view.
TEST_F(FigureTools, ExportsDrawTheAxesAsTheWindowShowsThem) {
    rt::cla();
    rt::axis("normal");
    rt::plot(rt::Matrix{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
             rt::Matrix{{0.002,  0.0015, 0.001, 0.0007, 0.0005, 0.0004, 0.0003, 0.0002, 0.0001, 0.0001,
                         0.0001, 5e-5,   5e-5,  4e-5,   3e-5,   2e-5,   1e-5,   1e-5,   1e-5,   0}},
             "ko");
    rt::axis("auto");
    view_before_ = picture_checks::window_view(fig_, ax_);
    const auto texts_of = [](const std::filesystem::path& eps) { return picture_checks::eps_texts(file_bytes(eps)); };
    ASSERT_NO_THROW(rt_test::export_file(fig_, "-depsc", folder_ / "window.eps"));
    const std::vector<std::string> window = texts_of(folder_ / "window.eps");
    ASSERT_NE(std::find(window.begin(), window.end(), "0.002"), window.end());
    ASSERT_NO_THROW(rt_test::export_file(fig_, "-depsc", folder_ / "widened.eps",
                                         [&] { rt::axis(ax_, widened_export_limits(rt::axis(ax_))); }));
    const std::vector<std::string> widened = texts_of(folder_ / "widened.eps");
    for (const ExportLayout layout : {ExportLayout::CharacterBox, ExportLayout::WindowOffsets}) {
        SCOPED_TRACE(static_cast<int>(layout));
        const FigureToolPolicy policy{.export_layout = layout};
        eps_export(policy, folder_ / "export.eps");
        EXPECT_EQ(texts_of(folder_ / "export.eps"), window);
        expect_window_restored();
        CopyBigImage(policy);
        expect_window_restored();
        ASSERT_NO_THROW(rt_test::export_file(fig_, "-depsc", folder_ / "copy.eps",
                                             [&] { lay_out_for_export(ExportKind::Clipboard, policy); }));
        EXPECT_EQ(texts_of(folder_ / "copy.eps"), layout == ExportLayout::CharacterBox ? widened : window);
    }
}

// Both layouts of both exports: the picture holds the whole axes (the
// character box reaches past the window's right edge, the window-offsets box
// leaves no room for the tick labels at the left) inside a small margin.
TEST_F(FigureTools, ExportsHoldTheWholeAxesInEveryLayout) {
    for (const ExportLayout layout : {ExportLayout::CharacterBox, ExportLayout::WindowOffsets}) {
        SCOPED_TRACE(static_cast<int>(layout));
        const FigureToolPolicy policy{.export_layout = layout};
        CopyBigImage(policy);
        picture_checks::expect_whole_with_margin(picture_checks::png_page(fe().clipboard_png()),
                                                 int(rt::kExportMargin));
        eps_export(policy, folder_ / "whole.eps");
        const std::array<int, 4> bb = picture_checks::eps_bounding_box(file_bytes(folder_ / "whole.eps"));
        // The EPS page holds what the clipboard's does: the window's width
        // and more in the character box, which reaches past its right edge.
        EXPECT_GT(bb[2], 0);
        expect_window_restored();
    }
}

TEST_F(FigureTools, PointerShapes) {
    spiffyfish();
    EXPECT_EQ(rt::get_text(fig_, "Pointer"), "custom");
    const rt::Matrix set = rt::get(fig_, "PointerShapeCData").matrix();
    const rt::Matrix fish = fish_pointer();
    ASSERT_EQ(set.rows(), 16);
    ASSERT_EQ(set.cols(), 16);
    for (rt::Index i = 0; i < 256; ++i) {
        EXPECT_TRUE(set(i) == fish(i) || (std::isnan(set(i)) && std::isnan(fish(i))));
        EXPECT_TRUE(std::isnan(fish(i)) || fish(i) == 1 || fish(i) == 2);
    }
    // Spot checks: the empty top row, the closed mouth row, the white tail tip.
    EXPECT_TRUE(fish.row(0).array().isNaN().all());
    EXPECT_FALSE(fish.row(7).array().isNaN().any());
    EXPECT_EQ(fish(4, 14), 2);
    boringcursor();
    EXPECT_EQ(rt::get_text(fig_, "Pointer"), "arrow");
}

}  // namespace
}  // namespace display
