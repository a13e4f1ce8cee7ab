// Dorvane headless: LoadData and NoGroupList on 1,000 specimens of 50
// landmarks, the drawing of every landmark included.
#include <benchmark/benchmark.h>

#include "bench/program_bench.hpp"
#include "programs/dorvane/program.hpp"
#include "programs/dorvane/switchyard.hpp"
#include "runtime/scripted_frontend.hpp"

namespace {

void BM_LoadDataAndNoGroupList(benchmark::State& st) {
    const auto file = bench::round_sample_file("dorvane_bench_sample.txt", 1000, 50);
    bench::HeadlessRuns runs;
    for (auto _ : st) {
        st.PauseTiming();
        auto program = runs.start<dorvane::Program>();
        rt::scripted_frontend().queue_file(file.string());
        st.ResumeTiming();

        dorvane::Dorvanesw(program->state, "LoadData");
        dorvane::Dorvanesw(program->state, "NoGroupList");
        benchmark::DoNotOptimize(program->state.PCAScores.data());

        st.PauseTiming();
        runs.finish();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_LoadDataAndNoGroupList)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
