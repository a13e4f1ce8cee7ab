#include "runtime/tests/allocation_failure.hpp"

#include <cerrno>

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

}  // namespace

// The C library's own allocation functions, which the ones below call.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) noexcept {
    if (fail_now()) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    if (fail_now()) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size) noexcept {
    if (size != 0 && fail_now()) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(p, size);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    if (fail_now()) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept { return memalign(alignment, size); }

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    if (fail_now()) return ENOMEM;
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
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
    fail_at = n;
    hit = false;
    counting = true;
}

FailingAllocation::~FailingAllocation() { counting = false; }

bool FailingAllocation::failed() const { return hit; }

}  // namespace rt_test
