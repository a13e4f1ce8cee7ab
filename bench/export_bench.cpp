// The exports of a large view against the view itself: Quorvid loads a
// landmark data file of 200,000 specimens of 12 landmarks (LoadBCXY: the
// sample registered and drawn, 2.4 million markers) and the window's picture
// is painted once, as the window paints it; then one export of that view
// (the TIFF image, the EPS file, the clipboard's PNG and SVG), each from its
// control as a user starts it.
//
// Each case reports, beside the export's own time:
//   view_s, view_peak_MB, view_held_MB  loading and showing the view: its
//                                       time, the process's peak memory, and
//                                       what the process holds once it is done
//   peak_MB, held_MB                    the same of the export
//   time_x, peak_x, held_x              the export's figures over the view's
//                                       (targets: 2, 2 and 1.2)
//   bytes_per_marker                    of the EPS file (target: 40)
// What is held is measured as each action leaves it: the dispatcher returns
// free memory to the system at the end of large work. With SHAPES_BENCH_SMOKE
// set (the CI smoke run) the sample has 500 specimens, with
// SHAPES_BENCH_SPECIMENS set that many.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/program_bench.hpp"
#include "graphics/dispatch.hpp"
#include "graphics/render/figure_scene.hpp"
#include "graphics/render/outputs.hpp"
#include "programs/quorvid/program.hpp"
#include "runtime/tests/address_space.hpp"

namespace {

constexpr int kLandmarks = 12;

// SHAPES_BENCH_SPECIMENS chooses another count.
int specimens() {
    if (const char* n = std::getenv("SHAPES_BENCH_SPECIMENS")) return std::max(3, std::atoi(n));
    return std::getenv("SHAPES_BENCH_SMOKE") ? 500 : 200000;
}

// The process's memory in MB: "VmHWM" (the peak since the last reset) or
// "VmRSS" (now).
double memory_mb(const char* field) { return rt_test::status_bytes(field) / (1 << 20); }

// Starts a new peak (Linux: 5 written to clear_refs resets VmHWM).
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// What is held once an action has ended (and the dispatcher gave back what
// it gives back).
double held_mb() { return memory_mb("VmRSS"); }

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void run(const char* tag) {
    if (rt::run_callback(rt::graphics().with_tag(tag).at(0)) != rt::DispatchResult::Ran)
        throw std::runtime_error(std::string("the control did not run: ") + tag);
}

const std::filesystem::path& sample_file() {
    static const std::filesystem::path file =
        bench::round_sample_file("export_bench_" + std::to_string(specimens()) + ".txt", specimens(), kLandmarks);
    return file;
}

// The window's picture painted once, as the window paints it.
void paint_window() {
    const rt::Handle fig = rt::graphics().figures().front();
    rt::render::SceneOptions so;
    so.children_on_demand = true;
    const rt::render::Image shown = rt::render::render_image(rt::render::figure_scene(fig, so));
    benchmark::DoNotOptimize(shown.pixels.data());
}

enum class Export { tiff, eps, clipboard };

void BM_QuorvidExportOfALargeView(benchmark::State& st, Export kind) {
    const std::filesystem::path& file = sample_file();
    const std::filesystem::path picture = bench::scratch_folder() / "picture";
    bench::HeadlessRuns runs;
    for (auto _ : st) {
        st.PauseTiming();
        auto program = runs.start<quorvid::Program>();
        reset_peak();
        const auto view_start = std::chrono::steady_clock::now();
        rt::scripted_frontend().queue_file(file.string());
        run("LoadBCXYButton");
        paint_window();
        const double view_s = seconds_since(view_start);
        const double view_peak = memory_mb("VmHWM");
        const double view_held = held_mb();
        const double markers = double(rt::graphics().object(rt::gca()).children.size());
        if (markers < double(specimens()) * kLandmarks) {
            st.SkipWithError("the sample was not drawn");
            break;
        }
        if (kind != Export::clipboard) rt::scripted_frontend().queue_file(picture.string());
        reset_peak();
        st.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        run(kind == Export::tiff ? "SaveImage" : kind == Export::eps ? "SaveEPSItem" : "CopyImageItem");
        const double export_s = seconds_since(start);

        st.PauseTiming();
        const double peak = memory_mb("VmHWM");
        const double held = held_mb();
        st.counters["view_s"] = view_s;
        st.counters["view_peak_MB"] = view_peak;
        st.counters["view_held_MB"] = view_held;
        st.counters["peak_MB"] = peak;
        st.counters["held_MB"] = held;
        st.counters["time_x"] = export_s / view_s;
        st.counters["peak_x"] = peak / view_peak;
        st.counters["held_x"] = held / view_held;
        if (kind == Export::eps) {
            const auto eps = bench::scratch_folder() / "picture.eps";
            st.counters["bytes_per_marker"] = double(std::filesystem::file_size(eps)) / markers;
        }
        if (kind == Export::clipboard && rt::scripted_frontend().clipboard_png().empty())
            st.SkipWithError("nothing on the clipboard");
        program.reset();
        rt::graphics().reset();
        runs.finish();
        st.ResumeTiming();
    }
}

void timed_once(benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime(); }

BENCHMARK_CAPTURE(BM_QuorvidExportOfALargeView, tiff, Export::tiff)->Apply(timed_once);
BENCHMARK_CAPTURE(BM_QuorvidExportOfALargeView, eps, Export::eps)->Apply(timed_once);
BENCHMARK_CAPTURE(BM_QuorvidExportOfALargeView, clipboard, Export::clipboard)->Apply(timed_once);

}  // namespace
