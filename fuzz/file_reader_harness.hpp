#pragma once
// Runs a file reader on the fuzzer's bytes. The bytes live in an anonymous
// in-memory file, reached by a path, so every reader is driven exactly as a
// user's file drives it: open by name, stream, close. The reader's own
// refusals (rt::Error) are expected; anything else escaping is a finding.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/error.hpp"

namespace fuzz {

template <class Read>
int with_file(const std::uint8_t* data, std::size_t size, Read&& read) {
    static const int fd = ::memfd_create("fuzz_input", 0);
    static const std::filesystem::path path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0) std::abort();
    if (::ftruncate(fd, 0) != 0) std::abort();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    try {
        read(path);
    } catch (const rt::Error&) {
    }
    return 0;
}

}  // namespace fuzz
