#pragma once
// The memory policy of the suite: the allocator's settings, huge pages, the
// pre-faulting of pages and the giving back of pages, all in this one place.
// A fresh page costs a page fault at its first touch, which for large blocks
// costs as much as the work done on them. Each piece names the benchmark that
// pays for it (shapes_bench unless said otherwise), with its median with the
// piece and without it, measured on an 8-core machine busy with other builds,
// transparent huge pages on request ("madvise"); a piece that no benchmark
// pays for does not belong here.
#include <cstddef>
#include <optional>

#include "runtime/matrix.hpp"

namespace rt {

// The size of a page of memory, from the system.
std::size_t page_size();

// A transparent huge page where the suite runs (x86-64 and arm64 with pages
// of 4 kB).
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// The allocator's settings, made once for the process when the runtime
// libraries start (libmmfileInitialize): freed memory kept for the next
// matrices instead of fresh pages. Pays: BM_PallumetBootstrapAction/
// DistanceFour 258 ms (without: 289), FullDistanceDist 214 (243), GoodallFP
// 471 (491); shapes_window_bench BM_RedrawAnalysedWindow/10000x100 186 ms (242).
// And the allocator's arenas bounded to allocator_arenas(), set before the
// loops' threads start: every arena holds 64 MB of address space for good,
// and without the bound the threads made up to 8 per core. Pays in address
// space: BM_PallumetRangeRounds (parallel_bench.cpp) with SHAPES_THREADS=1024
// "MB after 20" 2,597 (without: 6,117), and under a limit of 2,000 MB of
// address space "MB after 1" 1,309 and "MB after 20" 1,309 (without: 1,341
// and 1,982, the room left for the work all but gone); on the default 8
// threads the speed stays within the noise, BM_PallumetBootstrapAction/
// GoodallFP 99 ms (without: 115), DistanceFour 112 (107), SBRDistanceDist 23
// (24), GoodallFSBR 38 (35).
//
// Under a limit of address space (address_space_limit) the arenas other
// than the program's own take at most an eighth of it (allocator_arenas),
// blocks of a 32nd of it or more get pages of their own, and the loops'
// threads are fewer where their stacks would take much of it (thread_count,
// parallel.hpp). Pays under a limit of 2,000 MB, BM_PallumetRangeRounds "MB
// after 20": 354 with SHAPES_THREADS=1024 (before: 1,312), 244 on the
// default 8 threads (564); under 600 MB Dorvane's analysis of 200,000
// specimens of 12 landmarks runs on the default threads (bench/scale.sh
// --limit 600; refused before); the tests of address_space_limit.
void apply_allocator_settings();

// The process's limit of address space (ulimit -v, prlimit --as, as shared
// computers set), in bytes; nullopt when it has none.
std::optional<double> address_space_limit();

// The address space an allocator arena other than the program's own holds
// from its first allocation on, however little it holds (the C library's
// largest heap, for a 64-bit system).
constexpr double kArenaReservation = double{64 << 20};

// The allocator's arenas under apply_allocator_settings: one for each of
// `threads` loop threads and one for the program's own thread; under a limit
// of `address_space` bytes, no more than take an eighth of it beside the
// program's own arena (which grows as it needs and reserves nothing). The
// threads then share them.
int allocator_arenas(int threads, std::optional<double> address_space);

// allocator_arenas for the loops' default count under the process's limit.
int allocator_arenas();

// Gives the allocator's free memory back to the system: the free top of the
// program's heap with its address space, and the free pages inside every
// heap (they read as zeros when they are used again).
void give_back_free_memory() noexcept;

// give_back_free_memory as an action ends, when the allocator holds much
// free memory: after an action that `failed` (one that ran out of memory
// leaves all it had taken free but held, in the way of the next one under a
// limit of address space), and after large work: when the program's
// resident memory has grown by kGiveBackLeast since the last look and the
// allocator holds kFreeKept or more of it free. Less is kept for the next
// action, whose blocks would otherwise fault their pages in afresh (after a
// load, the file's text). Cheap enough for the end of every action
// (BM_GiveBackAfterAction_*, memory_bench.cpp): a look at the resident
// memory 7 us; after large work the count of free memory 0.6 ms among
// 100,000 free blocks, a small heap given back 9 us, 200 MB given back in
// 800 blocks 240 ms (the system's freeing of the pages). Pays in memory:
// Dorvane's LoadData and 3 x NoGroupList (playback) of 10,000 specimens of
// 100 landmarks peak 233 MB (without: 234), of 200,000 of 12 449 MB (468),
// of 100,000 of 50 944 MB (980).
void give_back_after_action(bool failed) noexcept;

// The growth of resident memory after which give_back_after_action counts
// the allocator's free memory, and the free memory it keeps.
constexpr double kGiveBackLeast = double{16 << 20};
constexpr double kFreeKept = double{32 << 20};

// Gives the calling thread its allocator arena now instead of at its first
// allocation. The loops' first threads take theirs as they start, so that
// under a limit of address space the arenas are taken before the stacks of
// later threads fill it. Pays: BM_PallumetRangeRounds with SHAPES_THREADS=1024
// under a limit of 2,000 MB, "MB after 1" and "MB after 20" 1,309 (without:
// 1,469 and 1,533); with the 17 arenas of a machine of 16 cores (set by hand)
// 1,566 and 1,566 (without: 1,533 and 1,981).
void take_allocator_arena();

// Asks the system to back the whole huge pages inside [data, data + bytes)
// with huge pages when they are first touched. Does nothing on systems
// without transparent huge pages, for blocks that hold no whole huge page,
// and for memory that is already in use (whose pages are present).
// Pays for the number text reader's store, BM_ReadNumberTextFile/real_time
// 291 ms (without: 332), all threads' time 337 ms (400); and for a file's
// read buffer, the same 291 ms (445) and 337 ms (360).
void prefer_huge_pages(void* data, std::size_t bytes);

// Gives the pages wholly inside [data, data + bytes) back to the system;
// they read as zeros when next touched. For blocks of objects that are all
// deleted but whose addresses stay reserved. Pays in memory:
// BM_Cla50000SinglePointLines "MB kept" 0.16 (without: 1.65), for about
// 0.3 ms more of the cla's 1 ms.
void give_back_pages(void* data, std::size_t bytes);

// Makes the pages of [data, data + bytes) present, written, before worker
// threads write them: page faults taken by many threads at once wait on each
// other, and one call takes them all at a fraction of the cost. Only advice:
// where it fails, the pages fault in as they are touched. Pays for the number
// text reader's columns: BM_ReadNumberTextFile/real_time 291 ms (without: 429).
void make_present(void* data, std::size_t bytes);

// A rows x cols matrix of unset values in memory that prefers huge pages
// (from two huge pages up). Pays: BM_getpw_arbit/10000/100 18 ms (without:
// 22), BM_gettpse/1000 630 ms (791).
Matrix large_matrix(Index rows, Index cols);

// A block of `bytes` whose pages are first touched as it fills: aligned to a
// huge page when it holds one (so that its huge pages are whole), else to a
// page; with `huge`, it asks for huge pages. Freed with std::free; throws
// std::bad_alloc when there is no memory for it. The graphics store's chunks
// of large drawings ask for huge pages. Pays: BM_Plot50000SinglePointLines
// 17 ms (without: 25); shapes_window_bench BM_RedrawAnalysedWindow/10000x100
// 186 ms (256).
void* page_block(std::size_t bytes, bool huge);

}  // namespace rt
