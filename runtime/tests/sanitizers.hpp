#pragma once
// Whether the tests run under a sanitizer. A sanitizer brings its own
// allocator (so allocations cannot be made to fail on purpose) and reserves
// terabytes of address space for its bookkeeping (so a test cannot limit the
// address space).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SHAPES_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define SHAPES_UNDER_SANITIZER 1
#endif
#endif

namespace rt_test {

#ifdef SHAPES_UNDER_SANITIZER
inline constexpr bool under_sanitizer = true;
#else
inline constexpr bool under_sanitizer = false;
#endif

}  // namespace rt_test
