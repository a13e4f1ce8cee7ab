// Teskin headless: LoadGroupList on 2,000 specimens of 30 landmarks in 10
// groups (superimposition, warp scores, canonical variates and the drawing of
// every landmark); and the assignment test (Monte-Carlo distance ranges and
// nearest-mean assignment) on 10 groups of 200 specimens.
#include <benchmark/benchmark.h>

#include "bench/program_bench.hpp"
#include "programs/teskin/program.hpp"
#include "runtime/scripted_frontend.hpp"

namespace {

// The two files one run reads, in order: the landmark data, then the group list.
struct Analysed {
    std::filesystem::path data, groups;
};

// The group list is looked for in the data file's folder under the name handed to the sample
// writer, so both must be written side by side.
Analysed grouped_sample() {
    const auto data = bench::round_sample_file("teskin_bench_sample.txt", 2000, 30, 10, "teskin_bench_groups.txt");
    return {data, data.parent_path() / "teskin_bench_groups.txt"};
}

// The group list is queued but not yet read, so the next action that opens a file, LoadGroupList,
// receives it.
std::unique_ptr<teskin::Program> loaded(bench::HeadlessRuns& runs, const Analysed& files) {
    auto program = runs.start<teskin::Program>();
    rt::scripted_frontend().queue_file(files.data.string());
    program->act("LoadData");
    rt::scripted_frontend().queue_file(files.groups.string());
    return program;
}

// Only LoadGroupList is timed: loading the data and ending the run are paused out.
void BM_TeskinLoadGroupList(benchmark::State& st) {
    const Analysed files = grouped_sample();
    bench::HeadlessRuns runs;
    for (auto _ : st) {
        st.PauseTiming();
        auto program = loaded(runs, files);
        st.ResumeTiming();

        program->act("LoadGroupList");
        benchmark::DoNotOptimize(program->state.analysis.CVAScores.data());

        st.PauseTiming();
        runs.finish();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_TeskinLoadGroupList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TeskinAssignmentTest(benchmark::State& st) {
    const Analysed files = grouped_sample();
    bench::HeadlessRuns runs;
    const auto result = bench::scratch_folder() / "teskin_bench_assignment.txt";
    for (auto _ : st) {
        st.PauseTiming();
        auto program = loaded(runs, files);
        program->act("LoadGroupList");
        // Removed so each iteration's assignment test writes a fresh file rather than meeting the
        // previous one.
        std::filesystem::remove(result);
        // The result path answers the file dialog the assignment test opens.
        rt::scripted_frontend().queue_file(result.string());
        st.ResumeTiming();

        program->act("RunAssignmentTest");

        st.PauseTiming();
        runs.finish();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_TeskinAssignmentTest)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
