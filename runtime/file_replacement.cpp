#include "runtime/file_replacement.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "runtime/file_descriptors.hpp"
#include "runtime/file_errors.hpp"

namespace rt {

namespace {

namespace fs = std::filesystem;
using descriptors::last_failure;

constexpr std::size_t kChunk = std::size_t{1} << 20;

// A target the rename could not replace is refused before anything is
// written: one the user may not write (the rename asks the folder, not the
// file, so this is asked of the file), and another user's file in a folder
// with the sticky bit, which only the file's owner, the folder's owner and
// root may rename over.
void refuse_if_not_replaceable(const fs::path& shown, const fs::path& target, const fs::path& folder) {
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        if (errno == EACCES || errno == EPERM) throw OpenRefused(shown, "it is read-only");
        if (errno == EROFS) throw OpenRefused(shown, reason_in_words(EROFS));
    }
    const uid_t me = ::geteuid();
    struct stat file {};
    struct stat shared {};
    if (me != 0 && ::lstat(target.c_str(), &file) == 0 && file.st_uid != me && ::stat(folder.c_str(), &shared) == 0 &&
        (shared.st_mode & S_ISVTX) != 0 && shared.st_uid != me)
        throw OpenRefused(shown, "it is another user's file in a shared folder");
}

// A new temporary file named `path`, recorded in `lock` before it has that
// name where the disk can make a file without one (so a save killed at any
// step leaves no file its record does not name); elsewhere just after, so a
// save killed in between leaves it. Its descriptor, or -1 and errno (EEXIST
// when the name is taken).
int make_recorded(const HelperNames& names, const fs::path& path, mode_t mode, ReplacementLock& lock) noexcept {
    const std::string_view name = bare_name(path);
    const int unnamed = make_unnamed(names.folder(), mode);
    if (unnamed >= 0) {
        struct stat made {};
        if (::fstat(unnamed, &made) == 0) lock.record(name, made);
        const int failure = link_unnamed(unnamed, path);
        if (failure == 0) return unnamed;
        ::close(unnamed);
        if (failure == EEXIST) {
            errno = EEXIST;
            return -1;
        }
        // Linking failed for some other reason (no /proc): made under its name.
    } else if (!unnamed_files_unsupported(errno)) {
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
        struct stat made {};
        if (::fstat(fd, &made) == 0) lock.record(name, made);
    }
    return fd;
}

// Copies the old file (of about `size` bytes) into the temporary file of an
// append: 0, or the errno of what failed (the old file could not be read
// whole, or the copy could not be written).
int copy_into(const fs::path& from, off_t size, std::FILE* to) {
    // Before the open: nothing to close if it fails. No larger than the file
    // (most are small) and not filled: the reads fill it.
    const std::size_t length =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::max<off_t>(size, 0)) + 1, 4096, kChunk);
    const auto chunk = std::make_unique_for_overwrite<char[]>(length);
    struct stat info {};
    errno = 0;
    std::FILE* in = descriptors::open_regular(from, info);
    if (in == nullptr) return info.st_mode == 0 ? last_failure() : EIO;  // no longer a regular file
    int failure = 0;
    for (;;) {
        errno = 0;
        const std::size_t n = std::fread(chunk.get(), 1, length, in);
        if (n == 0) {
            if (std::ferror(in) != 0) failure = last_failure();
            break;
        }
        errno = 0;
        if (std::fwrite(chunk.get(), 1, n, to) != n) {
            failure = last_failure();
            break;
        }
    }
    std::fclose(in);
    return failure;
}

void sync_folder(const fs::path& folder) noexcept {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

ReplacementSeams& replacement_seams() {
    static ReplacementSeams seams;
    return seams;
}

// ---- the temporary file ---------------------------------------------------------------

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& o) noexcept {
    if (this != &o) {
        TemporaryFile gone(std::move(*this));
        swap(o);
    }
    return *this;
}

void TemporaryFile::swap(TemporaryFile& o) noexcept {
    path_.swap(o.path_);
    std::swap(stream_, o.stream_);
    std::swap(exists_, o.exists_);
    old_.swap(o.old_);
}

void TemporaryFile::make(const HelperNames& names, ReplacementLock& lock, std::optional<KeptAttributes> old,
                         const fs::path& shown) {
    old_ = std::move(old);
    // Private (0600) while it is written where it replaces a file, which may
    // be more private than the umask would make it; a new target's file is
    // made as any new file there (the umask, or the folder's default ACL),
    // so it ends as a plain creat() would have made it.
    const mode_t mode = old_ ? 0600 : 0666;
    constexpr int kTries = 100;
    for (int attempt = 1;; ++attempt) {
        path_ = names.new_temporary();
        const int fd = make_recorded(names, path_, mode, lock);
        if (fd >= 0) {
            exists_ = true;
            stream_ = descriptors::stream_of(fd, "wb");
            if (stream_ == nullptr) throw OpenRefused(shown, reason_in_words(last_failure()));
            return;
        }
        const int failure = errno;
        if (failure == EEXIST && attempt < kTries) continue;
        throw OpenRefused(shown, folder_reason(failure));
    }
}

int TemporaryFile::finish() noexcept {
    if (stream_ == nullptr) return EBADF;
    int failure = 0;
    errno = 0;
    if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) failure = last_failure();
    const int fd = ::fileno(stream_);
    if (failure == 0 && old_) failure = old_->give_to(fd);
    // On the disk before the rename: a crash never leaves a cut target.
    errno = 0;
    if (failure == 0 && ::fsync(fd) != 0) failure = last_failure();
    errno = 0;
    if (std::fclose(stream_) != 0 && failure == 0) failure = last_failure();
    stream_ = nullptr;
    return failure;
}

// The target is untouched until the new file is whole: one rename puts it
// in place, and a write, flush or rename that fails, or a replacement
// dropped on any other path, removes the temporary file.
int TemporaryFile::put_in_place(const fs::path& target) noexcept {
    errno = 0;
    if (::rename(path_.c_str(), target.c_str()) != 0) return last_failure();
    exists_ = false;
    return 0;
}

void TemporaryFile::discard() noexcept {
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
    if (exists_) ::unlink(path_.c_str());
    exists_ = false;
}

// ---- the replacement --------------------------------------------------------------------

FileReplacement& FileReplacement::operator=(FileReplacement&& o) noexcept {
    if (this != &o) {
        FileReplacement gone(std::move(*this));
        swap(o);
    }
    return *this;
}

void FileReplacement::swap(FileReplacement& o) noexcept {
    lock_.swap(o.lock_);
    temporary_.swap(o.temporary_);
    target_.swap(o.target_);
    folder_.swap(o.folder_);
    std::swap(copy_failure_, o.copy_failure_);
}

FileReplacement FileReplacement::begin(const fs::path& shown, const fs::path& target, bool append) {
    FileReplacement r;
    r.target_ = target;
    const HelperNames names(target);
    r.folder_ = names.folder();
    if (target.filename().native().size() > static_cast<std::size_t>(names.name_max()))
        throw OpenRefused(shown, reason_in_words(ENAMETOOLONG));
    // Before a wait that would end in the refusal, and again once the lock
    // is held, as the file may have changed meanwhile.
    refuse_if_not_replaceable(shown, target, r.folder_);
    r.lock_ = ReplacementLock::take(names, shown);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) refuse_if_not_replaceable(shown, target, r.folder_);
    r.temporary_.make(names, r.lock_, exists ? std::optional(KeptAttributes::of(target, old)) : std::nullopt, shown);
    // A copy that fails is reported by the first write or the close, as the
    // write that could not be completed.
    if (append && exists) r.copy_failure_ = copy_into(target, old.st_size, r.temporary_.stream());
    return r;
}

int FileReplacement::commit() noexcept {
    int failure = temporary_.finish();
    if (failure == 0) failure = temporary_.put_in_place(target_);
    if (failure == 0) sync_folder(folder_);
    discard();
    return failure;
}

void FileReplacement::discard() noexcept {
    temporary_.discard();
    lock_.release();
}

}  // namespace rt
