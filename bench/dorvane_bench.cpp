// Dorvane headless: LoadData and NoGroupList, the drawing of every landmark
// included, on landmark data (1,000 specimens of 50 landmarks, 10,000 of 100)
// and on outlines (68 specimens of 500 points, 100 and 1,000 of 1,000).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/program_bench.hpp"
#include "programs/dorvane/program.hpp"
#include "programs/dorvane/tests/large_samples.hpp"
#include "runtime/scripted_frontend.hpp"

namespace {

void BM_LoadDataAndNoGroupList(benchmark::State& st) {
    const int m = static_cast<int>(st.range(0)), k = static_cast<int>(st.range(1));
    const std::string name = "dorvane_bench_" + std::to_string(m) + "x" + std::to_string(k) + ".txt";
    // Outlines of many points are written with ten digits, so that rounding
    // does not make neighbouring points coincide (a sample that is refused).
    std::filesystem::path file;
    if (k >= 500) {
        file = bench::scratch_folder() / name;
        large_samples::write(file, large_samples::outlines(m, k, 12, 0.002, 2));
    } else {
        file = bench::round_sample_file(name, m, k);
    }
    bench::HeadlessRuns runs;
    for (auto _ : st) {
        st.PauseTiming();
        auto program = runs.start<dorvane::Program>();
        rt::scripted_frontend().queue_file(file.string());
        st.ResumeTiming();

        program->act("LoadData");
        program->act("NoGroupList");
        benchmark::DoNotOptimize(program->state.analysis.PCAScores.data());
        const bool analysed = program->state.analysis.PCAScores.size() != 0;

        st.PauseTiming();
        runs.finish();
        st.ResumeTiming();
        if (!analysed) {
            // A refused sample times nothing worth reporting.
            st.SkipWithError("the analysis was refused (see its message box)");
            break;
        }
    }
    std::filesystem::remove(file);
}
// Arguments: specimens, landmarks.
BENCHMARK(BM_LoadDataAndNoGroupList)
    ->Args({1000, 50})
    ->Args({10000, 100})
    ->Args({68, 500})
    ->Args({100, 1000})
    ->Args({1000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
