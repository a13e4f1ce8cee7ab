// The loops' threads:
// - a short loop on threads kept between loops, and on threads started for it
//   and stopped after it, on the default count of threads;
// - the address space of a process after rounds of Pallumet's SBR distance
//   range of the two example groups with Goodall's F between them, on the
//   threads SHAPES_THREADS asks for. Alone in a process of its own, so that
//   the allocator's settings are made before any loop's threads start; with
//   1024 threads under a limit of 2,000 MB of address space:
//   (ulimit -v 2048000; SHAPES_THREADS=1024 shapes_bench --benchmark_filter=RangeRounds)
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/program_bench.hpp"
#include "graphics/properties.hpp"
#include "programs/pallumet/program.hpp"
#include "runtime/number_text_reader.hpp"
#include "runtime/parallel.hpp"
#include "runtime/tests/address_space.hpp"

namespace {

// 64 blocks of 2,000 numbers each: a short loop, about 0.2 ms on 8 threads.
void short_loop(rt::WorkerPool& pool, std::vector<double>& sums) {
    pool.parallel_for(64, 1, [&](rt::Index begin, rt::Index) {
        double s = 0;
        for (int i = 0; i < 2000; ++i) s += 1.0 / (i + begin + 1);
        sums[static_cast<std::size_t>(begin)] = s;
    });
    benchmark::DoNotOptimize(sums.data());
}

void BM_ShortLoopOnKeptThreads(benchmark::State& st) {
    std::vector<double> sums(64);
    rt::WorkerPool pool(rt::worker_count() - 1);
    for (auto _ : st) short_loop(pool, sums);
    st.counters["threads"] = pool.threads();
}
BENCHMARK(BM_ShortLoopOnKeptThreads)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ShortLoopOnThreadsStartedForIt(benchmark::State& st) {
    std::vector<double> sums(64);
    for (auto _ : st) {
        rt::WorkerPool pool(rt::worker_count() - 1);
        short_loop(pool, sums);
    }
    st.counters["threads"] = rt::worker_count();
}
BENCHMARK(BM_ShortLoopOnThreadsStartedForIt)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The process's address space (VmSize) in MB.
double address_space_mb() { return rt_test::status_bytes("VmSize") / (1 << 20); }

// 20 rounds of SBRDistanceDist and GoodallF on the example groups, as a
// user repeats them. Counters: the rounds whose range and F came out (not
// refused for memory), and the address space after the first round and
// after the last: rounds that go on working leave it as the first left it.
void BM_PallumetRangeRounds(benchmark::State& st) {
    constexpr int rounds = 20;
    const auto examples = std::filesystem::path(SHAPES_SOURCE_DIR) / "examples";
    const rt::Matrix group1 = *rt::read_number_file(examples / "group1.txt");
    const rt::Matrix group2 = *rt::read_number_file(examples / "group2.txt");
    bench::HeadlessRuns runs;
    for (auto _ : st) {
        auto program = runs.start<pallumet::Program>();
        program->state.DATA1 = group1;
        program->state.DATA2 = group2;
        int worked = 0;
        double first = 0;
        for (int r = 0; r < rounds; ++r) {
            bool round_worked = true;
            for (const char* action : {"SBRDistanceDist", "GoodallF"}) {
                const rt::Handle out = rt::find_tag("OutBox");
                rt::set(out, "String", rt::Value(""));
                program->act(action);
                round_worked = round_worked && !(rt::get(out, "String") == rt::Value(""));
            }
            worked += round_worked ? 1 : 0;
            if (r == 0) first = address_space_mb();
        }
        st.counters["rounds worked"] = worked;
        st.counters["MB after 1"] = first;
        st.counters["MB after 20"] = address_space_mb();
        runs.finish();
    }
    st.counters["threads"] = rt::worker_count();
}
BENCHMARK(BM_PallumetRangeRounds)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
