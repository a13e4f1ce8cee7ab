#include "runtime/memory.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "runtime/file_descriptors.hpp"
#include "runtime/parallel.hpp"

namespace rt {

namespace {

#if defined(__linux__)
// The advice for the pages of `page` bytes wholly inside [data, data + bytes).
void advise_whole_pages(void* data, std::size_t bytes, std::uintptr_t page, int advice) {
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
    const std::uintptr_t last = (begin + bytes) & ~(page - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, advice);
}
#endif

// The whole huge pages inside [data, data + bytes) advised to come in huge
// pages, for blocks of at least `least` bytes.
void advise_huge_pages(void* data, std::size_t bytes, std::size_t least) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= least) advise_whole_pages(data, bytes, kHugePage, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
    (void)least;
#endif
}

#if defined(__GLIBC__)
// The process's resident memory that no file backs (its heaps, stacks and
// other anonymous pages), in bytes; 0 where the system does not say. Read
// from /proc/self/statm, which costs a few microseconds, without allocating.
double resident_bytes() noexcept {
    char text[128];
    const long n = descriptors::read_small_file("/proc/self/statm", text, sizeof text - 1);
    if (n <= 0) return 0;
    text[n] = '\0';
    unsigned long long size = 0, resident = 0, shared = 0;
    if (std::sscanf(text, "%llu %llu %llu", &size, &resident, &shared) != 3 || shared > resident) return 0;
    return static_cast<double>(resident - shared) * static_cast<double>(page_size());
}

// The resident memory the last give-back left: only what grew since may be
// free and held. Atomic for callers other than the program's thread.
std::atomic<double>& resident_left() {
    static std::atomic<double> left{0};
    return left;
}
#endif

// The size from which a block gets pages of its own (M_MMAP_THRESHOLD):
// 256 MB, and under a limit of address space a 32nd of it where that is
// less.
double own_pages_from(std::optional<double> address_space) {
    constexpr double most = 256 << 20;
    return address_space ? std::min(most, *address_space / 32) : most;
}

}  // namespace

std::size_t page_size() {
#if defined(__linux__)
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return page;
#else
    return 4096;
#endif
}

void apply_allocator_settings() {
#if defined(__GLIBC__)
    // Freed memory at the top of the heap is kept up to 64 MB instead of
    // being handed back at every free and asked for again at the next
    // allocation, each time at the cost of a page-table flush on every core.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_TOP_PAD, 1 << 20);
    // Setting those fixes the threshold above which a block gets pages of
    // its own at 128 kB, so every matrix of an analysis would come as fresh
    // pages, each first touch a page fault, and go back to the system when
    // freed. Below 256 MB blocks come from the heap and its freed memory
    // serves the next ones. Under a limit of address space, a block of a
    // 32nd of it or more gets pages of its own all the same: freed in the
    // heap it would leave a hole that smaller blocks split and pin, so that
    // after a large action that failed the room for the next one's blocks
    // (a graphics chunk of 10 MB) was held in pieces.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(own_pages_from(address_space_limit())));
    // A thread allocates from an arena of its own while there are fewer than
    // 8 per core, and an arena holds 64 MB of address space from then on,
    // kept for the next thread when its thread ends. The threads the cores
    // run at once need one each, and the program's own thread one; more
    // threads (SHAPES_THREADS) share them, and under a limit of address
    // space fewer arenas take their share of it (allocator_arenas). The C
    // library fixes the bound at the first arena made once it is set (at the
    // ninth without it), so it is set before the loops start.
    mallopt(M_ARENA_MAX, allocator_arenas());
#endif
}

std::optional<double> address_space_limit() {
#if defined(__linux__)
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return static_cast<double>(limit.rlim_cur);
#endif
    return std::nullopt;
}

int allocator_arenas(int threads, std::optional<double> address_space) {
    const int wanted = threads + 1;
    if (!address_space) return wanted;
    const double others = std::floor(*address_space / 8 / kArenaReservation);
    return static_cast<int>(std::min<double>(wanted, 1 + others));
}

int allocator_arenas() {
    const std::optional<double> limit = address_space_limit();
    return allocator_arenas(thread_count(usable_processors(), nullptr, limit), limit);
}

void give_back_free_memory() noexcept {
#if defined(__GLIBC__)
    ::malloc_trim(0);
    resident_left().store(resident_bytes(), std::memory_order_relaxed);
#endif
}

void give_back_after_action(bool failed) noexcept {
#if defined(__GLIBC__)
    const double resident = resident_bytes();
    const double left = resident_left().load(std::memory_order_relaxed);
    if (!failed && resident < left + kGiveBackLeast) {
        // Memory given back in the action (a sample cleared) lowers the mark.
        if (resident < left) resident_left().store(resident, std::memory_order_relaxed);
        return;
    }
    // What grew may be what the program now holds (a sample loaded): the
    // free memory, counted by walking the allocator's lists, tells.
    if (failed || static_cast<double>(::mallinfo2().fordblks) >= kFreeKept) {
        give_back_free_memory();
    } else {
        resident_left().store(resident, std::memory_order_relaxed);
    }
#else
    (void)failed;
#endif
}

void take_allocator_arena() {
    // A thread's first allocation gives it its arena; through a volatile
    // pointer, so that the compiler cannot leave the pair out.
    void* volatile block = std::malloc(1);
    std::free(block);
}

void prefer_huge_pages(void* data, std::size_t bytes) { advise_huge_pages(data, bytes, kHugePage); }

void give_back_pages(void* data, std::size_t bytes) {
#if defined(__linux__)
    advise_whole_pages(data, bytes, page_size(), MADV_DONTNEED);
#else
    (void)data;
    (void)bytes;
#endif
}

void make_present(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const std::uintptr_t page = page_size();
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = begin & ~(page - 1);
    const std::uintptr_t last = (begin + bytes + page - 1) & ~(page - 1);
    madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

Matrix large_matrix(Index rows, Index cols) {
    Matrix m(rows, cols);
    // Every page of a matrix is about to be written, so a block of two huge
    // pages (one of them whole whatever the alignment) is worth the advice.
    advise_huge_pages(m.data(), static_cast<std::size_t>(m.size()) * sizeof(double), 2 * kHugePage);
    return m;
}

void* page_block(std::size_t bytes, bool huge) {
    const std::size_t align = bytes >= kHugePage ? kHugePage : page_size();
    void* block = std::aligned_alloc(align, (bytes + align - 1) / align * align);
    if (block == nullptr) throw std::bad_alloc();
    if (huge) prefer_huge_pages(block, bytes);
    return block;
}

}  // namespace rt
