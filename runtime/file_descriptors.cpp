/*
 * Implements the owners of descriptors, streams and file names, and opening files without blocking
 * or gaining a controlling terminal. Descriptor and MadeName keep errno across their cleanup;
 * OwnedName unlinks its name before closing, and only while that name still leads to its file.
 * open_without_waiting feeds open_regular, which wraps only regular files in a Stream through
 * stream_of.
 */
#include "runtime/file_descriptors.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace rt::descriptors {

// Some failures leave errno at 0, so callers zero it first and EIO keeps a failure from reading as
// success.
int last_failure() { return errno != 0 ? errno : EIO; }

void Descriptor::reset(int fd) noexcept {
    // Being reset to the descriptor already held must not close it, or the owner would keep a
    // closed number.
    if (fd_ >= 0 && fd_ != fd) {
        const int saved = errno;
        ::close(fd_);
        errno = saved;
    }
    fd_ = fd;
}

bool names_open_file(int fd, const std::filesystem::path& path) noexcept {
    struct stat held {};
    struct stat named {};
    // st_nlink of 0 means the last name is gone; lstat keeps a symlink at path from matching the
    // file it points to.
    return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

OwnedName& OwnedName::operator=(OwnedName&& o) noexcept {
    if (this != &o) {
        let_go();
        fd_ = std::move(o.fd_);
        path_ = std::move(o.path_);
        removable_ = std::exchange(o.removable_, nullptr);
    }
    return *this;
}

bool OwnedName::still_named() const noexcept { return fd_ && names_open_file(fd_.get(), path_); }

void OwnedName::let_go() noexcept {
    if (!fd_) return;
    // Unlinking before the close means a name that someone reused is never removed.
    if (still_named() && (removable_ == nullptr || removable_(fd_.get()))) ::unlink(path_.c_str());
    fd_.reset();
}

void MadeName::remove() noexcept {
    if (path_.empty()) return;
    const int saved = errno;
    ::unlink(path_.c_str());
    errno = saved;
    path_.clear();
}

int close(Stream& stream) noexcept {
    if (!stream) return 0;
    errno = 0;
    // The stream is released before fclose, so the owner cannot close it a second time.
    const int failure = std::fclose(stream.release()) != 0 ? last_failure() : 0;
    return failure;
}

Descriptor open_without_waiting(const std::filesystem::path& path, int flags, struct stat& info) noexcept {
    Descriptor fd(::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) return fd;
    // A failed fstat or fcntl closes the descriptor rather than hand back a half-prepared one.
    if (::fstat(fd.get(), &info) != 0 || ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK) != 0)
        fd.reset();
    return fd;
}

Descriptor open_without_waiting(const std::filesystem::path& path, int flags) noexcept {
    struct stat info {};
    return open_without_waiting(path, flags, info);
}

long read_small_file(const char* path, char* text, std::size_t room) noexcept {
    const Descriptor fd(::open(path, O_RDONLY | O_CLOEXEC));
    if (!fd) return -1;
    const ssize_t n = ::read(fd.get(), text, room);
    // A single read that fills room exactly is refused, as the file may be longer: room 64 and 64
    // bytes read give -1.
    return n >= 0 && static_cast<std::size_t>(n) < room ? static_cast<long>(n) : -1;
}

Stream stream_of(Descriptor fd, const char* mode) {
    Stream f(::fdopen(fd.get(), mode));
    if (f) {
        // The stream owns the descriptor only on success; otherwise fd's destructor closes it.
        fd.release();
    } else if (errno == ENOMEM) {
        throw std::bad_alloc();
    }
    return f;
}

Stream open_regular(const std::filesystem::path& path, struct stat& info) {
    Descriptor fd = open_without_waiting(path, O_RDONLY, info);
    if (!fd) {
        info = {};
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) return nullptr;
    return stream_of(std::move(fd), "rb");
}

}  // namespace rt::descriptors
