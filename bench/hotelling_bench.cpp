// Hotelling's T-square on BC coordinates: the cost that grows with the cube of
// the landmarks (the pooled covariance's decomposition and its generalised
// inverse) and with the specimens times the square of the landmarks (the
// scatters), with the rate of the operations that Pallumet's time check
// counts (stats::hoT2b_operations, reckoned at a billion a second).
#include <benchmark/benchmark.h>

#include "bench/program_bench.hpp"
#include "bench/samples.hpp"
#include "core/baseline.hpp"
#include "programs/pallumet/program.hpp"
#include "stats/hotelling.hpp"

namespace {

void BM_hoT2b(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0)), k = static_cast<int>(st.range(1));
    const rt::Matrix a = core::basereg(bench::sample(n, k, 0.0, 11u), 1, 2);
    const rt::Matrix b = core::basereg(bench::sample(n, k, 0.1, 29u), 1, 2);
    for (auto _ : st) benchmark::DoNotOptimize(stats::hoT2b(a, b));
    const double operations = stats::hoT2b_operations(2.0 * n, static_cast<double>(a.cols()));
    st.counters["operations_per_s"] = benchmark::Counter(operations, benchmark::Counter::kIsIterationInvariantRate);
}
// Groups of n specimens of k landmarks: 2k - 4 shape coordinates, so 2n - 2
// at least as many.
BENCHMARK(BM_hoT2b)->Args({100, 40})->Args({250, 100})->Args({500, 400})->Unit(benchmark::kMillisecond);

// The action on 20 + 20 specimens of 5,000 landmarks, far too few for the
// covariance of 9,996 shape coordinates: refused before any decomposition
// (which took minutes before).
void BM_PallumetHotT2TooFewSpecimens(benchmark::State& st) {
    bench::HeadlessRuns runs;
    auto program = runs.start<pallumet::Program>();
    program->state.DATA1 = bench::sample(20, 5000, 0.0, 11u);
    program->state.DATA2 = bench::sample(20, 5000, 0.1, 29u);
    for (auto _ : st) program->act("HotT2");
    runs.finish();
}
BENCHMARK(BM_PallumetHotT2TooFewSpecimens)->Unit(benchmark::kMillisecond);

}  // namespace
