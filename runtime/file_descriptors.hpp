#pragma once
// Opening files without waiting on them, and streams over descriptors: what
// runtime/files.cpp and runtime/file_replacement.cpp share.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

namespace rt::descriptors {

// The errno of the call that just failed; EIO when it left none.
int last_failure();

// `path` opened without waiting on it, and what was opened (-1 when it could
// not be). O_NONBLOCK lets the open of a named pipe that nobody writes (or
// reads) return at once, and keeps a device from waiting for a line; it is
// cleared again for the reads and writes. What the caller checks is the
// opened file itself (fstat), so nothing can be put in its place between a
// check and the open.
int open_without_waiting(const std::filesystem::path& path, int flags, struct stat& info);
int open_without_waiting(const std::filesystem::path& path, int flags);

// A stream over a descriptor; the descriptor is closed when that fails.
// No memory for the stream is running out of memory (std::bad_alloc), not a
// file that cannot be opened.
std::FILE* stream_of(int fd, const char* mode);

// `path` opened for reading when it is a regular file, else nullptr. `info`
// is what was opened, even when it is no regular file, so that the caller
// can say what it is; its st_mode stays 0 when nothing could be opened.
std::FILE* open_regular(const std::filesystem::path& path, struct stat& info);

}  // namespace rt::descriptors
