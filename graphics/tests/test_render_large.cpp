// Exports of views with many markers: the drawing is long work that tells
// the front end how far it has come and stops, writing nothing, when the
// user asks (while the window shows its own view); the EPS file holds a
// marker in a procedure call of a few tens of bytes and the SVG places a
// symbol by reference; the clipboard leaves out an SVG no program would take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "graphics/graphics.hpp"
#include "graphics/render/outputs.hpp"
#include "graphics/render/print.hpp"
#include "graphics/tests/export_file.hpp"
#include "graphics/tests/picture_checks.hpp"
#include "graphics/tests/test_support.hpp"
#include "runtime/files.hpp"
#include "runtime/long_work.hpp"
#include "runtime/scripted_frontend.hpp"

namespace rr = rt::render;

namespace fs = std::filesystem;

namespace {

// A scripted front end that hears the long work, notes what the status line
// would say at each report and what the window shows then, and asks to stop
// at the report it is told to.
struct Reporting : rt::ScriptedFrontEnd {
    void work_started(const std::string& what, std::int64_t total) override {
        started.push_back(what + " of " + std::to_string(total));
        what_ = what;
        total_ = total;
    }
    bool work_progress(std::int64_t done) override {
        texts.push_back(rt::progress_text(what_, done, total_));
        if (watch) shown.push_back(watch());
        return stop && stop(int(texts.size()), done);
    }
    void work_ended() override { ++ended; }
    void clear() {
        started.clear();
        texts.clear();
        shown.clear();
        ended = 0;
    }
    // Whether the user asks to stop at this report (counted from 1), which
    // counts so far.
    std::function<bool(int report, std::int64_t done)> stop;
    std::function<std::vector<std::string>()> watch;
    std::vector<std::string> started;
    std::vector<std::string> texts;
    std::vector<std::vector<std::string>> shown;
    int ended = 0;

private:
    std::string what_;
    std::int64_t total_ = 0;
};

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The marks of the markers' places as another Cairo might write them: the
// vector pictures then draw their markers through Cairo.
void marks_in_another_form(std::string& drawn, bool eps) {
    const std::string mark = eps ? "0.125 0.125 0.5 0.25 re f" : "M 0.125 0.125 L 0.625 0.125";
    const std::string other = eps ? "0.125 0.125 0.5 0.25 rectfill" : "M 0.125 0.125 H 0.625";
    for (std::size_t at = drawn.find(mark); at != std::string::npos; at = drawn.find(mark, at))
        drawn.replace(at, mark.size(), other);
}

class RenderLarge : public rt_test::FreshGraphics {
protected:
    void SetUp() override {
        FreshGraphics::SetUp();
        auto fe = std::make_unique<Reporting>();
        reporting = fe.get();
        previous = rt::set_frontend(std::move(fe));
        fig = rt::figure({{"Position", rt::Value(rt::Matrix{{10, 10, 400, 300}})}});
        ax = rt::gca();
    }
    void TearDown() override {
        rt::set_frontend(std::move(previous));
        FreshGraphics::TearDown();
    }
    // n markers in one line object, on a spiral.
    void markers(int n, const char* spec) {
        rt::hold(ax, true);
        const Eigen::RowVectorXd t = Eigen::RowVectorXd::LinSpaced(n, 0, 60);
        rt::plot(rt::Matrix(t.array() * t.array().cos()), rt::Matrix(t.array() * t.array().sin()), spec,
                 {{"MarkerSize", rt::Value(3.0)}});
    }
    Reporting* reporting = nullptr;
    std::unique_ptr<rt::FrontEnd> previous;
    const rt_test::TempFolder folder;
    rt::Handle fig = 0, ax = 0;
};

// The exports of 70,000 markers: what runs (the status line's words), the
// line at the first report, and what the stop says.
struct ExportCase {
    const char* device;
    bool cairo_markers;  // the marks of the markers' places not found
    const char* what;
    const char* first;
    const char* said;
};
const ExportCase kExports[] = {
    {"-depsc", false, "Saving the picture as EPS (Escape stops it)",
     "Saving the picture as EPS (Escape stops it): 21,845 of 70,000",
     "Saving the picture as EPS stopped; nothing was written."},
    {"-depsc", true, "Saving the picture as EPS (Escape stops it)",
     "Saving the picture as EPS (Escape stops it): 21,845 of 70,000",
     "Saving the picture as EPS stopped; nothing was written."},
    {"-dtiff", false, "Saving the picture as a TIFF image (Escape stops it)",
     "Saving the picture as a TIFF image (Escape stops it): 32,768 of 70,000",
     "Saving the picture as a TIFF image stopped; nothing was written."},
    {"-dpng", false, "Saving the picture as PNG (Escape stops it)",
     "Saving the picture as PNG (Escape stops it): 32,768 of 70,000",
     "Saving the picture as PNG stopped; nothing was written."},
    {"-dsvg", false, "Saving the picture as SVG (Escape stops it)",
     "Saving the picture as SVG (Escape stops it): 21,845 of 70,000",
     "Saving the picture as SVG stopped; nothing was written."},
    {"-dsvg", true, "Saving the picture as SVG (Escape stops it)",
     "Saving the picture as SVG (Escape stops it): 21,845 of 70,000",
     "Saving the picture as SVG stopped; nothing was written."},
    // The PNG and then the SVG.
    {"-dmeta", false, "Copying the picture (Escape stops it)",
     "Copying the picture (Escape stops it): 16,384 of 70,000",
     "Copying the picture stopped; the clipboard is as it was."},
};

}  // namespace

// 70,000 markers, every check for the user's stop reported: the export says
// what runs from its first report to its last. Stopped at the first report,
// at the second and at the last (where the marks of the markers' places are
// not found and Cairo draws the markers, at the first report of that last
// pass), each export throws rt::WorkStopped with its words, the old file
// keeps its bytes and no temporary file is left (the file, opened as the
// programs open it, is dropped on the way out), the clipboard is as it was; at every report the
// window showed its own view, not the export's layout.
TEST_F(RenderLarge, AnExportStoppedAtAnyReportWritesNothing) {
    markers(70000, "k.");
    rt::set(ax, "Units", "normalized");
    const std::vector<std::string> view = picture_checks::window_view(fig, ax);
    const auto arrange = [&] {
        rt::set(ax, "Units", "pixels");
        rt::set(ax, "Position", rt::Matrix{{20, 20, 300, 250}});
        rt::axis(ax, rt::Matrix{{-80, 80, -80, 80}});
    };
    reporting->watch = [&] { return picture_checks::window_view(fig, ax); };
    const rt::detail::ReportPauseForTests every_check(std::chrono::milliseconds(0));
    const fs::path old = folder.path() / "old";
    for (const ExportCase& c : kExports) {
        SCOPED_TRACE(std::string(c.device) + (c.cairo_markers ? " through Cairo" : ""));
        std::optional<rr::testing::CairoTextRewrite> rewrite;
        if (c.cairo_markers) rewrite.emplace(marks_in_another_form);
        const bool clipboard = std::string(c.device) == "-dmeta";
        const std::string started = std::string(c.what) + " of 70000";
        const auto run = [&] {
            if (clipboard)
                rt::print_figure(fig, {"-noui", c.device}, arrange);
            else
                rt_test::export_file(fig, c.device, old, arrange);
        };
        using Stop = std::function<bool(int, std::int64_t)>;
        std::vector<std::pair<std::string, Stop>> stops = {
            {"the first report", [](int report, std::int64_t) { return report == 1; }},
            {"the second report", [](int report, std::int64_t) { return report == 2; }},
        };
        if (c.cairo_markers) {
            // The third walk of the scene draws the markers.
            stops.emplace_back("the first report of the last pass",
                               [](int, std::int64_t done) { return done > 2 * 70000 / 3; });
        } else {
            // Not stopped: the reports it makes.
            reporting->clear();
            reporting->stop = nullptr;
            run();
            const std::vector<std::string> texts = reporting->texts;
            ASSERT_GE(texts.size(), 3u);
            EXPECT_EQ(texts.front(), c.first);
            for (const std::string& t : texts) EXPECT_EQ(t.rfind(std::string(c.what) + ": ", 0), 0u) << t;
            EXPECT_EQ(reporting->started, std::vector<std::string>{started});
            EXPECT_EQ(reporting->ended, 1);
            const int last = int(texts.size());
            stops.emplace_back("the last report", [last](int report, std::int64_t) { return report == last; });
        }
        for (const auto& [when, stop] : stops) {
            SCOPED_TRACE("stopped at " + when);
            std::ofstream(old, std::ios::binary) << "old picture";
            reporting->set_clipboard("old png", "old svg");
            reporting->clear();
            reporting->stop = stop;
            try {
                run();
                ADD_FAILURE() << "not stopped";
            } catch (const rt::WorkStopped& e) {
                EXPECT_EQ(std::string(e.what()), c.said);
            }
            EXPECT_EQ(rt_test::read_file(old), "old picture");
            EXPECT_TRUE(rt_test::other_files(folder.path(), {"old"}).empty());
            EXPECT_EQ(reporting->clipboard_png(), "old png");
            EXPECT_EQ(reporting->clipboard_svg(), "old svg");
            EXPECT_EQ(reporting->started, std::vector<std::string>{started});
            ASSERT_FALSE(reporting->texts.empty());
            EXPECT_EQ(reporting->texts.front(), c.first);
            EXPECT_EQ(reporting->ended, 1);
            for (const auto& shown : reporting->shown) EXPECT_EQ(shown, view);
            EXPECT_EQ(picture_checks::window_view(fig, ax), view);
        }
    }
}

// Reported at every check, an export counts up to the figure's markers,
// pass after pass; work that ends before the pause between reports has
// passed tells the front end nothing.
TEST_F(RenderLarge, AnExportCountsUpToTheFiguresMarkers) {
    const fs::path eps = folder.path() / "large.eps";
    markers(200000, "k.");
    markers(5000, "bo");
    {
        const rt::detail::ReportPauseForTests every_check(std::chrono::milliseconds(0));
        ASSERT_NO_THROW(rt_test::export_file(fig, "-depsc", eps));
    }
    EXPECT_EQ(reporting->started, std::vector<std::string>{"Saving the picture as EPS (Escape stops it) of 205000"});
    ASSERT_GE(reporting->texts.size(), 9u);
    EXPECT_EQ(reporting->texts.front(), "Saving the picture as EPS (Escape stops it): 21,845 of 205,000");
    std::vector<std::int64_t> counts;
    for (const std::string& t : reporting->texts) {
        const std::size_t from = t.find(": ") + 2;
        std::string digits;
        for (const char ch : t.substr(from, t.find(" of ", from) - from))
            if (ch != ',') digits += ch;
        counts.push_back(std::stoll(digits));
    }
    // The last report comes in the last of the three walks of the scene.
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    EXPECT_GT(counts.back(), 2 * 205000 / 3);
    EXPECT_LE(counts.back(), 205000);
    EXPECT_EQ(reporting->ended, 1);
    EXPECT_EQ(count(rt_test::read_file(eps), " sm0\n"), 200000u);

    reporting->clear();
    const rt::detail::ReportPauseForTests never(std::chrono::hours(1));
    ASSERT_NO_THROW(rt_test::export_file(fig, "-depsc", eps));
    EXPECT_TRUE(reporting->started.empty());
    EXPECT_TRUE(reporting->texts.empty());
    EXPECT_EQ(reporting->ended, 0);
}

// A few thousand markers of two looks: each look is one procedure (EPS) or
// symbol (SVG), each marker one call or reference; the EPS grows by less
// than 40 bytes a marker.
TEST_F(RenderLarge, MarkersAreCallsOfOneProcedureALook) {
    rt::axis(ax, rt::Matrix{{-70, 70, -70, 70}});
    markers(1, "bo");
    const fs::path one = folder.path() / "one.eps", many = folder.path() / "many.eps";
    ASSERT_NO_THROW(rt_test::export_file(fig, "-depsc", one));
    markers(3000, "bo");
    rt::plot(ax, rt::Matrix{{0, 10, 20}}, rt::Matrix{{0, 10, 20}}, "rs",
             {{"MarkerFaceColor", rt::Value(rt::rgb(1, 1, 0))}});
    ASSERT_NO_THROW(rt_test::export_file(fig, "-depsc", many));
    const std::string eps = rt_test::read_file(many);
    EXPECT_EQ(count(eps, "\n/sm0 {"), 1u);
    EXPECT_EQ(count(eps, "\n/sm1 {"), 1u);
    EXPECT_EQ(count(eps, "\n/sm2 {"), 0u);
    EXPECT_EQ(count(eps, " sm0\n"), 3001u);
    EXPECT_EQ(count(eps, " sm1\n"), 3u);
    const double per_marker = double(fs::file_size(many) - fs::file_size(one)) / 3003;
    EXPECT_LT(per_marker, 40);

    const fs::path svg = folder.path() / "many.svg";
    ASSERT_NO_THROW(rt_test::export_file(fig, "-dsvg", svg));
    const std::string text = rt_test::read_file(svg);
    EXPECT_EQ(count(text, "<symbol overflow=\"visible\" id=\"shapes-marker-"), 2u);
    EXPECT_EQ(count(text, "<use xlink:href=\"#shapes-marker-0\""), 3001u);
    EXPECT_EQ(count(text, "<use xlink:href=\"#shapes-marker-1\""), 3u);
}

// Past 250,000 markers the clipboard holds the PNG alone.
TEST_F(RenderLarge, TheClipboardLeavesOutTheSvgOfAVeryLargePicture) {
    markers(250000, "k.");
    ASSERT_NO_THROW(rt::print_figure(fig, std::vector<std::string>{"-noui", "-dmeta"}));
    EXPECT_NE(reporting->clipboard_svg().find("<svg"), std::string::npos);
    markers(1, "k.");
    ASSERT_NO_THROW(rt::print_figure(fig, std::vector<std::string>{"-noui", "-dmeta"}));
    EXPECT_EQ(reporting->clipboard_svg(), "");
    EXPECT_FALSE(picture_checks::png_pixels(reporting->clipboard_png()).empty());
}
