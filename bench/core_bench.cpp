// Timings of the core's sample-wide routines: the consensus, the fit and the
// warp scores on 1,000 specimens of 50 landmarks and on 10,000 of 100; the
// bending-energy eigen matrix of 500 and 1,000 landmarks; the resistant fit
// of 1,000 specimens of 50 landmarks, one call each.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <random>
#include <utility>

#include "core/procrustes.hpp"
#include "core/rftra.hpp"
#include "core/spline.hpp"
#include "core/warp_scores.hpp"

namespace {

// A smooth outline with independent noise per landmark, each specimen at its
// own position, size and turn.
const rt::Matrix& sample(int specimens = 1000, int landmarks = 50) {
    static std::map<std::pair<int, int>, rt::Matrix> made;
    rt::Matrix& x = made[{specimens, landmarks}];
    if (x.size() == 0)
        x = [=] {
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
const rt::Matrix& reference(int specimens = 1000, int landmarks = 50) {
    static std::map<std::pair<int, int>, rt::Matrix> made;
    rt::Matrix& r = made[{specimens, landmarks}];
    if (r.size() == 0) {
        r = core::getconsensus(sample(specimens, landmarks)).y;
        for (rt::Index j = 0; j < r.size(); ++j) r(j) = std::round(r(j) * 10000) / 10000;
    }
    return r;
}

// Arguments: specimens, landmarks.
void BM_getconsensus(benchmark::State& state) {
    const rt::Matrix& x = sample(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(core::getconsensus(x));
}
BENCHMARK(BM_getconsensus)->Args({1000, 50})->Args({10000, 100})->Unit(benchmark::kMillisecond);

void BM_getpsup(benchmark::State& state) {
    const int m = static_cast<int>(state.range(0)), k = static_cast<int>(state.range(1));
    const rt::Matrix& x = sample(m, k);
    const rt::Matrix& r = reference(m, k);
    for (auto _ : state) benchmark::DoNotOptimize(core::getpsup(x, r));
}
BENCHMARK(BM_getpsup)->Args({1000, 50})->Args({10000, 100})->Unit(benchmark::kMillisecond);

void BM_getpw_arbit(benchmark::State& state) {
    const int m = static_cast<int>(state.range(0)), k = static_cast<int>(state.range(1));
    const rt::Matrix& r = reference(m, k);
    const rt::Matrix x = core::getpsup(sample(m, k), r);
    for (auto _ : state) benchmark::DoNotOptimize(core::getpw_arbit(r, x));
}
BENCHMARK(BM_getpw_arbit)->Args({1000, 50})->Args({10000, 100})->Unit(benchmark::kMillisecond);

// The bending-energy eigen matrix of an outline of many points (each moved
// by a tenth of their spacing, none rounded, so that no two come close): the
// spline matrix's inverse and the symmetric eigen problem.
void BM_gettpse(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    std::mt19937_64 gen(20261215);
    std::normal_distribution<double> noise(0, 0.6 / k);
    rt::Matrix points(2, k);
    for (int j = 0; j < k; ++j) {
        const double a = 2 * M_PI * j / k;
        points(0, j) = std::cos(a) * (1 + 0.3 * std::cos(3 * a)) + noise(gen);
        points(1, j) = 0.7 * std::sin(a) + noise(gen);
    }
    const rt::Matrix L = core::gettspl(points);
    for (auto _ : state) benchmark::DoNotOptimize(core::gettpse(L));
}
BENCHMARK(BM_gettpse)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_rftra_sample(benchmark::State& state) {
    const rt::Matrix& x = sample();
    const rt::Matrix& r = reference();
    for (auto _ : state) {
        for (rt::Index i = 0; i < x.rows(); ++i) benchmark::DoNotOptimize(core::rftra(x.row(i), r));
    }
}
BENCHMARK(BM_rftra_sample)->Unit(benchmark::kMillisecond);

}  // namespace
