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

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "display/figure_export.hpp"
#include "graphics/dispatch.hpp"
#include "graphics/render/print.hpp"
#include "graphics/tests/export_file.hpp"
#include "graphics/tests/picture_checks.hpp"
#include "graphics/tests/store_dump.hpp"
#include "programs/common/testing/out_of_memory.hpp"
#include "programs/common/testing/program_test.hpp"
#include "runtime/tests/allocation_failure.hpp"

namespace kit::testing {

// The clipboard copy and the EPS export of the current window, run from its
// menu items, draw the pictures kept in the test's data
// (picture_checks::kept_picture): the copy `kept_copy` pixel for pixel, the
// EPS file, exported under the name `typed` (".eps" added), `kept_eps` as
// ghostscript draws it.
inline void expect_copy_and_eps_as_kept(const std::filesystem::path& typed, const std::string& kept_copy,
                                        const std::string& kept_eps) {
    ASSERT_EQ(rt::run_callback(kit::find(kit::Tag("CopyImageItem"))), rt::DispatchResult::Ran);
    picture_checks::expect_as_kept(picture_checks::png_pixels(HeadlessTest::fe().clipboard_png()),
                                   picture_checks::kept_picture(kept_copy));
    HeadlessTest::fe().queue_file(typed.string());
    ASSERT_EQ(rt::run_callback(kit::find(kit::Tag("SaveEPSItem"))), rt::DispatchResult::Ran);
    picture_checks::expect_eps_as_kept(std::filesystem::path(typed) += ".eps", picture_checks::kept_picture(kept_eps));
}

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
    // shows the window's limits (of a view that is not equal-scaled, the
    // window's texts: tick labels, title, texts in the axes); the
    // clipboard's page is the window in the export's layout, its limits the
    // window's, widened by 3 % in the character-box layout. Where the view
    // is equal-scaled, each page widens the shorter of those ranges about
    // its centre to equal scales in the axes box it has there. The TIFF page
    // is the window's picture.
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

        const bool equal = rt::get(ax, "DataAspectRatioMode").text() == "manual";
        const rt::Matrix limits = rt::axis(ax);

        ASSERT_EQ(click("CopyImageItem"), rt::DispatchResult::Ran);
        expect_view_kept("the clipboard copy");
        const auto copy_layout = [&] { display::lay_out_for_export(display::ExportKind::Clipboard, policy); };
        ASSERT_NO_THROW(rt_test::export_file(fig, "-dpng", folder / "copy.png", copy_layout));
        EXPECT_TRUE(HeadlessTest::file_bytes(folder / "copy.png") == HeadlessTest::fe().clipboard_png())
            << "the clipboard holds another picture than the window in the copy's layout";
        const rt::Matrix copy_limits = policy.export_layout == display::ExportLayout::CharacterBox
                                           ? display::widened_export_limits(limits)
                                           : limits;
        EXPECT_EQ(eps_texts_of("copy.eps", copy_layout),
                  eps_texts_of("copy_expected.eps", shown_at(display::ExportKind::Clipboard, copy_limits, equal)));
        expect_view_kept("the clipboard copy's layout");

        if (!rt::graphics().with_tag("SaveEPSItem").empty()) {
            const std::filesystem::path eps = folder / "export.eps";
            HeadlessTest::fe().queue_file((folder / "export").string());
            ASSERT_EQ(click("SaveEPSItem"), rt::DispatchResult::Ran);
            expect_view_kept("the EPS export");
            const std::vector<std::string> texts = picture_checks::eps_texts(HeadlessTest::file_bytes(eps));
            EXPECT_EQ(texts, eps_texts_of("expected.eps", shown_at(display::ExportKind::Eps, limits, equal)));
            if (!equal) {
                EXPECT_EQ(texts, window);
            }
            HeadlessTest::fe().queue_cancel();
            ASSERT_EQ(click("SaveEPSItem"), rt::DispatchResult::Ran);
            expect_view_kept("a cancelled EPS export");
        }

        if (tiff) {
            HeadlessTest::fe().queue_file((folder / "image").string());
            tiff();
            expect_view_kept("the TIFF export");
            ASSERT_NO_THROW(rt_test::export_file(fig, "-dpng", folder / "window.png"));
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
    // 1 KB, so the picture is cut short while it is written): each names its
    // file in the saves' words with the system's reason, keeps the old file
    // byte for byte and the window's view.
    void expect_failed_exports_keep_old_files() const {
        const std::vector<std::string> view = picture_checks::window_view(rt::gcf(), rt::gca());
        const auto expect_kept = [&](const std::filesystem::path& file, const std::function<void()>& save) {
            std::ofstream(file, std::ios::binary) << "an older picture";
            HeadlessTest::expect_full_disk_keeps(file, 1024,
                                                 "The file " + file.string() +
                                                     " could not be written (the file is larger than this system "
                                                     "allows), so nothing was saved and any earlier file of that "
                                                     "name is unchanged",
                                                 save);
            EXPECT_EQ(HeadlessTest::last_dialog().title, "");
            EXPECT_EQ(picture_checks::window_view(rt::gcf(), rt::gca()), view) << file;
        };
        if (!rt::graphics().with_tag("SaveEPSItem").empty())
            expect_kept(folder / "kept.eps", [] { EXPECT_EQ(click("SaveEPSItem"), rt::DispatchResult::Ran); });
        if (tiff) expect_kept(folder / "kept.tif", tiff);
    }

    enum class Export { Clipboard, Eps, Tiff };

    // Memory running out in one export of the window (the clipboard copy,
    // the EPS export, the TIFF export), in a small window after `before` (a
    // load and a view),
    // at each of the export's allocations in turn: nothing crashes, every
    // object of the windows is as it was (the view's units, position,
    // limits and aspect among them), a message box says that there was not
    // enough memory for that export (before the export starts, the
    // dispatcher's words for the action), the clipboard and the old file are
    // untouched, and the next export works. A failure the code got round ends
    // as the export does without one, but for the renderer's own: Cairo
    // draws another way when a buffer of one way cannot be had (the pixels
    // differ a little), and pixman leaves out a part it has no memory for
    // (a text's glyphs) without a word.
    // Skips the test where allocations cannot be made to fail.
    void expect_export_survives_running_out_of_memory(Export kind, const std::function<void()>& before) const {
        if (!rt_test::allocation_failures_work())
            GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
        const char* said = kind == Export::Clipboard ? "There is not enough memory to copy the picture."
                           : kind == Export::Eps     ? "There is not enough memory to save the picture as EPS."
                                                 : "There is not enough memory to save the picture as a TIFF image.";
        // The file saved hundreds of times, in memory; the EPS export makes
        // its folder current.
        const rt_test::TempFolder saves(rt_test::TempFolder::Where::memory);
        const struct Back {
            std::filesystem::path folder = std::filesystem::current_path();
            ~Back() { std::filesystem::current_path(folder); }
        } back;
        const std::filesystem::path file = kind == Export::Clipboard ? std::filesystem::path()
                                           : kind == Export::Eps     ? saves.path() / "memory.eps"
                                                                     : saves.path() / "memory.tif";
        const std::string older = "an older picture";
        // A small window: its pictures are quick to make, run after run.
        const rt::Handle fig = rt::graphics().figure_of(rt::graphics().with_tag("CopyImageItem").at(0));
        const rt::Value units = rt::get(fig, "Units");
        rt::set(fig, "Units", "pixels");
        rt::set(fig, "Position", rt::Matrix{{100, 100, 480, 360}});
        rt::set(fig, "Units", units);
        before();
        const std::string window = rt_test::store_dump();
        const rt::Handle item =
            kind == Export::Tiff ? 0
                                 : rt::graphics().with_tag(kind == Export::Eps ? "SaveEPSItem" : "CopyImageItem").at(0);
        // What the export gives: the clipboard's picture, or the file's (an
        // EPS file by its texts: it holds the time it was made).
        const auto given = [&] {
            if (file.empty()) return HeadlessTest::fe().clipboard_png();
            const std::string bytes = HeadlessTest::file_bytes(file);
            if (kind != Export::Eps || bytes == older) return bytes;
            return ::testing::PrintToString(picture_checks::eps_texts(bytes));
        };
        // Everything the export needs is made before its allocations are
        // counted: the old file, the file dialog's answer.
        const auto ready = [&] {
            HeadlessTest::fe().set_clipboard({}, {});
            if (!file.empty()) {
                std::ofstream(file, std::ios::binary) << older;
                HeadlessTest::fe().queue_file((saves.path() / "memory").string());
            }
            HeadlessTest::fe().clear_shown();
        };
        const auto run = [&] {
            if (item) {
                rt::run_callback(item);
                return;
            }
            try {
                tiff();
            } catch (const rt::Error&) {
                // Its action ends with the box's text as its error.
            }
        };
        ready();
        run();
        const std::string expected = given();
        ASSERT_NE(expected, file.empty() ? std::string() : older) << "the export without a failure";

        const std::string unnamed = rt::errors::not_enough_memory(rt::errors::unnamed_work);
        bool started = false;
        // Cairo 1.16 smashes its own stack (the process aborts) when an
        // allocation fails while it strokes a path into an image: out of the
        // program's reach, so those allocations are left alone.
        const struct Spared {
            explicit Spared(bool image) {
                if (image) rt_test::spare_allocations_under({"cairo_stroke", "cairo_stroke_preserve"});
            }
            ~Spared() { rt_test::spare_allocations_under({}); }
        } spared(kind != Export::Eps);
        const std::size_t failed = rt_test::fail_each_allocation(ready, run, [&](std::size_t n) {
            SCOPED_TRACE("allocation " + std::to_string(n));
            HeadlessTest::fe().clear_pending();
            std::vector<std::string> told;
            for (const rt::ShownDialog& d : HeadlessTest::fe().shown())
                if (d.kind == "msgbox") told.push_back(d.text);
            const std::string window_now = rt_test::store_dump();
            EXPECT_TRUE(window_now == window) << first_difference(window_now, window);
            if (told.empty()) {
                const std::string library = rt_test::failed_allocation_library();
                const bool renderer = library.rfind("libcairo", 0) == 0 || library.rfind("libpixman", 0) == 0;
                EXPECT_TRUE(given() == expected || renderer)
                    << "done without the allocation (made by " << library << "), as without a failure";
                return;
            }
            // The click's own start (its transaction, its callback read)
            // comes before the export and says the dispatcher's words.
            if (told == std::vector<std::string>{said})
                started = true;
            else
                EXPECT_TRUE(!started && told == std::vector<std::string>{unnamed}) << ::testing::PrintToString(told);
            EXPECT_TRUE(given() == (file.empty() ? std::string() : older)) << "the picture went out";
            // The next export works.
            ready();
            run();
            EXPECT_TRUE(given() == expected) << "the export after one that ran out of memory";
        });
        EXPECT_TRUE(started);
        EXPECT_GT(failed, 0u);
    }

private:
    // The export's layout with the limits its page should show set by hand:
    // `limits` [xmin xmax ymin ymax], and where `equal` the shorter range
    // widened about its centre so that a data unit is as long across as up
    // in the axes box the layout gives (in pixels).
    rt::ExportArrangement shown_at(display::ExportKind kind, const rt::Matrix& limits, bool equal) const {
        return [this, kind, limits, equal] {
            display::lay_out_for_export(kind, policy);
            const rt::Handle ax = rt::gca();
            rt::Matrix l = limits;
            if (equal) {
                rt::set(ax, "Units", "pixels");
                const rt::Matrix box = rt::get(ax, "Position").matrix();
                const double per_px_x = (l(1) - l(0)) / box(2), per_px_y = (l(3) - l(2)) / box(3);
                const int widened = per_px_x > per_px_y ? 2 : 0;
                const double half = std::max(per_px_x, per_px_y) * box(widened == 2 ? 3 : 2) / 2;
                const double centre = (l(widened) + l(widened + 1)) / 2;
                l(widened) = centre - half;
                l(widened + 1) = centre + half;
            }
            rt::axis(ax, l);
            rt::axis(ax, "normal");
        };
    }

    // The texts of the window's page drawn as EPS, under an arrangement.
    std::vector<std::string> eps_texts_of(const char* name, const rt::ExportArrangement& arrange) const {
        const std::filesystem::path p = folder / name;
        EXPECT_NO_THROW(rt_test::export_file(rt::gcf(), "-depsc", p, arrange));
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
