// 50,000 single-point line objects, as a large sample draws one marker per
// landmark per specimen: created through plot, then rendered at 1000 x 800.
#include <benchmark/benchmark.h>

#include <fstream>

#include "graphics/graphics.hpp"
#include "graphics/render/figure_scene.hpp"
#include "graphics/render/outputs.hpp"
#include "runtime/memory.hpp"

namespace {

constexpr int kPoints = 50000;

void draw_points() {
    rt::Handle ax = rt::gca();
    rt::hold(ax, true);
    for (int i = 0; i < kPoints; ++i) {
        double t = i * 0.001;
        rt::plot(t * 0.01, (i % 97) * 0.01, "k.", {{"MarkerSize", 3}});
    }
}

void BM_Plot50000SinglePointLines(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        rt::graphics().reset();
        rt::figure();
        state.ResumeTiming();
        draw_points();
        benchmark::DoNotOptimize(rt::graphics().axes(rt::gca()).children.size());
    }
    rt::graphics().reset();
}
BENCHMARK(BM_Plot50000SinglePointLines)->Unit(benchmark::kMillisecond);

// The memory of the process in pages present, from /proc (0 elsewhere).
double resident_mb() {
    std::ifstream statm("/proc/self/statm");
    double size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<double>(rt::page_size()) / 1e6;
}

// "MB kept": what the drawing still holds in memory once its lines are
// deleted (the pages of deleted objects go back to the system).
void BM_Cla50000SinglePointLines(benchmark::State& state) {
    double kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rt::graphics().reset();
        rt::figure();
        const double before = resident_mb();
        draw_points();
        state.ResumeTiming();
        rt::cla();
        state.PauseTiming();
        kept += resident_mb() - before;
        state.ResumeTiming();
    }
    state.counters["MB kept"] = kept / static_cast<double>(state.iterations());
    rt::graphics().reset();
}
BENCHMARK(BM_Cla50000SinglePointLines)->Unit(benchmark::kMillisecond);

void BM_Render50000SinglePointLines(benchmark::State& state) {
    rt::graphics().reset();
    rt::Handle fig = rt::figure();
    rt::set(fig, "Position", rt::Value(rt::Matrix((Eigen::MatrixXd(1, 4) << 100, 100, 1000, 800).finished())));
    draw_points();
    for (auto _ : state) {
        rt::render::Scene scene = rt::render::figure_scene(fig, {1000, 800, true});
        rt::render::Image img = rt::render::render_image(scene);
        benchmark::DoNotOptimize(img.pixels.data());
    }
    rt::graphics().reset();
}
BENCHMARK(BM_Render50000SinglePointLines)->Unit(benchmark::kMillisecond);

void BM_FindobjByTagAmong50000(benchmark::State& state) {
    rt::graphics().reset();
    rt::Handle fig = rt::figure();
    rt::uicontrol(fig, rt::ControlStyle::Edit, {{"Tag", rt::Value("RefAngleBox")}});
    draw_points();
    for (auto _ : state) benchmark::DoNotOptimize(rt::find_tag("RefAngleBox"));
    rt::graphics().reset();
}
BENCHMARK(BM_FindobjByTagAmong50000)->Unit(benchmark::kMicrosecond);

}  // namespace
