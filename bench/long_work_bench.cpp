// The long work of the programs at the sizes of a large study, each timed as
// the user meets it (the program's action, drawing included), in elapsed and
// processor time of the whole process (every core counted):
// - Pallumet's bootstrapped F (GoodallFP) with 2,500 replicates on two groups
//   of 20,000 specimens of 12 landmarks, and the two-pair distance range
//   (DistanceFour) with 2,500 replicates on groups of 3,000 x 12;
// - Goodall's F (Pallumet's GoodallF) on 3 + 3 specimens, and Quorvid's
//   Procrustes view of 3 specimens, of 500,000 landmarks each, the specimens
//   clouds of random points with no shape in common;
// - Teskin's LoadGroupList of 20,000, 60,000 and 200,000 specimens of 12
//   landmarks in 10 groups, drawing included.
// With SHAPES_BENCH_SMOKE set (the CI smoke run) every case runs on a small
// sample instead.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/program_bench.hpp"
#include "bench/samples.hpp"
#include "programs/pallumet/program.hpp"
#include "programs/quorvid/program.hpp"
#include "programs/teskin/program.hpp"
#include "runtime/random.hpp"

namespace {

bool smoke_run() { return std::getenv("SHAPES_BENCH_SMOKE") != nullptr; }

// The goal's size, or the smoke run's.
std::int64_t size(std::int64_t goal, std::int64_t smoke) { return smoke_run() ? smoke : goal; }

// One run, timed as a user meets it: elapsed time and the processor time of
// the whole process (every core counted).
void timed_once(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->MeasureProcessCPUTime();
}

// n specimens of k landmarks, each a cloud of points uniform in the unit
// square, cs 1.
rt::Matrix clouds(int n, int k, unsigned seed) {
    std::mt19937_64 engine(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    rt::Matrix x(n, 2 * k + 1);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < 2 * k; ++j) x(i, j) = u(engine);
        x(i, 2 * k) = 1;
    }
    return x;
}

// Pallumet with groups 1 and 3 set to `a`, 2 and 4 to `b`, and the
// bootstrap item chosen (item v gives 100 v^2 replicates).
std::unique_ptr<pallumet::Program> pallumet_with(bench::HeadlessRuns& runs, const rt::Matrix& a, const rt::Matrix& b,
                                                 double boot_item) {
    auto program = runs.start<pallumet::Program>();
    program->state.DATA1 = program->state.DATA3 = a;
    program->state.DATA2 = program->state.DATA4 = b;
    rt::set(rt::find_tag("BootBox"), "Value", rt::Value(boot_item));
    rt::random_stream().seed(rt::RandomStream::default_seed);
    return program;
}

void run_pallumet(benchmark::State& st, const char* action, const rt::Matrix& a, const rt::Matrix& b,
                  double boot_item) {
    bench::HeadlessRuns runs;
    for (auto _ : st) {
        st.PauseTiming();
        auto program = pallumet_with(runs, a, b, boot_item);
        st.ResumeTiming();
        program->act(action);
        st.PauseTiming();
        runs.finish();
        st.ResumeTiming();
    }
}

// A bootstrap action with 2,500 replicates on two groups of 12 landmarks.
// Argument: specimens per group.
void BM_Pallumet2500(benchmark::State& st, const char* action) {
    const int n = static_cast<int>(st.range(0));
    run_pallumet(st, action, bench::sample(n, 12, 0.0, 11u), bench::sample(n, 12, 0.1, 29u), 5);
}
BENCHMARK_CAPTURE(BM_Pallumet2500, BootstrapF, "GoodallFP")->Arg(size(20000, 200))->Apply(timed_once);
BENCHMARK_CAPTURE(BM_Pallumet2500, TwoPairs, "DistanceFour")->Arg(size(3000, 100))->Apply(timed_once);

// Argument: landmarks per specimen.
void BM_PallumetGoodallFClouds(benchmark::State& st) {
    const int k = static_cast<int>(st.range(0));
    run_pallumet(st, "GoodallF", clouds(3, k, 1u), clouds(3, k, 2u), 1);
}
BENCHMARK(BM_PallumetGoodallFClouds)->Arg(size(500000, 2000))->Apply(timed_once);

void BM_QuorvidProcrustesClouds(benchmark::State& st) {
    const int k = static_cast<int>(st.range(0));
    const rt::Matrix x = clouds(3, k, 3u);
    bench::HeadlessRuns runs;
    for (auto _ : st) {
        st.PauseTiming();
        auto program = runs.start<quorvid::Program>();
        program->state.data = x;
        program->state.nspecimen = 3;
        program->state.landmark = k;
        st.ResumeTiming();
        program->act("ShowProcrustes");
        st.PauseTiming();
        st.counters["points"] = static_cast<double>(rt::graphics().object(rt::gca()).children.size());
        runs.finish();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_QuorvidProcrustesClouds)->Arg(size(500000, 2000))->Apply(timed_once);

// Argument: specimens (12 landmarks, 10 groups).
void BM_TeskinLoadGroupListLarge(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    const std::string name = "teskin_large_" + std::to_string(n);
    const auto data = bench::round_sample_file(name + ".txt", n, 12, 10, name + "_groups.txt");
    const auto groups = data.parent_path() / (name + "_groups.txt");
    bench::HeadlessRuns runs;
    for (auto _ : st) {
        st.PauseTiming();
        auto program = runs.start<teskin::Program>();
        rt::scripted_frontend().queue_file(data.string());
        program->act("LoadData");
        rt::scripted_frontend().queue_file(groups.string());
        st.ResumeTiming();
        program->act("LoadGroupList");
        st.PauseTiming();
        st.counters["points"] = static_cast<double>(rt::graphics().object(rt::gca()).children.size());
        runs.finish();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_TeskinLoadGroupListLarge)
    ->Arg(size(20000, 500))
    ->Arg(size(60000, 1500))
    ->Arg(size(200000, 5000))
    ->Apply(timed_once);

}  // namespace
