#pragma once
// Owners of open files, and opening files without waiting on them: what
// runtime/files.cpp and the replacement of a file share. Each descriptor and
// each stream has exactly one owner, which closes it when it goes.
#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>

namespace rt::descriptors {

// The errno of the call that just failed; EIO when it left none.
int last_failure();

// A descriptor, closed when its owner goes or is given another.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) noexcept : fd_(fd) {}
    Descriptor(Descriptor&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& o) noexcept {
        if (this != &o) reset(std::exchange(o.fd_, -1));
        return *this;
    }
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const noexcept { return fd_; }
    explicit operator bool() const noexcept { return fd_ >= 0; }
    // Gives up the descriptor without closing it.
    int release() noexcept { return std::exchange(fd_, -1); }
    // Closes what it holds (errno as it was) and holds `fd` instead.
    void reset(int fd = -1) noexcept;

private:
    int fd_ = -1;
};

// A file opened by its name, that takes its name with it when let go: the
// name is removed if it still leads to that very file and `removable` (none:
// always) agrees, and the descriptor is closed. A holder removes the name
// before it closes the file, so whoever locks files by their names never
// holds a file whose name was already reused.
class OwnedName {
public:
    using Check = bool (*)(int fd) noexcept;

    OwnedName() = default;
    OwnedName(Descriptor fd, std::filesystem::path path, Check removable = nullptr) noexcept
        : fd_(std::move(fd)), path_(std::move(path)), removable_(removable) {}
    OwnedName(OwnedName&& o) noexcept
        : fd_(std::move(o.fd_)), path_(std::move(o.path_)), removable_(std::exchange(o.removable_, nullptr)) {}
    // Lets go of its own file first.
    OwnedName& operator=(OwnedName&& o) noexcept;
    ~OwnedName() { let_go(); }
    OwnedName(const OwnedName&) = delete;
    OwnedName& operator=(const OwnedName&) = delete;

    int fd() const noexcept { return fd_.get(); }
    explicit operator bool() const noexcept { return static_cast<bool>(fd_); }
    // Whether the name still leads to the open file, and the file still has
    // a name at all.
    bool still_named() const noexcept;
    void let_go() noexcept;

private:
    Descriptor fd_;
    std::filesystem::path path_;
    Check removable_ = nullptr;
};

// Whether `path` leads to the open file `fd`, and the file has a name at all
// (a file whose last name went a moment ago has none).
bool names_open_file(int fd, const std::filesystem::path& path) noexcept;

// The name of a file this program made, removed when let go unless kept.
class MadeName {
public:
    MadeName() = default;
    explicit MadeName(std::filesystem::path path) noexcept : path_(std::move(path)) {}
    MadeName(MadeName&& o) noexcept : path_(std::exchange(o.path_, {})) {}
    MadeName& operator=(MadeName&& o) noexcept {
        if (this != &o) {
            remove();
            path_ = std::exchange(o.path_, {});
        }
        return *this;
    }
    ~MadeName() { remove(); }
    MadeName(const MadeName&) = delete;
    MadeName& operator=(const MadeName&) = delete;

    const std::filesystem::path& path() const noexcept { return path_; }
    bool exists() const noexcept { return !path_.empty(); }
    // The file is no longer this program's to remove (it was renamed).
    void keep() noexcept { path_.clear(); }
    void remove() noexcept;

private:
    std::filesystem::path path_;
};

struct StreamCloser {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
// A stream, closed when its owner goes. A writer that must hear what the
// last close says (a full disk shows there) closes it with close().
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

// Closes the stream: 0, or the errno of the close that failed.
int close(Stream& stream) noexcept;

// `path` opened without waiting on it, and what was opened (none when it
// could not be, errno set). O_NONBLOCK lets the open of a named pipe that
// nobody writes (or reads) return at once, and keeps a device from waiting
// for a line; it is cleared again for the reads and writes. What the caller
// checks is the opened file itself (fstat), so nothing can be put in its
// place between a check and the open.
Descriptor open_without_waiting(const std::filesystem::path& path, int flags, struct stat& info) noexcept;
Descriptor open_without_waiting(const std::filesystem::path& path, int flags) noexcept;

// The whole of a small file (a /proc file) read into `text` of `room`
// bytes: its length, or -1 when it cannot be read or does not fit. Allocates
// nothing.
long read_small_file(const char* path, char* text, std::size_t room) noexcept;

// A stream over the descriptor, which it then owns; none when that fails (the
// descriptor closed, errno kept). No memory for the stream is running out of
// memory (std::bad_alloc), not a file that cannot be opened.
Stream stream_of(Descriptor fd, const char* mode);

// `path` opened for reading when it is a regular file, else none. `info` is
// what was opened, even when it is no regular file, so that the caller can
// say what it is; its st_mode stays 0 when nothing could be opened.
Stream open_regular(const std::filesystem::path& path, struct stat& info);

}  // namespace rt::descriptors
