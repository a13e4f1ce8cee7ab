// Canonical-variates statistics at the sizes the goals name: the assignment
// test on 10 groups of 200 specimens (9 canonical axes, 5000 simulated points
// per group), and manova1 on 2,000 specimens of 30 landmarks in 10 groups.
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/random.hpp"
#include "stats/assignment.hpp"
#include "stats/canonical_variates.hpp"

namespace {

struct Grouped {
    rt::Matrix x;
    rt::Matrix groups;
};

// groups x size rows of `columns` normal values, each group shifted along
// every column by its own amount.
Grouped grouped_sample(int groups, int size, int columns) {
    rt::RandomStream stream;
    stream.seed(20240611u);
    Grouped s{rt::Matrix(groups * size, columns), rt::Matrix(groups * size, 1)};
    for (int i = 0; i < groups * size; ++i) {
        const int g = i % groups;
        s.groups(i, 0) = g + 1;
        for (int c = 0; c < columns; ++c) s.x(i, c) = stream.randn() + 0.5 * g * ((c + g) % 3);
    }
    return s;
}

const Grouped& canonical_scores() {
    static const Grouped s = grouped_sample(10, 200, 9);
    return s;
}

void BM_rangeCVADist_10x200(benchmark::State& state) {
    const Grouped& s = canonical_scores();
    for (auto _ : state) benchmark::DoNotOptimize(stats::rangeCVADist(s.x, s.groups));
}
BENCHMARK(BM_rangeCVADist_10x200)->Unit(benchmark::kMillisecond);

// The assignment test without its file: the distance table, the nearest-mean
// assignment and the significance class of every specimen.
void BM_assignment_test_10x200(benchmark::State& state) {
    const Grouped& s = canonical_scores();
    for (auto _ : state) {
        const rt::Matrix drange = stats::rangeCVADist(s.x, s.groups);
        const stats::NearestMeans r = stats::grpmean1(s.x, s.groups);
        std::size_t classes = 0;
        for (rt::Index i = 0; i < r.y.rows(); ++i)
            classes += stats::distance_class(r.y(i, 3), drange, static_cast<rt::Index>(r.y(i, 2))).size();
        benchmark::DoNotOptimize(classes);
    }
}
BENCHMARK(BM_assignment_test_10x200)->Unit(benchmark::kMillisecond);

void BM_manova1_2000x56_10_groups(benchmark::State& state) {
    static const Grouped s = grouped_sample(10, 200, 56);
    for (auto _ : state) benchmark::DoNotOptimize(stats::manova1(s.x, s.groups));
}
BENCHMARK(BM_manova1_2000x56_10_groups)->Unit(benchmark::kMillisecond);

}  // namespace
