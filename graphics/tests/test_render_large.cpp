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
#include <string>
#include <vector>

#include "graphics/graphics.hpp"
#include "graphics/render/print.hpp"
#include "graphics/tests/picture_checks.hpp"
#include "graphics/tests/test_support.hpp"
#include "runtime/files.hpp"
#include "runtime/long_work.hpp"
#include "runtime/scripted_frontend.hpp"

namespace fs = std::filesystem;

namespace {

// A scripted front end that hears the long work and, when told to, asks to
// stop at its first report; it notes what the window shows at each report.
struct Reporting : rt::ScriptedFrontEnd {
    void work_started(const std::string& what, std::int64_t total) override {
        started.push_back(what + " of " + std::to_string(total));
    }
    bool work_progress(std::int64_t done) override {
        reports.push_back(done);
        if (watch) shown.push_back(watch());
        return stop;
    }
    void work_ended() override { ++ended; }
    bool stop = false;
    std::function<std::vector<std::string>()> watch;
    std::vector<std::string> started;
    std::vector<std::int64_t> reports;
    std::vector<std::vector<std::string>> shown;
    int ended = 0;
};

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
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

}  // namespace

// 70,000 markers: the drawing reports after its first 65,536 steps. Stopped
// there, each export throws rt::WorkStopped with its words, the old file
// keeps its bytes and no temporary file is left (print_to's caller drops its
// file on the way out), the clipboard is as it was; while the picture was
// drawn the window showed its own view, not the export's layout.
TEST_F(RenderLarge, AnExportStoppedWritesNothing) {
    markers(70000, "k.");
    rt::set(ax, "Units", "normalized");
    const std::vector<std::string> view = picture_checks::window_view(fig, ax);
    const auto arrange = [&] {
        rt::set(ax, "Units", "pixels");
        rt::set(ax, "Position", rt::Matrix{{20, 20, 300, 250}});
        rt::axis(ax, rt::Matrix{{-80, 80, -80, 80}});
    };
    reporting->stop = true;
    reporting->watch = [&] { return picture_checks::window_view(fig, ax); };
    struct Case {
        const char* device;
        const char* started;  // what runs, and of how many steps
        const char* said;
    };
    const Case cases[] = {
        {"-depsc", "Saving the picture as EPS of 70000", "Saving the picture as EPS stopped; nothing was written."},
        {"-dtiff", "Saving the picture as a TIFF image of 70000",
         "Saving the picture as a TIFF image stopped; nothing was written."},
        {"-dpng", "Saving the picture as PNG of 70000", "Saving the picture as PNG stopped; nothing was written."},
        {"-dsvg", "Saving the picture as SVG of 70000", "Saving the picture as SVG stopped; nothing was written."},
        // The PNG and then the SVG.
        {"-dmeta", "Copying the picture of 140000", "Copying the picture stopped; the clipboard is as it was."},
    };
    const fs::path old = folder.path() / "old";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        const bool clipboard = std::string(c.device) == "-dmeta";
        for (const bool into_file : {false, true}) {
            if (clipboard && into_file) continue;
            std::ofstream(old, std::ios::binary) << "old picture";
            reporting->set_clipboard("old png", "old svg");
            reporting->started.clear();
            reporting->reports.clear();
            reporting->shown.clear();
            reporting->ended = 0;
            try {
                if (into_file) {
                    rt::FileWriter out = rt::FileWriter::open(old, "w");
                    rt::print_to(fig, c.device, out, arrange);
                } else {
                    const std::vector<std::string> options = clipboard
                                                                 ? std::vector<std::string>{"-noui", c.device}
                                                                 : std::vector<std::string>{c.device, old.string()};
                    rt::print_figure(fig, options, arrange);
                }
                ADD_FAILURE() << "not stopped";
            } catch (const rt::WorkStopped& e) {
                EXPECT_EQ(std::string(e.what()), c.said);
            }
            EXPECT_EQ(rt_test::read_file(old), "old picture");
            EXPECT_TRUE(rt_test::other_files(folder.path(), {"old"}).empty());
            EXPECT_EQ(reporting->clipboard_png(), "old png");
            EXPECT_EQ(reporting->clipboard_svg(), "old svg");
            EXPECT_EQ(reporting->started, std::vector<std::string>{c.started});
            EXPECT_EQ(reporting->reports, std::vector<std::int64_t>{65536});
            EXPECT_EQ(reporting->ended, 1);
            ASSERT_EQ(reporting->shown.size(), 1u);
            EXPECT_EQ(reporting->shown[0], view);
            EXPECT_EQ(picture_checks::window_view(fig, ax), view);
        }
    }
}

// Not stopped, the export reports what runs, from its first batch to its
// end, and writes the picture; a small one reports nothing.
TEST_F(RenderLarge, AnExportReportsHowFarItHasCome) {
    const fs::path eps = folder.path() / "small.eps";
    markers(5000, "bo");
    ASSERT_TRUE(rt::print_figure(fig, "-depsc", eps.string()));
    EXPECT_TRUE(reporting->started.empty());
    EXPECT_TRUE(reporting->reports.empty());
    markers(200000, "k.");
    ASSERT_TRUE(rt::print_figure(fig, "-depsc", eps.string()));
    EXPECT_EQ(reporting->started, std::vector<std::string>{"Saving the picture as EPS of 205000"});
    ASSERT_FALSE(reporting->reports.empty());
    EXPECT_EQ(reporting->reports.front(), 65536);
    EXPECT_TRUE(std::is_sorted(reporting->reports.begin(), reporting->reports.end()));
    EXPECT_LE(reporting->reports.back(), 205000);
    EXPECT_EQ(reporting->ended, 1);
    EXPECT_EQ(count(rt_test::read_file(eps), " sm1\n"), 200000u);
}

// A few thousand markers of two looks: each look is one procedure (EPS) or
// symbol (SVG), each marker one call or reference; the EPS grows by less
// than 40 bytes a marker.
TEST_F(RenderLarge, MarkersAreCallsOfOneProcedureALook) {
    rt::axis(ax, rt::Matrix{{-70, 70, -70, 70}});
    markers(1, "bo");
    const fs::path one = folder.path() / "one.eps", many = folder.path() / "many.eps";
    ASSERT_TRUE(rt::print_figure(fig, "-depsc", one.string()));
    markers(3000, "bo");
    rt::plot(ax, rt::Matrix{{0, 10, 20}}, rt::Matrix{{0, 10, 20}}, "rs",
             {{"MarkerFaceColor", rt::Value(rt::rgb(1, 1, 0))}});
    ASSERT_TRUE(rt::print_figure(fig, "-depsc", many.string()));
    const std::string eps = rt_test::read_file(many);
    EXPECT_EQ(count(eps, "\n/sm0 {"), 1u);
    EXPECT_EQ(count(eps, "\n/sm1 {"), 1u);
    EXPECT_EQ(count(eps, "\n/sm2 {"), 0u);
    EXPECT_EQ(count(eps, " sm0\n"), 3001u);
    EXPECT_EQ(count(eps, " sm1\n"), 3u);
    const double per_marker = double(fs::file_size(many) - fs::file_size(one)) / 3003;
    EXPECT_LT(per_marker, 40);

    const fs::path svg = folder.path() / "many.svg";
    ASSERT_TRUE(rt::print_figure(fig, "-dsvg", svg.string()));
    const std::string text = rt_test::read_file(svg);
    EXPECT_EQ(count(text, "<symbol overflow=\"visible\" id=\"shapes-marker-"), 2u);
    EXPECT_EQ(count(text, "<use xlink:href=\"#shapes-marker-0\""), 3001u);
    EXPECT_EQ(count(text, "<use xlink:href=\"#shapes-marker-1\""), 3u);
}

// Past 250,000 markers the clipboard holds the PNG alone.
TEST_F(RenderLarge, TheClipboardLeavesOutTheSvgOfAVeryLargePicture) {
    markers(250000, "k.");
    ASSERT_TRUE(rt::print_figure(fig, std::vector<std::string>{"-noui", "-dmeta"}));
    EXPECT_NE(reporting->clipboard_svg().find("<svg"), std::string::npos);
    markers(1, "k.");
    ASSERT_TRUE(rt::print_figure(fig, std::vector<std::string>{"-noui", "-dmeta"}));
    EXPECT_EQ(reporting->clipboard_svg(), "");
    EXPECT_FALSE(picture_checks::png_pixels(reporting->clipboard_png()).empty());
}
