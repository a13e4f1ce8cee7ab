#include "runtime/tests/allocation_failure.hpp"

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/tests/sanitizers.hpp"

namespace {

// Plain variables: the hook itself must not allocate. The thread that armed
// it counts, and every thread while counting_everywhere is set.
thread_local bool counting = false;
std::atomic<bool> counting_everywhere{false};
std::atomic<std::size_t> counted{0};
std::atomic<std::size_t> fail_at{0};
std::atomic<bool> hit{false};
// The code that made the allocation that failed last (a return address).
std::atomic<void*> failed_caller{nullptr};

// While allocations_by runs: the library whose allocations it counts, and
// their count.
std::atomic<const std::string*> census_library{nullptr};
std::atomic<std::size_t> census_count{0};

// Exported functions and libraries under which no allocation is made to
// fail, set before the seam is armed.
std::vector<std::string>& spared_code() {
    static std::vector<std::string> names;
    return names;
}

}  // namespace

#ifndef SHAPES_UNDER_SANITIZER
namespace {

// The file name of the program or library that holds `where`.
const char* file_name(const Dl_info& where) {
    const char* slash = std::strrchr(where.dli_fname, '/');
    return slash ? slash + 1 : where.dli_fname;
}

// Whether the code at `caller` belongs to the file whose name begins with
// `library`.
bool made_by(const void* caller, const std::string& library) {
    Dl_info where{};
    if (::dladdr(caller, &where) == 0 || where.dli_fname == nullptr) return false;
    return std::strncmp(file_name(where), library.c_str(), library.size()) == 0;
}

// Whether the calling thread runs code of spared_code(). Looked up only at
// the allocation that is to fail: backtrace and dladdr allocate nothing once
// backtrace has been called (FailingAllocation calls it first).
bool under_spared_code() {
    if (spared_code().empty()) return false;
    void* frames[64];
    const int depth = ::backtrace(frames, 64);
    for (int i = 0; i < depth; ++i) {
        Dl_info where{};
        if (::dladdr(frames[i], &where) == 0) continue;
        for (const std::string& name : spared_code())
            if ((where.dli_sname && name == where.dli_sname) ||
                (where.dli_fname && std::strncmp(file_name(where), name.c_str(), name.size()) == 0))
                return true;
    }
    return false;
}

bool fail_now(void* caller) {
    if (const std::string* library = census_library.load(std::memory_order_relaxed))
        if (made_by(caller, *library)) census_count.fetch_add(1);
    if (!counting && !counting_everywhere.load(std::memory_order_relaxed)) return false;
    if (counted.fetch_add(1) + 1 != fail_at.load()) return false;
    // A spared allocation passes, and the next one fails in its place: the
    // runs stay the same from one test run to the next.
    if (under_spared_code()) {
        fail_at.fetch_add(1);
        return false;
    }
    hit = true;
    failed_caller = caller;
    return true;
}

// fail_now() for the allocators that say why they failed in errno.
bool fail_now_with_errno(void* caller) {
    if (!fail_now(caller)) return false;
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
    if (fail_now_with_errno(__builtin_return_address(0))) return nullptr;
    return allocated(__libc_malloc(size));
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    if (fail_now_with_errno(__builtin_return_address(0))) return nullptr;
    return allocated(__libc_calloc(count, size));
}

void* realloc(void* p, std::size_t size) noexcept {
    if (size != 0 && fail_now_with_errno(__builtin_return_address(0))) return nullptr;
    return allocated(__libc_realloc(p, size));
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    if (fail_now_with_errno(__builtin_return_address(0))) return nullptr;
    return allocated(__libc_memalign(alignment, size));
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    if (fail_now_with_errno(__builtin_return_address(0))) return nullptr;
    return allocated(__libc_memalign(alignment, size));
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    if (fail_now(__builtin_return_address(0))) return ENOMEM;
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
#ifdef SHAPES_UNDER_SANITIZER
    return false;
#else
    return true;
#endif
}

FailingAllocation::FailingAllocation(std::size_t n, Counted whose) {
    // Its first call loads what it needs, which allocates.
    void* frame[1];
    ::backtrace(frame, 1);
    counted = 0;
#ifndef SHAPES_UNDER_SANITIZER
    for (void*& f : recent_frees) f = nullptr;
#endif
    fail_at = n;
    hit = false;
    failed_caller = nullptr;
    counting = true;
    counting_everywhere = whose == Counted::every_thread;
}

FailingAllocation::~FailingAllocation() {
    counting_everywhere = false;
    counting = false;
}

bool FailingAllocation::failed() const { return hit; }

std::size_t FailingAllocation::count() const { return counted; }

std::size_t allocations_by(const std::string& library, const std::function<void()>& work) {
    census_count = 0;
    census_library = &library;
    try {
        work();
    } catch (...) {
        census_library = nullptr;
        throw;
    }
    census_library = nullptr;
    return census_count;
}

void spare_allocations_under(std::vector<std::string> code) { spared_code() = std::move(code); }

std::string failed_allocation_library() {
    Dl_info where{};
    const void* caller = failed_caller.load();
    if (caller == nullptr || ::dladdr(caller, &where) == 0 || where.dli_fname == nullptr) return {};
    return std::filesystem::path(where.dli_fname).filename().string();
}

}  // namespace rt_test
