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
#include "runtime/frontend.hpp"

namespace rt {

namespace {

namespace fs = std::filesystem;
using descriptors::Descriptor;
using descriptors::last_failure;

constexpr std::size_t kChunk = std::size_t{1} << 20;
// How often a commit takes the lock again before it gives up: each time,
// someone removed the lock file's name while it was held.
constexpr int kMostTakes = 16;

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
// name: made without a name first where the disk can, else recorded as about
// to be made and then made, so a save killed at any step leaves no file its
// record does not name. None and errno (EEXIST when the name is taken).
Descriptor make_recorded(const HelperNames& names, const fs::path& path, mode_t mode, ReplacementLock& lock) noexcept {
    const std::string_view name = bare_name(path);
    Descriptor unnamed = make_unnamed(names.folder(), mode);
    if (unnamed) {
        struct stat made {};
        if (::fstat(unnamed.get(), &made) == 0) lock.record(name, made);
        const int failure = link_unnamed(unnamed.get(), path);
        if (failure == 0) return unnamed;
        if (failure == EEXIST) {
            errno = EEXIST;
            return {};
        }
        // A disk or sandbox that will not link it: made under its name.
    } else if (!unnamed_files_unsupported(errno)) {
        return {};
    }
    struct stat about_to_make {};
    lock.record(name, about_to_make);
    Descriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (fd) {
        struct stat made {};
        if (::fstat(fd.get(), &made) == 0) lock.record(name, made);
    }
    return fd;
}

// make_recorded() on a thread without a umask: the file gets `mode` exactly.
struct ExactMade {
    const HelperNames* names;
    const fs::path* path;
    mode_t mode;
    ReplacementLock* lock;
    Descriptor made;
};

int make_recorded_exactly(void* job) {
    auto& exact = *static_cast<ExactMade*>(job);
    exact.made = make_recorded(*exact.names, *exact.path, exact.mode, *exact.lock);
    return exact.made ? 0 : -1;
}

// A temporary file under a new name, put in `path`: made with exactly `mode`
// where `exact`, else as the umask leaves it. None and errno.
Descriptor make_temporary(const HelperNames& names, ReplacementLock& lock, mode_t mode, bool exact, fs::path& path) {
    // A umask that takes nothing from the mode needs no thread of its own.
    if (exact) {
        const int mask = current_umask();
        exact = mask < 0 || (mode & static_cast<mode_t>(mask)) != 0;
    }
    constexpr int kTries = 100;
    for (int attempt = 1;; ++attempt) {
        path = names.new_temporary();
        Descriptor fd;
        if (exact) {
            ExactMade job{&names, &path, mode, &lock, {}};
            if (without_umask(make_recorded_exactly, &job) != 0 && !job.made && errno != EEXIST) {
                // No thread to make it on: as the umask leaves it.
                fd = make_recorded(names, path, mode, lock);
            } else {
                fd = std::move(job.made);
            }
        } else {
            fd = make_recorded(names, path, mode, lock);
        }
        if (fd || errno != EEXIST || attempt == kTries) return fd;
    }
}

// Copies what the descriptor `from` holds from byte `offset` on into `to`:
// 0, or the errno of what failed (what could not be read, or the copy could
// not be written). `copied` gets the bytes copied.
int copy_from(int from, off_t offset, std::FILE* to, off_t& copied) {
    // No larger than the file (most are small) and not filled: the reads
    // fill it.
    struct stat st {};
    const off_t size = ::fstat(from, &st) == 0 ? st.st_size - offset : 0;
    const std::size_t length =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::max<off_t>(size, 0)) + 1, 4096, kChunk);
    const auto chunk = std::make_unique_for_overwrite<char[]>(length);
    copied = 0;
    for (;;) {
        const ssize_t n = ::pread(from, chunk.get(), length, offset + copied);
        if (n < 0) {
            if (errno == EINTR) continue;
            return last_failure();
        }
        if (n == 0) return 0;
        errno = 0;
        if (std::fwrite(chunk.get(), 1, static_cast<std::size_t>(n), to) != static_cast<std::size_t>(n))
            return last_failure();
        copied += n;
    }
}

// Copies the old file into the temporary file of an append: 0, or the errno
// of what failed (the old file could not be read whole, or the copy could
// not be written).
int copy_into(const fs::path& from, std::FILE* to, off_t& copied) {
    struct stat info {};
    errno = 0;
    const descriptors::Stream in = descriptors::open_regular(from, info);
    if (!in) return info.st_mode == 0 ? last_failure() : EIO;  // no longer a regular file
    return copy_from(::fileno(in.get()), 0, to, copied);
}

void sync_folder(const fs::path& folder) noexcept {
    const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) ::fsync(fd.get());
}

}  // namespace

// ---- the temporary file ---------------------------------------------------------------

void TemporaryFile::make(const HelperNames& names, ReplacementLock& lock, std::optional<KeptAttributes> old,
                         const fs::path& shown) {
    discard();
    old_ = std::move(old);
    // Private (0600) while it is written where it replaces a file, which may
    // be more private than the umask would make it; a new target's file is
    // made as any new file there (the umask, or the folder's default ACL),
    // so it ends as a plain creat() would have made it.
    fs::path path;
    Descriptor fd = make_temporary(names, lock, old_ ? 0600 : 0666, false, path);
    if (fd && old_ && !mode_changes_hold(fd.get())) {
        // A disk that refuses or ignores chmod keeps the mode a file is made
        // with: made again with the old file's mode, exactly.
        ::unlink(path.c_str());
        fd = make_temporary(names, lock, old_->mode(), true, path);
    }
    if (!fd) throw OpenRefused(shown, folder_reason(last_failure()));
    name_ = descriptors::MadeName(std::move(path));
    stream_ = descriptors::stream_of(std::move(fd), "wb");
    if (!stream_) {
        const int failure = last_failure();
        discard();
        throw OpenRefused(shown, reason_in_words(failure));
    }
}

void TemporaryFile::settle(const fs::path& shown, std::string& lost) {
    lost.clear();
    if (!stream_) throw WriteError(shown, EBADF);
    errno = 0;
    if (std::fflush(stream_.get()) != 0 || std::ferror(stream_.get()) != 0) throw WriteError(shown, last_failure());
    const int fd = ::fileno(stream_.get());
    if (old_) {
        KeptAttributes::Outcome outcome = old_->give_to(fd, shown);
        if (!outcome.failure.empty()) throw WriteError(shown, outcome.failure);
        lost = std::move(outcome.lost);
    }
    // On the disk before the rename: a crash never leaves a cut target.
    errno = 0;
    if (::fsync(fd) != 0) throw WriteError(shown, last_failure());
}

int TemporaryFile::close() noexcept { return descriptors::close(stream_); }

// The target is untouched until the new file is whole: one rename puts it
// in place, and a write, flush or rename that fails, or a replacement
// dropped on any other path, removes the temporary file.
int TemporaryFile::put_in_place(const fs::path& target) noexcept {
    errno = 0;
    if (::rename(name_.path().c_str(), target.c_str()) != 0) return last_failure();
    name_.keep();
    return 0;
}

void TemporaryFile::discard() noexcept {
    stream_.reset();
    name_.remove();
}

// ---- the replacement --------------------------------------------------------------------

FileReplacement FileReplacement::begin(const fs::path& shown, const fs::path& target, bool append) {
    FileReplacement r;
    r.names_ = HelperNames(target);
    r.shown_ = shown;
    r.target_ = target;
    r.append_ = append;
    if (target.filename().native().size() > static_cast<std::size_t>(r.names_.name_max()))
        throw OpenRefused(shown, reason_in_words(ENAMETOOLONG));
    // Before a wait that would end in the refusal, and again once the lock
    // is held, as the file may have changed meanwhile.
    refuse_if_not_replaceable(shown, target, r.names_.folder());
    r.lock_ = ReplacementLock::take(r.names_, shown);
    // A copy that fails is reported by the first write or the commit, as the
    // write that could not be completed.
    r.copy_failure_ = r.start_under_lock(r.temporary_, r.copied_);
    return r;
}

int FileReplacement::start_under_lock(TemporaryFile& into, std::optional<Copied>& copied) {
    struct stat now {};
    const bool exists = ::stat(target_.c_str(), &now) == 0;
    if (exists) refuse_if_not_replaceable(shown_, target_, names_.folder());
    into.make(names_, lock_, exists ? std::optional(KeptAttributes::of(target_, now)) : std::nullopt, shown_);
    copied.reset();
    if (!append_ || !exists) return 0;
    copied = Copied{now.st_dev, now.st_ino, 0};
    return copy_into(target_, into.stream(), copied->size);
}

bool FileReplacement::target_changed() const {
    if (!append_) return false;
    struct stat now {};
    const bool exists = ::stat(target_.c_str(), &now) == 0;
    if (!copied_) return exists;
    return !exists || now.st_dev != copied_->device || now.st_ino != copied_->inode;
}

void FileReplacement::take_lock_again() {
    // The lock lost is let go only once the temporary file is recorded under
    // the new one, so a save killed meanwhile still leaves a record of it.
    ReplacementLock lost = std::move(lock_);
    lock_ = ReplacementLock::take(names_, shown_);
    // An append's own bytes follow what it copied; a save's are all its own.
    const off_t own = append_ && copied_ ? copied_->size : 0;
    TemporaryFile fresh;
    std::optional<Copied> copied;
    int failure = start_under_lock(fresh, copied);
    off_t rest = 0;
    if (failure == 0) failure = copy_from(::fileno(temporary_.stream()), own, fresh.stream(), rest);
    if (failure != 0) throw WriteError(shown_, failure);
    temporary_ = std::move(fresh);
    copied_ = copied;
}

void FileReplacement::commit() {
    // Whatever happens, nothing is held afterwards.
    struct Dropped {
        FileReplacement& r;
        ~Dropped() { r.discard(); }
    } dropped{*this};
    std::string lost;
    for (int taken = 1;; ++taken) {
        temporary_.settle(shown_, lost);
        if (lock_.still_held() && !target_changed()) break;
        if (taken == kMostTakes)
            throw WriteError(shown_, "its lock file was removed again and again while it was being saved");
        take_lock_again();
    }
    if (const int failure = temporary_.close(); failure != 0) throw WriteError(shown_, failure);
    if (const int failure = temporary_.put_in_place(target_); failure != 0) throw WriteError(shown_, failure);
    sync_folder(names_.folder());
    discard();
    // Written: what the status line says can no longer fail the save.
    if (!lost.empty()) try {
            frontend().status(lost);
        } catch (...) {
        }
}

void FileReplacement::discard() noexcept {
    temporary_.discard();
    lock_.release();
}

}  // namespace rt
