// Dorvane in its real window (Qt, on the offscreen platform unless another is
// asked for): LoadData and NoGroupList of a sample, then the window's first
// paint after the analysis and full repaints of it, the axes holding one
// marker object per landmark point.
//
//   shapes_window_bench [--sample=SPECIMENSxLANDMARKS] [--draws=N] [benchmark flags]
//
// The default sample is 10000x100 (1,000,000 points), each draw measured
// N times (default 5); CI runs a small sample once.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/program_bench.hpp"
#include "bench/window_bench_start.hpp"
#include "gui/figure_canvas.hpp"
#include "gui/figure_window.hpp"
#include "gui/qt_frontend.hpp"
#include "gui/window_manager.hpp"
#include "programs/dorvane/program.hpp"

namespace {

struct Settings {
    int specimens = 10000;
    int landmarks = 100;
    int draws = 5;
    std::string file;  // the sample, written once for both benchmarks
};

// The Qt front end with the file dialog answered by one file.
class AnsweringFrontEnd : public gui::QtFrontEnd {
public:
    AnsweringFrontEnd(gui::WindowManager& windows, std::string file) : QtFrontEnd(windows), file_(std::move(file)) {}
    std::optional<rt::FileChoice> uigetfile(const std::string&, const std::string&) override {
        return gui::split_choice(file_);
    }

private:
    std::string file_;
};

void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Dorvane started with its window open at a laptop screen's size, the sample
// loaded and analysed; the event loop has not run since the analysis.
class AnalysedWindow {
public:
    AnalysedWindow(bench::HeadlessRuns& runs, const std::string& file) : program_(runs.start<dorvane::Program>()) {
        windows_ = std::make_unique<gui::WindowManager>();
        previous_ = rt::set_frontend(std::make_unique<AnsweringFrontEnd>(*windows_, file));
        window()->resize(1366, 698);
        window()->show();
        settle();
        program_->act("LoadData");
        program_->act("NoGroupList");
    }
    ~AnalysedWindow() {
        rt::set_frontend(std::move(previous_));
        rt::graphics().reset();
        windows_.reset();
        settle();
    }
    AnalysedWindow(const AnalysedWindow&) = delete;
    AnalysedWindow& operator=(const AnalysedWindow&) = delete;

    gui::FigureWindow* window() const { return windows_->window(rt::graphics().figures().front()); }
    std::size_t drawn() const { return rt::graphics().object(rt::find_tag("axes1")).children.size(); }

private:
    std::unique_ptr<dorvane::Program> program_;
    std::unique_ptr<gui::WindowManager> windows_;
    std::unique_ptr<rt::FrontEnd> previous_;
};

// From the end of the analysis until the event loop has painted the window.
void BM_FirstDrawAfterAnalysis(benchmark::State& st, Settings s) {
    bench::HeadlessRuns runs;
    for (auto _ : st) {
        st.PauseTiming();
        auto analysed = std::make_unique<AnalysedWindow>(runs, s.file);
        gui::FigureCanvas* const canvas = analysed->window()->canvas();
        const bool drawn = analysed->drawn() >= std::size_t(s.specimens) * s.landmarks && canvas->dirty();
        st.ResumeTiming();

        settle();
        const bool painted = !canvas->dirty();

        st.PauseTiming();
        analysed.reset();
        runs.finish();
        st.ResumeTiming();
        if (!drawn || !painted) {
            st.SkipWithError(drawn ? "the window was not painted" : "the analysis drew no marker per landmark");
            break;
        }
    }
}

// A full repaint of the analysed window: the figure's objects read and
// painted afresh, the controls painted over, the image handed to the screen.
void BM_RedrawAnalysedWindow(benchmark::State& st, Settings s) {
    bench::HeadlessRuns runs;
    {
        AnalysedWindow analysed(runs, s.file);
        settle();
        gui::FigureWindow* const window = analysed.window();
        gui::FigureCanvas* const canvas = window->canvas();
        if (analysed.drawn() < std::size_t(s.specimens) * s.landmarks)
            st.SkipWithError("the analysis drew no marker per landmark");
        for (auto _ : st) {
            canvas->mark_dirty();
            window->repaint();
            if (canvas->dirty()) {
                st.SkipWithError("the window was not painted");
                break;
            }
            st.PauseTiming();
            settle();
            st.ResumeTiming();
        }
        st.SetItemsProcessed(st.iterations() * s.specimens * s.landmarks);
    }
    runs.finish();
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    const bool flags_read = bench::take_own_flags(argc, argv, [&](const std::string& a) -> std::optional<bool> {
        if (a.rfind("--sample=", 0) == 0)
            return std::sscanf(a.c_str() + 9, "%dx%d", &s.specimens, &s.landmarks) == 2 && s.specimens >= 3 &&
                   s.landmarks >= 3;
        if (a.rfind("--draws=", 0) == 0) {
            s.draws = std::atoi(a.c_str() + 8);
            return s.draws >= 1;
        }
        return std::nullopt;
    });
    if (!flags_read) {
        std::fprintf(stderr,
                     "usage: shapes_window_bench [--sample=SPECIMENSxLANDMARKS] [--draws=N] [benchmark flags]\n");
        return 2;
    }
    if (!bench::start_window_bench(argc, argv, "offscreen")) return 2;

    const std::string size = std::to_string(s.specimens) + "x" + std::to_string(s.landmarks);
    const std::filesystem::path file =
        bench::round_sample_file("window_bench_" + size + ".txt", s.specimens, s.landmarks);
    s.file = file.string();
    benchmark::RegisterBenchmark(("BM_FirstDrawAfterAnalysis/" + size).c_str(), BM_FirstDrawAfterAnalysis, s)
        ->Iterations(s.draws)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_RedrawAnalysedWindow/" + size).c_str(), BM_RedrawAnalysedWindow, s)
        ->Iterations(s.draws)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(file);
    return 0;
}
