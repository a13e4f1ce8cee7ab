// Teskin headless: LoadGroupList on 2,000 specimens of 30 landmarks in 10
// groups (superimposition, warp scores, canonical variates and the drawing
// of every landmark).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <random>
#include "programs/teskin/program.hpp"
#include "runtime/calls.hpp"
#include "runtime/console.hpp"
#include "runtime/graphics/graphics.hpp"
#include "runtime/layout/openfig.hpp"
#include "runtime/scripted_frontend.hpp"

namespace {

struct GroupedSample {
    std::filesystem::path data, groups;
};

// m specimens of k landmarks in g groups: a round form whose groups differ a
// little, each landmark moved a little, each specimen scaled, turned and moved.
GroupedSample grouped_sample(int m, int k, int g) {
    const auto folder = std::filesystem::temp_directory_path();
    GroupedSample files{folder / "teskin_bench_sample.txt", folder / "teskin_bench_groups.txt"};
    std::mt19937_64 engine(42);
    std::normal_distribution<double> noise(0.0, 0.02);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::ofstream out(files.data), groups(files.groups);
    out.precision(6);
    for (int i = 0; i < m; ++i) {
        const int group = i % g;
        const double scale = 40 + 40 * u(engine), turn = u(engine) - 0.5, dx = 200 * u(engine), dy = 200 * u(engine);
        for (int j = 0; j < k; ++j) {
            const double a = 2 * std::numbers::pi * j / k;
            const double x = std::cos(a) * (1 + 0.03 * group * std::cos(2 * a)) + noise(engine);
            const double y = std::sin(a) + noise(engine);
            out << scale * (std::cos(turn) * x - std::sin(turn) * y) + dx << ' '
                << scale * (std::sin(turn) * x + std::cos(turn) * y) + dy << ' ';
        }
        out << scale << '\n';
        groups << group + 1 << '\n';
    }
    return files;
}

void BM_TeskinLoadGroupList(benchmark::State& st) {
    const GroupedSample files = grouped_sample(2000, 30, 10);
    rt::set_figures_folder(std::filesystem::path(__FILE__).parent_path().parent_path() / "figures");
    rt::set_frontend(std::make_unique<rt::ScriptedFrontEnd>());
    rt::console().start_capture();
    for (auto _ : st) {
        st.PauseTiming();
        rt::graphics().reset();
        auto program = std::make_unique<teskin::Program>();
        rt::install_record(&program->record());
        program->figure_module()(0, {});
        rt::scripted_frontend().queue_file(files.data.string());
        program->act("LoadData");
        rt::scripted_frontend().queue_file(files.groups.string());
        st.ResumeTiming();

        program->act("LoadGroupList");
        benchmark::DoNotOptimize(program->state.CVAScores.data());

        st.PauseTiming();
        rt::install_record(nullptr);
        rt::console().take_captured();
        st.ResumeTiming();
    }
    rt::console().stop_capture();
}
BENCHMARK(BM_TeskinLoadGroupList)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
