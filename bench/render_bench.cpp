// Painting many one-point line objects, as the configuration plots make them
// (one marker per landmark): 50,000 of them on a 1000 x 800 canvas.
#include <benchmark/benchmark.h>

#include <random>

#include "graphics/graphics.hpp"
#include "graphics/render/figure_scene.hpp"
#include "graphics/render/outputs.hpp"

namespace {

constexpr int kPoints = 50000;

// A figure of 1000 x 800 pixels with one marker object per point.
rt::Handle many_points_figure(const char* spec) {
    rt::graphics().reset();
    const rt::Handle fig = rt::figure({{"Position", rt::Value(rt::Matrix{{0, 0, 1000, 800}})}});
    rt::hold(true);
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int i = 0; i < kPoints; ++i) rt::plot(u(gen), u(gen), spec, {{"MarkerSize", rt::Value(3.0)}});
    rt::axis("equal");
    return fig;
}

// From the objects to the screen image: reading the objects, the limits and
// ticks, and the painting.
void BM_RenderFigure50kPoints(benchmark::State& state, const char* spec) {
    const rt::Handle fig = many_points_figure(spec);
    rt::render::SceneOptions so;
    so.width = 1000;
    so.height = 800;
    for (auto _ : state) {
        const rt::render::Scene scene = rt::render::figure_scene(fig, so);
        rt::render::Image img = rt::render::render_image(scene);
        benchmark::DoNotOptimize(img.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    rt::graphics().reset();
}

BENCHMARK_CAPTURE(BM_RenderFigure50kPoints, dots, "k.")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderFigure50kPoints, circles, "ro")->Unit(benchmark::kMillisecond);

}  // namespace
