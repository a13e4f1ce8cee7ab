// What giving the allocator's free memory back costs at the end of an
// action (rt::give_back_after_action, as the dispatcher calls it):
// - Unchanged: an action after which nothing grew, the common case (a look at
//   the resident memory);
// - SmallHeap: the benchmark's own heap of a few MB given back;
// - AfterLargeWork: 200 MB in blocks of 64 kB to 1 MB, each followed by a
//   small block that outlives it (as an action's results and texts do), all
//   written and the large ones freed; "MB given back" is the resident memory
//   that went back.
// The allocator as the programs set it (rt::apply_allocator_settings).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/memory.hpp"

namespace {

// The process's resident memory in MB.
double resident_mb() {
    std::ifstream in("/proc/self/status");
    std::string key;
    double kb = 0;
    while (in >> key)
        if (key == "VmRSS:" && in >> kb) return kb / 1024;
    return 0;
}

void BM_GiveBackAfterAction_Unchanged(benchmark::State& st) {
    rt::apply_allocator_settings();
    rt::give_back_free_memory();
    for (auto _ : st) rt::give_back_after_action(false);
}
BENCHMARK(BM_GiveBackAfterAction_Unchanged)->Unit(benchmark::kMicrosecond);

void BM_GiveBackAfterAction_SmallHeap(benchmark::State& st) {
    rt::apply_allocator_settings();
    for (auto _ : st) rt::give_back_free_memory();
}
BENCHMARK(BM_GiveBackAfterAction_SmallHeap)->Unit(benchmark::kMicrosecond);

void BM_GiveBackAfterAction_AfterLargeWork(benchmark::State& st) {
    rt::apply_allocator_settings();
    constexpr std::size_t total = std::size_t{200} << 20;
    double given_back = 0;
    for (auto _ : st) {
        st.PauseTiming();
        std::vector<void*> large, kept;
        for (std::size_t bytes = 0, i = 0; bytes < total; ++i) {
            const std::size_t size = (std::size_t{64} << 10) << (i % 5);  // 64 kB to 1 MB
            void* block = std::malloc(size);
            if (block == nullptr) break;
            std::memset(block, 1, size);
            large.push_back(block);
            kept.push_back(std::malloc(48));
            bytes += size;
        }
        for (void* block : large) std::free(block);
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
BENCHMARK(BM_GiveBackAfterAction_AfterLargeWork)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
