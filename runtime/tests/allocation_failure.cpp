#include "runtime/tests/allocation_failure.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SHAPES_NO_ALLOCATION_HOOK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define SHAPES_NO_ALLOCATION_HOOK 1
#endif
#endif

namespace {

// Plain variables: the hook itself must not allocate. Only the thread that
// armed it counts.
thread_local bool counting = false;
std::size_t counted = 0;
std::size_t fail_at = 0;
bool hit = false;

}  // namespace

#ifndef SHAPES_NO_ALLOCATION_HOOK
namespace {

bool fail_now() {
    if (!counting || ++counted != fail_at) return false;
    hit = true;
    return true;
}

// fail_now() for the allocators that say why they failed in errno.
bool fail_now_with_errno() {
    if (!fail_now()) return false;
    errno = ENOMEM;
    return true;
}

// The last blocks the armed thread freed. A container that frees its block
// before it allocates the new one (Eigen's resize does) and keeps the freed
// pointer when that allocation fails frees it again as it unwinds: the
// hook stops the test there rather than let the C library's heap be
// corrupted out of sight.
constexpr std::size_t kept_frees = 32;
void* recent_frees[kept_frees] = {};
std::size_t next_free = 0;

void forget_freed(void* p) {
    if (!counting || p == nullptr) return;
    for (void*& f : recent_frees)
        if (f == p) f = nullptr;
}

void note_freed(void* p) {
    if (!counting || p == nullptr) return;
    for (void* f : recent_frees)
        if (f == p) {
            static const char text[] = "allocation_failure: a block was freed twice after an allocation failed\n";
            [[maybe_unused]] const auto written = ::write(2, text, sizeof text - 1);
            std::abort();
        }
    recent_frees[next_free++ % kept_frees] = p;
}

void* allocated(void* p) {
    forget_freed(p);
    return p;
}

}  // namespace

// The C library's own allocation functions, which the ones below call.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size) noexcept {
    if (fail_now_with_errno()) return nullptr;
    return allocated(__libc_malloc(size));
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    if (fail_now_with_errno()) return nullptr;
    return allocated(__libc_calloc(count, size));
}

void* realloc(void* p, std::size_t size) noexcept {
    if (size != 0 && fail_now_with_errno()) return nullptr;
    return allocated(__libc_realloc(p, size));
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    if (fail_now_with_errno()) return nullptr;
    return allocated(__libc_memalign(alignment, size));
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept { return memalign(alignment, size); }

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    if (fail_now()) return ENOMEM;
    void* p = allocated(__libc_memalign(alignment, size));
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}

void free(void* p) noexcept {
    note_freed(p);
    __libc_free(p);
}
}
#endif

namespace rt_test {

bool allocation_failures_work() {
#ifdef SHAPES_NO_ALLOCATION_HOOK
    return false;
#else
    return true;
#endif
}

FailingAllocation::FailingAllocation(std::size_t n) {
    counted = 0;
#ifndef SHAPES_NO_ALLOCATION_HOOK
    for (void*& f : recent_frees) f = nullptr;
#endif
    fail_at = n;
    hit = false;
    counting = true;
}

FailingAllocation::~FailingAllocation() { counting = false; }

bool FailingAllocation::failed() const { return hit; }

}  // namespace rt_test
