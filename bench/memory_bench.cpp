// What giving the allocator's free memory back costs at the end of an
// action (rt::give_back_after_action, as the dispatcher calls it):
// - Unchanged: an action after which the resident memory did not grow, the
//   common case (a look at the resident memory);
// - CountFree: the count of free memory it makes after large work, on a heap
//   of 100,000 free blocks between blocks in use (a large sample's drawing
//   deleted);
// - SmallHeap: the benchmark's own heap of a few MB given back;
// - AfterLargeWork: 400 MB in blocks of 64 kB to 1 MB, all written, every
//   other one freed; "MB given back" is the resident memory that went back.
// The allocator as the programs set it (rt::apply_allocator_settings).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/memory.hpp"
#include "runtime/tests/address_space.hpp"

namespace {

// The process's resident memory in MB.
double resident_mb() { return rt_test::status_bytes("VmRSS") / (1 << 20); }

// Blocks of `sizes` in turn, `total` bytes of them, every other one freed:
// the freed ones cannot merge, their neighbours being in use (as an action's
// results and texts are). The blocks in use are returned.
std::vector<void*> free_every_other(std::size_t total, const std::vector<std::size_t>& sizes, bool write) {
    std::vector<void*> blocks, kept;
    for (std::size_t bytes = 0, i = 0; bytes < total; bytes += sizes[i % sizes.size()], ++i) {
        const std::size_t size = sizes[i % sizes.size()];
        blocks.push_back(std::malloc(size));
        if (blocks.back() == nullptr) break;
        if (write) std::memset(blocks.back(), 1, size);
    }
    benchmark::ClobberMemory();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i % 2 == 0)
            std::free(blocks[i]);
        else
            kept.push_back(blocks[i]);
    }
    return kept;
}

void BM_GiveBackAfterAction_Unchanged(benchmark::State& st) {
    rt::apply_allocator_settings();
    rt::give_back_free_memory();
    for (auto _ : st) rt::give_back_after_action(false);
}
BENCHMARK(BM_GiveBackAfterAction_Unchanged)->Unit(benchmark::kMicrosecond);

void BM_GiveBackAfterAction_CountFree(benchmark::State& st) {
    rt::apply_allocator_settings();
    const std::vector<void*> kept = free_every_other(200000 * 200, {200}, false);
    for (auto _ : st) benchmark::DoNotOptimize(::mallinfo2().fordblks);
    for (void* block : kept) std::free(block);
    rt::give_back_free_memory();
}
BENCHMARK(BM_GiveBackAfterAction_CountFree)->Unit(benchmark::kMicrosecond);

void BM_GiveBackAfterAction_SmallHeap(benchmark::State& st) {
    rt::apply_allocator_settings();
    for (auto _ : st) rt::give_back_free_memory();
}
BENCHMARK(BM_GiveBackAfterAction_SmallHeap)->Unit(benchmark::kMicrosecond);

void BM_GiveBackAfterAction_AfterLargeWork(benchmark::State& st) {
    rt::apply_allocator_settings();
    double given_back = 0;
    for (auto _ : st) {
        st.PauseTiming();
        const std::vector<void*> kept =
            free_every_other(std::size_t{400} << 20, {64 << 10, 128 << 10, 256 << 10, 512 << 10, 1 << 20}, true);
        const double before = resident_mb();
        st.ResumeTiming();

        rt::give_back_after_action(false);

        st.PauseTiming();
        given_back += before - resident_mb();
        for (void* block : kept) std::free(block);
        rt::give_back_free_memory();
        st.ResumeTiming();
    }
    st.counters["MB given back"] = given_back / static_cast<double>(st.iterations());
}
BENCHMARK(BM_GiveBackAfterAction_AfterLargeWork)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
