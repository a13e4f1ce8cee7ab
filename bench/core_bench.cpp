// Timings of the core's sample-wide routines on 1,000 specimens of 50 landmarks.
#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include "core/procrustes.hpp"
#include "core/rftra.hpp"
#include "core/warp_scores.hpp"

namespace {

constexpr int specimens = 1000;
constexpr int landmarks = 50;

// A smooth outline with independent noise per landmark, each specimen at its
// own position, size and turn.
const rt::Matrix& sample() {
    static const rt::Matrix x = [] {
        std::mt19937_64 gen(20261214);
        std::normal_distribution<double> noise(0, 0.02);
        std::uniform_real_distribution<double> uni(-1, 1);
        rt::Matrix s(specimens, 2 * landmarks + 1);
        for (int i = 0; i < specimens; ++i) {
            const double turn = 0.5 * uni(gen), size = 2 + uni(gen), dx = 5 * uni(gen), dy = 5 * uni(gen);
            for (int j = 0; j < landmarks; ++j) {
                const double a = 2 * M_PI * j / landmarks;
                const double px = std::cos(a) * (1 + 0.3 * std::cos(3 * a)) + noise(gen);
                const double py = 0.7 * std::sin(a) + noise(gen);
                s(i, 2 * j) = size * (px * std::cos(turn) - py * std::sin(turn)) + dx;
                s(i, 2 * j + 1) = size * (px * std::sin(turn) + py * std::cos(turn)) + dy;
            }
            s(i, 2 * landmarks) = size;
        }
        return s;
    }();
    return x;
}

// The consensus form rounded to four decimals, as the programs use it.
const rt::Matrix& reference() {
    static const rt::Matrix r = [] {
        rt::Matrix y = core::getconsensus(sample()).y;
        for (rt::Index j = 0; j < y.size(); ++j) y(j) = std::round(y(j) * 10000) / 10000;
        return y;
    }();
    return r;
}

void BM_getconsensus(benchmark::State& state) {
    const rt::Matrix& x = sample();
    for (auto _ : state) benchmark::DoNotOptimize(core::getconsensus(x));
}
BENCHMARK(BM_getconsensus)->Unit(benchmark::kMillisecond);

void BM_getpsup(benchmark::State& state) {
    const rt::Matrix& x = sample();
    const rt::Matrix& r = reference();
    for (auto _ : state) benchmark::DoNotOptimize(core::getpsup(x, r));
}
BENCHMARK(BM_getpsup)->Unit(benchmark::kMillisecond);

void BM_getpw_arbit(benchmark::State& state) {
    const rt::Matrix& r = reference();
    const rt::Matrix x = core::getpsup(sample(), r);
    for (auto _ : state) benchmark::DoNotOptimize(core::getpw_arbit(r, x));
}
BENCHMARK(BM_getpw_arbit)->Unit(benchmark::kMillisecond);

void BM_rftra_sample(benchmark::State& state) {
    const rt::Matrix& x = sample();
    const rt::Matrix& r = reference();
    for (auto _ : state) {
        for (rt::Index i = 0; i < x.rows(); ++i) benchmark::DoNotOptimize(core::rftra(x.row(i), r));
    }
}
BENCHMARK(BM_rftra_sample)->Unit(benchmark::kMillisecond);

}  // namespace
