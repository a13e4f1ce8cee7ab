// What one save of a small results file costs, whole: the lock beside the
// file, the temporary file, the old file's owner, mode, ACL and attributes
// given to it, the flush to the disk and the rename. An append also copies
// the old file (here a 64 KB one). The flush to the disk is most of it, and
// depends on the disk more than on the code.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/scratch_folder.hpp"
#include "runtime/files.hpp"

namespace {

void BM_SaveSmallFile(benchmark::State& state) {
    const auto path = bench::scratch_folder() / "save.txt";
    const std::string text(4096, 's');
    for (auto _ : state) rt::write_whole(path, "w", text);
}
BENCHMARK(BM_SaveSmallFile)->Unit(benchmark::kMicrosecond);

void BM_AppendToAResultsFile(benchmark::State& state) {
    const auto path = bench::scratch_folder() / "append.txt";
    const std::string block(256, 'a');
    for (auto _ : state) {
        state.PauseTiming();
        rt::write_whole(path, "w", std::string(std::size_t{64} << 10, 'o'));
        state.ResumeTiming();
        rt::write_whole(path, "at", block);
    }
}
BENCHMARK(BM_AppendToAResultsFile)->Unit(benchmark::kMicrosecond);

}  // namespace
