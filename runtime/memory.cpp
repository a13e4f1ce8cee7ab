#include "runtime/memory.hpp"

#include <cstdint>
#include <cstdlib>
#include <new>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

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
    // serves the next ones.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    // A thread allocates from an arena of its own while there are fewer than
    // 8 per core, and an arena holds 64 MB of address space from then on,
    // kept for the next thread when its thread ends. The threads the cores
    // run at once need one each, and the program's own thread one; more
    // threads (SHAPES_THREADS) share them. The C library fixes the bound
    // when a ninth arena is made, so it is set before the loops start.
    mallopt(M_ARENA_MAX, allocator_arenas());
#endif
}

int allocator_arenas() { return thread_count(usable_processors(), nullptr) + 1; }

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
