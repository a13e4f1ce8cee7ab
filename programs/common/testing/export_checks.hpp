#pragma once
// The exports of a program's window, checked on whatever plot it shows: each
// export draws the axes as the window shows them (equal scaling only where
// the view has it) and leaves the window exactly as it was. Header only, for
// the tests of every program (include it from a program's tests/ only; it
// builds on program_test.hpp).
//
//   kit::testing::ExportChecks checks{definition().figure_tools, work_};
//   act("ScreePlot");
//   checks.expect_exports_show("scree plot");
//   checks.expect_plots_exported_as_shown({{"BC view", [&] { act("ShowBC"); }}, ...});
//   checks.expect_failed_exports_keep_old_files();
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "display/figure_export.hpp"
#include "graphics/dispatch.hpp"
#include "graphics/render/print.hpp"
#include "graphics/tests/picture_checks.hpp"
#include "programs/common/testing/program_test.hpp"

namespace kit::testing {

struct ExportChecks {
    // The program's figure-tool policy: where its exports put the axes.
    display::FigureToolPolicy policy;
    // A folder for the pictures (the test's work folder).
    std::filesystem::path folder;
    // The program's TIFF export, if it has one; its file dialog answers from
    // the queue.
    std::function<void()> tiff = {};

    // Every export of the current window, run from its menu items (the
    // clipboard copy, the EPS export and its Cancel where the window has it)
    // and the TIFF export: after each, the window shows what it showed
    // before (units, position, limits and their modes, aspect). The EPS page
    // shows the window's texts (tick labels, title, texts in the axes); the
    // clipboard's page is the window in the export's layout, its texts those
    // of the window's limits, widened by 3 % in the character-box layout;
    // the TIFF page is the window's picture.
    void expect_exports_show(const std::string& plot) const {
        SCOPED_TRACE(plot);
        const rt::Handle fig = rt::gcf();
        const rt::Handle ax = rt::gca();
        const std::vector<std::string> view = picture_checks::window_view(fig, ax);
        const std::vector<std::string> window = eps_texts_of("window.eps", {});
        ASSERT_FALSE(window.empty()) << "a page without tick labels";
        const auto expect_view_kept = [&](const char* after) {
            EXPECT_EQ(picture_checks::window_view(fig, ax), view) << "after " << after;
        };

        ASSERT_EQ(click("CopyImageItem"), rt::DispatchResult::Ran);
        expect_view_kept("the clipboard copy");
        const auto copy_layout = [&] { display::lay_out_for_export(display::ExportKind::Clipboard, policy); };
        ASSERT_TRUE(rt::print_figure(fig, {"-noui", "-dpng", (folder / "copy.png").string()}, copy_layout));
        EXPECT_TRUE(HeadlessTest::file_bytes(folder / "copy.png") == HeadlessTest::fe().clipboard_png())
            << "the clipboard holds another picture than the window in the copy's layout";
        if (policy.export_layout == display::ExportLayout::CharacterBox) {
            const auto widened = [&] { rt::axis(ax, display::widened_export_limits(rt::axis(ax))); };
            EXPECT_EQ(eps_texts_of("copy.eps", copy_layout), eps_texts_of("widened.eps", widened));
        } else {
            EXPECT_EQ(eps_texts_of("copy.eps", copy_layout), window);
        }
        expect_view_kept("the clipboard copy's layout");

        if (!rt::graphics().with_tag("SaveEPSItem").empty()) {
            const std::filesystem::path eps = folder / "export.eps";
            HeadlessTest::fe().queue_file((folder / "export").string());
            ASSERT_EQ(click("SaveEPSItem"), rt::DispatchResult::Ran);
            expect_view_kept("the EPS export");
            EXPECT_EQ(picture_checks::eps_texts(HeadlessTest::file_bytes(eps)), window);
            HeadlessTest::fe().queue_cancel();
            ASSERT_EQ(click("SaveEPSItem"), rt::DispatchResult::Ran);
            expect_view_kept("a cancelled EPS export");
        }

        if (tiff) {
            HeadlessTest::fe().queue_file((folder / "image").string());
            tiff();
            expect_view_kept("the TIFF export");
            ASSERT_TRUE(rt::print_figure(fig, "-dpng", (folder / "window.png").string()));
            const picture_checks::Page page = picture_checks::tiff_page((folder / "image.tif").string());
            const picture_checks::Page shown =
                picture_checks::png_page(HeadlessTest::file_bytes(folder / "window.png"));
            EXPECT_EQ(std::vector<int>({page.width, page.height, page.left, page.top, page.right, page.bottom}),
                      std::vector<int>({shown.width, shown.height, shown.left, shown.top, shown.right, shown.bottom}));
        }
    }

    // A plot of the program's, named for a failure, and the actions that draw
    // it over what the plots before it left.
    struct Plot {
        const char* plot;
        std::function<void()> draw;
    };

    // Each plot drawn in turn, which must put something in the axes, and
    // then expect_exports_show on it; stops at a plot that drew nothing.
    void expect_plots_exported_as_shown(std::initializer_list<Plot> plots) const {
        for (const Plot& p : plots) {
            p.draw();
            ASSERT_GT(HeadlessTest::axes_children(), 0u) << p.plot;
            expect_exports_show(p.plot);
        }
    }

    // The EPS and TIFF exports to a disk that fills up (no file may grow past
    // 1 KB, so the PostScript page is cut short while it is drawn): each
    // names its file in a message box, keeps the old file byte for byte and
    // the window's view.
    void expect_failed_exports_keep_old_files() const {
        const std::vector<std::string> view = picture_checks::window_view(rt::gcf(), rt::gca());
        const auto expect_kept = [&](const std::filesystem::path& file, const std::function<void()>& save) {
            std::ofstream(file, std::ios::binary) << "an older picture";
            HeadlessTest::expect_full_disk_keeps(
                file, 1024,
                "Could not write the file " + file.string() + " (the file is larger than this system allows)", save);
            EXPECT_EQ(HeadlessTest::last_dialog().title, "Export failed");
            EXPECT_EQ(picture_checks::window_view(rt::gcf(), rt::gca()), view) << file;
        };
        if (!rt::graphics().with_tag("SaveEPSItem").empty())
            expect_kept(folder / "kept.eps", [] { EXPECT_EQ(click("SaveEPSItem"), rt::DispatchResult::Ran); });
        if (tiff) expect_kept(folder / "kept.tif", tiff);
    }

private:
    // The texts of the window's page drawn as EPS, under an arrangement.
    std::vector<std::string> eps_texts_of(const char* name, const rt::ExportArrangement& arrange) const {
        const std::filesystem::path p = folder / name;
        EXPECT_TRUE(rt::print_figure(rt::gcf(), {"-noui", "-depsc", p.string()}, arrange));
        return picture_checks::eps_texts(HeadlessTest::file_bytes(p));
    }

    // A click on the menu item with this tag, as the user makes it.
    static rt::DispatchResult click(const char* tag) {
        const rt::Handles items = rt::graphics().with_tag(tag);
        EXPECT_EQ(items.size(), 1u) << tag;
        return items.empty() ? rt::DispatchResult::Ignored : rt::run_callback(items.front());
    }
};

}  // namespace kit::testing
