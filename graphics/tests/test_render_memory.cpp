// Exports when memory runs out: each says so in its own words and leaves the
// window, the file and the clipboard as they were; putting the window back
// never fails; the fonts are loaded once, when a program starts, never by
// an export; markers blended on many threads allocate nothing there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/dispatch.hpp"
#include "graphics/graphics.hpp"
#include "graphics/render/fonts.hpp"
#include "graphics/render/print.hpp"
#include "graphics/tests/export_file.hpp"
#include "graphics/tests/picture_checks.hpp"
#include "graphics/tests/test_support.hpp"
#include "runtime/error.hpp"
#include "runtime/scripted_frontend.hpp"
#include "runtime/tests/allocation_failure.hpp"

namespace fs = std::filesystem;

namespace {

class RenderMemory : public ::testing::Test {
protected:
    void SetUp() override {
        rt::graphics().reset();
        previous = rt::set_frontend(std::make_unique<rt::ScriptedFrontEnd>());
        fig = rt::figure({{"Position", rt::Value(rt::Matrix{{10, 10, 320, 240}})}});
        ax = rt::gca();
        // Lines, filled markers, tick labels and a bold title: every kind of
        // drawing an export makes.
        rt::plot(rt::Matrix{{0.1, 0.5, 0.9}}, rt::Matrix{{0.2, 0.8, 0.3}}, "ro-",
                 {{"MarkerFaceColor", rt::Value(rt::rgb(1, 0, 0))}});
        rt::title("Shapes", {{"FontWeight", rt::Value("bold")}});
    }
    void TearDown() override {
        rt::set_frontend(std::move(previous));
        rt::graphics().reset();
    }
    // The window laid out otherwise for the picture, as the exports do.
    void arrange() const {
        rt::set(ax, "Units", "characters");
        rt::set(ax, "Position", rt::Matrix{{12, 3, 30, 12}});
        rt::axis(ax, rt::Matrix{{-1, 2, -1, 2}});
        rt::axis(ax, "equal");
    }
    std::unique_ptr<rt::FrontEnd> previous;
    // The sweeps save hundreds of times.
    const rt_test::TempFolder folder{rt_test::TempFolder::Where::memory};
    const fs::path& dir = folder.path();
    rt::Handle fig = 0, ax = 0;
};

// A listener of the store that fails (a screen that cannot allocate) on
// every change of one property (every property: ""), once armed.
struct FailingListener : rt::GraphicsListener {
    explicit FailingListener(std::string_view failing) : failing(failing) { rt::graphics().add_listener(this); }
    ~FailingListener() override { rt::graphics().remove_listener(this); }
    void property_changed(rt::Handle, std::string_view property) override {
        if (armed && (failing.empty() || property == failing)) throw std::bad_alloc();
    }
    std::string_view failing;
    bool armed = false;
};

// Notes every change it is told of.
struct NotingListener : rt::GraphicsListener {
    NotingListener() { rt::graphics().add_listener(this); }
    ~NotingListener() override { rt::graphics().remove_listener(this); }
    void property_changed(rt::Handle, std::string_view property) override {
        if (noting) told.emplace_back(property);
    }
    std::vector<std::string> told;
    bool noting = false;
};

}  // namespace

// Each export, its every allocation made to fail in turn: an
// rt::OutOfMemory in the export's words, the window's view as before, the
// old file and the clipboard untouched; the next export works. Cairo's
// allocations while it strokes into an image are left alone: it smashes its
// own stack when one of them fails.
TEST_F(RenderMemory, EveryExportThatRunsOutOfMemorySaysSoAndChangesNothing) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
    rt::render::start_fonts();
    const std::vector<std::string> view = picture_checks::window_view(fig, ax);
    struct Case {
        const char* device;
        const char* words;
        bool image;
    };
    const Case cases[] = {{"-depsc", "save the picture as EPS", false},
                          {"-dtiff", "save the picture as a TIFF image", true},
                          {"-dpng", "save the picture as PNG", true},
                          {"-dsvg", "save the picture as SVG", false},
                          {"-dmeta", "copy the picture", true}};
    const fs::path file = dir / "picture";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(rt::export_words(c.device), std::string(c.words));
        const bool clipboard = std::string_view(c.device) == "-dmeta";
        const std::vector<std::string> clipboard_options{"-noui", c.device};
        const auto ready = [&] {
            std::ofstream(file, std::ios::binary) << "old";
            rt::scripted_frontend().set_clipboard({}, {});
            rt::scripted_frontend().clear_shown();
        };
        std::string said;
        const auto run = [&] {
            said.clear();
            try {
                if (clipboard)
                    rt::print_figure(fig, clipboard_options, [&] { arrange(); });
                else
                    rt_test::export_file(fig, c.device, file, [&] { arrange(); });
            } catch (const rt::OutOfMemory& e) {
                said = e.doing();
            }
        };
        const auto given = [&] {
            return clipboard ? rt::scripted_frontend().clipboard_svg() : rt_test::read_file(file);
        };
        rt_test::spare_allocations_under(c.image ? std::vector<std::string>{"cairo_stroke", "cairo_stroke_preserve"}
                                                 : std::vector<std::string>{});
        const std::size_t failed = rt_test::fail_each_allocation(ready, run, [&](std::size_t n) {
            SCOPED_TRACE("allocation " + std::to_string(n));
            EXPECT_EQ(picture_checks::window_view(fig, ax), view);
            EXPECT_TRUE(rt::scripted_frontend().shown().empty());
            if (said.empty()) {
                EXPECT_NE(given(), clipboard ? "" : "old") << "neither written nor said";
                return;
            }
            EXPECT_EQ(said, c.words);
            EXPECT_EQ(given(), clipboard ? "" : "old");
            ready();
            run();
            EXPECT_EQ(said, "") << "the export after one that ran out of memory";
            EXPECT_NE(given(), clipboard ? "" : "old") << "the export after one that ran out of memory";
        });
        rt_test::spare_allocations_under({});
        EXPECT_GT(failed, 0u);
    }
}

// A screen that fails while the window is put back after an export keeps
// nothing from coming back: every value is restored first, every other
// listener is told, and nothing leaves the export.
TEST_F(RenderMemory, AListenerThatFailsWhileTheWindowIsPutBackStopsNothing) {
    rt::set(ax, "Units", "normalized");
    const std::vector<std::string> view = picture_checks::window_view(fig, ax);
    for (const std::string_view failing : {"Units", "Position", "XLim", ""}) {
        SCOPED_TRACE(std::string(failing));
        NotingListener noted;
        {
            FailingListener failing_listener(failing);
            EXPECT_NO_THROW(rt_test::export_file(fig, "-dpng", dir / "p.png", [&] {
                arrange();
                // From here on: the window put back.
                failing_listener.armed = true;
                noted.noting = true;
            }));
        }
        EXPECT_EQ(picture_checks::window_view(fig, ax), view);
        for (const char* told : {"Units", "Position", "XLim"})
            EXPECT_EQ(std::count(noted.told.begin(), noted.told.end(), told), 1) << told;
    }
}

// The busy pointer comes back after an action whatever a listener does.
TEST_F(RenderMemory, ThePointerComesBackWhenAListenerFails) {
    FailingListener failing("Pointer");
    for (const auto& restore :
         {std::function<void()>([&] { rt::restore_pointer(fig); }), std::function<void()>(rt::restore_pointers)}) {
        failing.armed = false;
        rt::set(fig, "Pointer", "watch");
        failing.armed = true;
        restore();
        EXPECT_EQ(rt::get_text(fig, "Pointer"), "arrow");
    }
}

// Markers past the threshold are blended on the loop threads: those
// threads allocate nothing, so failing each allocation of the caller's
// thread reaches every allocation of an export.
TEST_F(RenderMemory, MarkersBlendedOnManyThreadsAllocateNothingThere) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
    rt::render::start_fonts();
    rt::hold(ax, true);
    const rt::Matrix x = rt::Matrix(Eigen::RowVectorXd::LinSpaced(6000, 0, 1));
    rt::plot(x, rt::Matrix(x.array().sin()), "bo");
    const std::string path = (dir / "many.png").string();
    ASSERT_NO_THROW(rt_test::export_file(fig, "-dpng", path));  // the loop threads started
    std::size_t own = 0, every = 0;
    {
        const rt_test::FailingAllocation count(0, rt_test::Counted::this_thread);
        ASSERT_NO_THROW(rt_test::export_file(fig, "-dpng", path));
        own = count.count();
    }
    {
        const rt_test::FailingAllocation count(0, rt_test::Counted::every_thread);
        ASSERT_NO_THROW(rt_test::export_file(fig, "-dpng", path));
        every = count.count();
    }
    EXPECT_GT(own, 0u);
    EXPECT_EQ(every, own);
}

// The first text drawn loads the font configuration unless a program start
// has: after rt::render::start_fonts, an export allocates nothing in the
// font library. Each case runs in a fresh process, where no text was drawn.
TEST_F(RenderMemory, AfterTheFontsAreStartedNoExportLoadsThem) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = (dir / "text.png").string();
    const auto by_fonts = [&] {
        return rt_test::allocations_by("libfontconfig", [&] { rt_test::export_file(fig, "-dpng", path); });
    };
    EXPECT_EXIT(
        {
            rt::render::start_fonts();
            std::exit(by_fonts() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::exit(by_fonts() > 0 ? 0 : 1), ::testing::ExitedWithCode(0), "") << "the check sees a load";
}
