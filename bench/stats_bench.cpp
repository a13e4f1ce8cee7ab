// Two-group statistics on samples of the size the two-group program meets in
// practice: 50 specimens of 20 landmarks per group.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/baseline.hpp"
#include "runtime/graphics/graphics.hpp"
#include "runtime/random.hpp"
#include "stats/goodfboot.hpp"
#include "stats/pdistboot.hpp"

namespace {

// n specimens of k landmarks around an ellipse, each with its own departures,
// place, size and orientation; cs last.
rt::Matrix sample(int n, int k, double shift, unsigned seed) {
    rt::Matrix x(n, 2 * k + 1);
    unsigned state = seed;
    auto noise = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 16777216.0 - 0.5;
    };
    for (int i = 0; i < n; ++i) {
        const double theta = 0.3 * noise(), s = 1 + 0.2 * noise();
        for (int j = 0; j < k; ++j) {
            const double a = 2 * 3.141592653589793 * j / k;
            const double px = 2 * std::cos(a) + 0.05 * noise() + (j == 3 ? shift : 0);
            const double py = std::sin(a) + 0.05 * noise();
            x(i, 2 * j) = s * (px * std::cos(theta) - py * std::sin(theta)) + noise();
            x(i, 2 * j + 1) = s * (px * std::sin(theta) + py * std::cos(theta)) + noise();
        }
        x(i, 2 * k) = 10 * s;
    }
    return x;
}

const rt::Matrix& group1() {
    static const rt::Matrix x = sample(50, 20, 0.0, 11u);
    return x;
}
const rt::Matrix& group2() {
    static const rt::Matrix x = sample(50, 20, 0.1, 29u);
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
    static const rt::Matrix a = sample(100, 30, 0.0, 11u), b = sample(100, 30, 0.1, 29u);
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

// Drawing included: 2 x 900 mean forms of 20 landmarks into held axes.
void BM_sbrdistbootshow_900(benchmark::State& state) {
    const rt::Matrix sbr1 = core::meth3sup(core::basereg(group1(), 1, 11));
    const rt::Matrix sbr2 = core::meth3sup(core::basereg(group2(), 1, 11));
    for (auto _ : state) {
        state.PauseTiming();
        rt::close_all();
        rt::figure();
        rt::random_stream().seed(rt::RandomStream::default_seed);
        state.ResumeTiming();
        benchmark::DoNotOptimize(stats::sbrdistbootshow(sbr1, sbr2, 900, 0.05));
    }
    rt::close_all();
}
BENCHMARK(BM_sbrdistbootshow_900)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
