// Two-group statistics on samples of the size the two-group program meets in
// practice: 50 specimens of 20 landmarks per group.
#include <benchmark/benchmark.h>

#include "bench/samples.hpp"
#include "core/baseline.hpp"
#include "runtime/random.hpp"
#include "stats/bootstrap_ranges.hpp"
#include "stats/goodall.hpp"

namespace {

const rt::Matrix& group1() {
    static const rt::Matrix x = bench::sample(50, 20, 0.0, 11u);
    return x;
}
const rt::Matrix& group2() {
    static const rt::Matrix x = bench::sample(50, 20, 0.1, 29u);
    return x;
}

void BM_goodfboot_1600(benchmark::State& state) {
    for (auto _ : state) {
        rt::random_stream().seed(rt::RandomStream::default_seed);
        benchmark::DoNotOptimize(stats::goodfboot(group1(), group2(), 1600));
    }
}
BENCHMARK(BM_goodfboot_1600)->Unit(benchmark::kMillisecond)->Iterations(1);

// The size the speed goal names: 1,600 replicates of 100 + 100 specimens of
// 30 landmarks.
void BM_goodfboot_1600_100x30(benchmark::State& state) {
    static const rt::Matrix a = bench::sample(100, 30, 0.0, 11u), b = bench::sample(100, 30, 0.1, 29u);
    for (auto _ : state) {
        rt::random_stream().seed(rt::RandomStream::default_seed);
        benchmark::DoNotOptimize(stats::goodfboot(a, b, 1600));
    }
}
BENCHMARK(BM_goodfboot_1600_100x30)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_pdistbootshow2_900(benchmark::State& state) {
    for (auto _ : state) {
        rt::random_stream().seed(rt::RandomStream::default_seed);
        benchmark::DoNotOptimize(stats::pdistbootshow2(group1(), group2(), 900, 0.05));
    }
}
BENCHMARK(BM_pdistbootshow2_900)->Unit(benchmark::kMillisecond)->Iterations(1);

// The statistics alone: the replicates' means are handed to no one
// (Pallumet's benchmark times them drawn, and the redraw).
void BM_sbrdistbootshow_900(benchmark::State& state) {
    const rt::Matrix sbr1 = core::meth3sup(core::basereg(group1(), 1, 11));
    const rt::Matrix sbr2 = core::meth3sup(core::basereg(group2(), 1, 11));
    for (auto _ : state) {
        rt::random_stream().seed(rt::RandomStream::default_seed);
        benchmark::DoNotOptimize(stats::sbrdistbootshow(sbr1, sbr2, 900, 0.05));
    }
}
BENCHMARK(BM_sbrdistbootshow_900)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
