#include "runtime/file_descriptors.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace rt::descriptors {

int last_failure() { return errno != 0 ? errno : EIO; }

int open_without_waiting(const std::filesystem::path& path, int flags, struct stat& info) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, &info) != 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int open_without_waiting(const std::filesystem::path& path, int flags) {
    struct stat info {};
    return open_without_waiting(path, flags, info);
}

std::FILE* stream_of(int fd, const char* mode) {
    std::FILE* f = ::fdopen(fd, mode);
    if (f == nullptr) {
        const int error = errno;
        ::close(fd);
        if (error == ENOMEM) throw std::bad_alloc();
        errno = error;
    }
    return f;
}

std::FILE* open_regular(const std::filesystem::path& path, struct stat& info) {
    const int fd = open_without_waiting(path, O_RDONLY, info);
    if (fd < 0) {
        info = {};
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return stream_of(fd, "rb");
}

}  // namespace rt::descriptors
