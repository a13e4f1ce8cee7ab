// Pallumet headless: the six bootstrap actions with 1,600 replicates on two
// groups of 100 specimens of 30 landmarks, drawing included; and the SBR
// distance range with 900 replicates of 20 landmarks (36,000 plotted means'
// landmarks), then one redraw of the window's axes with them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench/samples.hpp"
#include "graphics/graphics.hpp"
#include "graphics/layout/openfig.hpp"
#include "graphics/render/figure_scene.hpp"
#include "graphics/render/outputs.hpp"
#include "programs/pallumet/program.hpp"
#include "runtime/calls.hpp"
#include "runtime/console.hpp"
#include "runtime/random.hpp"
#include "runtime/scripted_frontend.hpp"
#include "runtime/tests/source_paths.hpp"

namespace {

// A fresh Pallumet with its window, groups 1 to 4 set to samples of k
// landmarks and the bootstrap item chosen.
std::unique_ptr<pallumet::Program> started(int n, int k, double boot_item) {
    rt::graphics().reset();
    auto program = std::make_unique<pallumet::Program>();
    rt::install_record(&program->record());
    rt::run_initializers(program->record());
    program->figure_module()(0, {});
    program->state.DATA1 = program->state.DATA3 = bench::sample(n, k, 0.0, 11u);
    program->state.DATA2 = program->state.DATA4 = bench::sample(n, k, 0.1, 29u);
    rt::set(rt::find_tag("BootBox"), "Value", rt::Value(boot_item));
    rt::set(rt::find_tag("BaseBox2"), "String", rt::Value(std::to_string(k / 2 + 1)));
    rt::random_stream().seed(rt::RandomStream::default_seed);
    return program;
}

void setup_runtime() {
    rt::set_figures_folder(std::filesystem::path(SHAPES_SOURCE_DIR) / "figures");
    rt::set_frontend(std::make_unique<rt::ScriptedFrontEnd>());
    rt::console().start_capture();
}

void BM_PallumetBootstrapAction(benchmark::State& st, const char* action) {
    setup_runtime();
    for (auto _ : st) {
        st.PauseTiming();
        auto program = started(100, 30, 4);  // item 4: 1,600 replicates
        st.ResumeTiming();
        program->act(action);
        st.PauseTiming();
        rt::install_record(nullptr);
        rt::console().take_captured();
        st.ResumeTiming();
    }
    rt::console().stop_capture();
}
BENCHMARK_CAPTURE(BM_PallumetBootstrapAction, GoodallFSBR, "GoodallFSBR")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_PallumetBootstrapAction, GoodallFP, "GoodallFP")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_PallumetBootstrapAction, DistanceDist, "DistanceDist")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_PallumetBootstrapAction, DistanceFour, "DistanceFour")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_PallumetBootstrapAction, FullDistanceDist, "FullDistanceDist")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_PallumetBootstrapAction, SBRDistanceDist, "SBRDistanceDist")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// 900 replicates of 20 landmarks: 2 x 900 x 20 = 36,000 one-point objects
// (and the two whole-sample means). Timed: the action, then its redraw.
void BM_PallumetSBRRange900(benchmark::State& st) {
    setup_runtime();
    for (auto _ : st) {
        st.PauseTiming();
        auto program = started(50, 20, 3);  // item 3: 900 replicates
        st.ResumeTiming();
        program->act("SBRDistanceDist");
        st.PauseTiming();
        st.counters["objects"] = static_cast<double>(rt::graphics().object(rt::gca()).children.size());
        rt::install_record(nullptr);
        rt::console().take_captured();
        st.ResumeTiming();
    }
    rt::console().stop_capture();
}
BENCHMARK(BM_PallumetSBRRange900)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PallumetSBRRange900Redraw(benchmark::State& st) {
    setup_runtime();
    auto program = started(50, 20, 3);
    program->act("SBRDistanceDist");
    const rt::Handle fig = rt::gcf();
    rt::render::SceneOptions so;
    so.width = 1240;
    so.height = 830;
    for (auto _ : st) {
        const rt::render::Scene scene = rt::render::figure_scene(fig, so);
        rt::render::Image img = rt::render::render_image(scene);
        benchmark::DoNotOptimize(img.pixels.data());
    }
    rt::install_record(nullptr);
    rt::console().stop_capture();
}
BENCHMARK(BM_PallumetSBRRange900Redraw)->Unit(benchmark::kMillisecond);

}  // namespace
