// Dorvane headless: LoadData and NoGroupList, the drawing of every landmark
// included, on landmark data (1,000 specimens of 50 landmarks, 10,000 of 100)
// and on outlines (68 specimens of 500 points, 100 of 1,000).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include "programs/dorvane/program.hpp"
#include "programs/dorvane/switchyard.hpp"
#include "runtime/calls.hpp"
#include "runtime/console.hpp"
#include "runtime/graphics/graphics.hpp"
#include "runtime/layout/openfig.hpp"
#include "runtime/scripted_frontend.hpp"

namespace {

// A sample file of m specimens of k landmarks: a round form, each landmark
// moved a little, each specimen scaled, turned and moved.
std::filesystem::path sample_file(int m, int k) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("dorvane_bench_" + std::to_string(m) + "x" + std::to_string(k) + ".txt");
    std::mt19937_64 engine(42);
    std::normal_distribution<double> noise(0.0, 0.02);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::ofstream out(path);
    out.precision(6);
    for (int i = 0; i < m; ++i) {
        const double scale = 40 + 40 * u(engine), turn = u(engine) - 0.5, dx = 200 * u(engine), dy = 200 * u(engine);
        for (int j = 0; j < k; ++j) {
            const double a = 2 * std::numbers::pi * j / k;
            const double x = std::cos(a) * (1 + 0.3 * std::cos(2 * a)) + noise(engine);
            const double y = std::sin(a) + noise(engine);
            out << scale * (std::cos(turn) * x - std::sin(turn) * y) + dx << ' '
                << scale * (std::sin(turn) * x + std::cos(turn) * y) + dy << ' ';
        }
        out << scale << '\n';
    }
    return path;
}

void BM_LoadDataAndNoGroupList(benchmark::State& st) {
    const auto file = sample_file(static_cast<int>(st.range(0)), static_cast<int>(st.range(1)));
    rt::set_figures_folder(std::filesystem::path(__FILE__).parent_path().parent_path() / "figures");
    rt::set_frontend(std::make_unique<rt::ScriptedFrontEnd>());
    rt::console().start_capture();
    for (auto _ : st) {
        st.PauseTiming();
        rt::graphics().reset();
        auto program = std::make_unique<dorvane::Program>();
        rt::install_record(&program->record());
        program->figure_module()(0, {});
        rt::scripted_frontend().queue_file(file.string());
        st.ResumeTiming();

        dorvane::Dorvanesw(program->state, "LoadData");
        dorvane::Dorvanesw(program->state, "NoGroupList");
        benchmark::DoNotOptimize(program->state.PCAScores.data());

        st.PauseTiming();
        rt::install_record(nullptr);
        rt::console().take_captured();
        st.ResumeTiming();
    }
    rt::console().stop_capture();
    std::filesystem::remove(file);
}
// Arguments: specimens, landmarks.
BENCHMARK(BM_LoadDataAndNoGroupList)
    ->Args({1000, 50})
    ->Args({10000, 100})
    ->Args({68, 500})
    ->Args({100, 1000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
