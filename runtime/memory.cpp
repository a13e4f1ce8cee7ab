#include "runtime/memory.hpp"

#include <cstdint>
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace rt {

namespace {
constexpr std::size_t huge_page = std::size_t{2} << 20;

void advise_huge_pages(void* data, std::size_t bytes, std::size_t least) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes < least) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + huge_page - 1) & ~(huge_page - 1);
    const std::uintptr_t last = (begin + bytes) & ~(huge_page - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
    (void)least;
#endif
}

}  // namespace

void prefer_huge_pages(void* data, std::size_t bytes) {
    // A first touch of a small page costs more than the advice's system call
    // on some machines: any block that holds a whole huge page is advised.
    advise_huge_pages(data, bytes, huge_page);
}

void give_back_pages(void* data, std::size_t bytes) {
#if defined(__linux__)
    constexpr std::uintptr_t page = 4096;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
    const std::uintptr_t last = (begin + bytes) & ~(page - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#else
    (void)data;
    (void)bytes;
#endif
}

void make_present(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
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
    advise_huge_pages(m.data(), static_cast<std::size_t>(m.size()) * sizeof(double), 2 * huge_page);
    return m;
}

}  // namespace rt
