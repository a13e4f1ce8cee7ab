#include "runtime/file_replacement.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "runtime/file_descriptors.hpp"
#include "runtime/files.hpp"
#include "runtime/frontend.hpp"
#include "runtime/long_work.hpp"

namespace rt {

namespace {

namespace fs = std::filesystem;
using descriptors::last_failure;

// The first line of every lock file a holder has written to. A lock file
// that holds anything else is not ours.
constexpr std::string_view kMarker = "Shapes save lock\n";
constexpr std::size_t kChunk = std::size_t{1} << 20;
constexpr std::chrono::milliseconds kPause{10};
constexpr std::chrono::milliseconds kReportEvery{100};

// A descriptor, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// 64-bit FNV-1a: the same in every program and on every machine.
std::uint64_t name_hash(std::string_view name) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

std::string hex16(std::uint64_t v) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) out[static_cast<std::size_t>(i)] = digits[v & 15];
    return out;
}

bool is_tag_character(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Letters and digits for a temporary file's name; the open that makes the
// file (O_EXCL) settles a name that is taken.
void random_tag(char* tag, std::size_t length) {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[16] = {};
    if (::getrandom(bytes, length, GRND_NONBLOCK) != static_cast<ssize_t>(length)) {
        std::uint64_t mix = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                            (static_cast<std::uint64_t>(::getpid()) << 32);
        for (std::size_t i = 0; i < length; ++i, mix = mix * 6364136223846793005ull + 1442695040888963407ull)
            bytes[i] = static_cast<unsigned char>(mix >> 56);
    }
    for (std::size_t i = 0; i < length; ++i) tag[i] = letters[bytes[i] % (sizeof letters - 1)];
}

// Why a file could not be made in the target's folder.
std::string folder_reason(int error_number) {
    switch (error_number) {
        case EACCES:
        case EPERM:
            return "its folder is read-only";
        case ENOENT:
        case ENOTDIR:
            return "its folder does not exist";
        default:
            return reason_in_words(error_number);
    }
}

// A target the user may not write is refused, never replaced: the rename
// asks the folder, not the file.
void refuse_if_read_only(const fs::path& shown, const fs::path& target) {
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0) return;
    if (errno == EACCES || errno == EPERM) throw OpenRefused(shown, "it is read-only");
    if (errno == EROFS) throw OpenRefused(shown, reason_in_words(EROFS));
}

// Whether a lock file's first bytes are the marker, or as much of it as is
// written yet, or nothing: a lock file just made, or one an earlier version
// of the programs left (they wrote nothing into it).
bool holds_marker_or_nothing(int fd) noexcept {
    char head[kMarker.size()];
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    return n >= 0 &&
           std::string_view(head, static_cast<std::size_t>(n)) == kMarker.substr(0, static_cast<std::size_t>(n));
}

// Whether `path` still names the file open as `fd`: a holder removes its
// lock file before it lets go, so a program that waited on it then holds a
// lock on a file that is no longer there.
bool still_named(int fd, const fs::path& path) noexcept {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// A lock file opened (not yet locked), or why it was not.
struct LockFile {
    enum State { open, pass_by, gone, failed };
    State state = failed;
    int fd = -1;
    bool writable = false;
    bool made = false;  // made by this open
    int failure = 0;    // errno, when failed
};

// Errors of opening an existing lock file that say it is not ours to use:
// another user's file we may not open, a link, a folder, a device or pipe.
bool names_something_else(int error_number) {
    switch (error_number) {
        case EACCES:
        case EPERM:
        case ELOOP:
        case EISDIR:
        case ENXIO:
        case ENODEV:
        case ETXTBSY:
        case EOPNOTSUPP:
        case EWOULDBLOCK:
            return true;
        default:
            return false;
    }
}

LockFile open_lock_file(const fs::path& path) noexcept {
    LockFile l;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        l.state = LockFile::pass_by;
        return l;
    }
    l.fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (l.fd >= 0) {
        // Every user who may write the folder may open it: a lock holds no
        // data, and one user's lock must never block another user's save.
        (void)::fchmod(l.fd, 0666);
        l.state = LockFile::open;
        l.writable = l.made = true;
        return l;
    }
    if (errno != EEXIST) {
        l.failure = errno;
        return l;
    }
    const int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    l.fd = ::open(path.c_str(), O_RDWR | flags);
    l.writable = l.fd >= 0;
    // A lock file of another user (or an earlier version) that is read-only
    // to us still takes a lock.
    if (l.fd < 0 && errno == EACCES) l.fd = ::open(path.c_str(), O_RDONLY | flags);
    if (l.fd < 0) {
        if (errno == ENOENT) {
            l.state = LockFile::gone;
        } else if (names_something_else(errno)) {
            l.state = LockFile::pass_by;
        } else {
            l.failure = errno;
        }
        return l;
    }
    // A file with another name too (a hard link) is some file of the user's.
    struct stat opened {};
    if (::fstat(l.fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_nlink != 1 ||
        !holds_marker_or_nothing(l.fd)) {
        ::close(l.fd);
        l.fd = -1;
        l.state = LockFile::pass_by;
        return l;
    }
    l.state = LockFile::open;
    return l;
}

// The wait for a lock another program holds, told to the front end as long
// work from the first try that finds it held: what the status line shows,
// the user's stop, and the bound of a run without a window.
class LockWait {
public:
    explicit LockWait(const fs::path& shown)
        : shown_(shown),
          what_("Another program is writing " + shown.string() + "; the save waits until it is done"),
          stopped_("Stopped waiting for another program to finish writing " + shown.string() +
                   "; nothing was written.") {}
    ~LockWait() {
        if (!started_) return;
        try {
            frontend().work_ended();
        } catch (...) {
            // Nothing may leave a destructor, and the wait has ended either way.
        }
    }
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;

    // After a try that found the lock held: pauses before the next one.
    void pause() {
        const auto now = std::chrono::steady_clock::now();
        if (!started_) {
            started_ = true;
            start_ = reported_ = now;
            frontend().work_started(what_, 0);
        }
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_);
        if (waited >= write_lock_patience()) throw OpenRefused(shown_, "another program is writing it");
        if (now - reported_ >= kReportEvery) {
            reported_ = now;
            if (frontend().work_progress(waited.count() / 1000)) throw WorkStopped(stopped_);
        }
        std::this_thread::sleep_for(kPause);
    }

private:
    const fs::path& shown_;
    std::string what_, stopped_;
    bool started_ = false;
    std::chrono::steady_clock::time_point start_, reported_;
};

// The lock on `fd`, waiting while another holds it: 0, or the errno of a
// file system that keeps no locks.
int lock_waiting(int fd, LockWait& wait) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno != EWOULDBLOCK && errno != EINTR) return errno;
        wait.pause();
    }
}

// The mode a new file gets: what the process allows (umask) of rw for all.
mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The replacement of a target keeps the old file's permissions (and owner,
// where allowed); a new file (old null) gets the mode the process allows.
void give_permissions(int fd, const struct stat* old) {
    if (old != nullptr) {
        ::fchmod(fd, old->st_mode & 07777);
        if (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) (void)!::fchown(fd, old->st_uid, old->st_gid);
    } else {
        ::fchmod(fd, new_file_mode());
    }
}

// Copies the old file into the temporary file of an append: 0, or the errno
// of what failed (the old file could not be read whole, or the copy could not
// be written).
int copy_into(const fs::path& from, std::FILE* to) {
    std::vector<char> chunk(kChunk);  // before the open: nothing to close if it fails
    struct stat info {};
    errno = 0;
    std::FILE* in = descriptors::open_regular(from, info);
    if (in == nullptr) return info.st_mode == 0 ? last_failure() : EIO;  // no longer a regular file
    int failure = 0;
    for (;;) {
        errno = 0;
        const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), in);
        if (n == 0) {
            if (std::ferror(in) != 0) failure = last_failure();
            break;
        }
        errno = 0;
        if (std::fwrite(chunk.data(), 1, n, to) != n) {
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

// The bare name at the end of a path, without making a path (which allocates).
std::string_view bare_name(const fs::path& path) {
    const std::string_view whole = path.native();
    const std::size_t slash = whole.rfind('/');
    return slash == std::string_view::npos ? whole : whole.substr(slash + 1);
}

}  // namespace

// ---- names ----------------------------------------------------------------------

HelperNames::HelperNames(const fs::path& target) {
    folder_ = target.parent_path();
    if (folder_.empty()) folder_ = ".";
    const long max = ::pathconf(folder_.c_str(), _PC_NAME_MAX);
    name_max_ = max > 0 ? max : 255;
    const std::string name = target.filename().string();
    // The longest suffix: ".XXXXXX" (".lock7" is shorter).
    const std::size_t longest_suffix = 1 + kTagLength;
    const auto limit = static_cast<std::size_t>(name_max_);
    if (1 + name.size() + longest_suffix <= limit) {
        stem_ = "." + name;
        return;
    }
    // "." + first bytes + "~" + 16 hex digits + suffix fills the limit.
    const std::size_t room = limit > longest_suffix + 18 ? limit - longest_suffix - 18 : 0;
    std::size_t keep = std::min(room, name.size());
    // Never half a UTF-8 character.
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    stem_ = "." + name.substr(0, keep) + "~" + hex16(name_hash(name));
}

fs::path HelperNames::lock(int place) const {
    return folder_ / (stem_ + ".lock" + (place == 0 ? std::string() : std::to_string(place)));
}

fs::path HelperNames::temporary(std::string_view tag) const { return folder_ / (stem_ + "." + std::string(tag)); }

bool HelperNames::is_temporary(std::string_view name) const {
    if (name.size() != stem_.size() + 1 + kTagLength || name.substr(0, stem_.size()) != stem_ ||
        name[stem_.size()] != '.')
        return false;
    for (const char c : name.substr(stem_.size() + 1))
        if (!is_tag_character(c)) return false;
    return true;
}

// ---- the lock -------------------------------------------------------------------

ReplacementLock& ReplacementLock::operator=(ReplacementLock&& o) noexcept {
    if (this != &o) {
        ReplacementLock gone(std::move(*this));
        swap(o);
    }
    return *this;
}

void ReplacementLock::swap(ReplacementLock& o) noexcept {
    file_.swap(o.file_);
    std::swap(fd_, o.fd_);
    std::swap(writable_, o.writable_);
}

ReplacementLock ReplacementLock::take(const HelperNames& names, const fs::path& shown) {
    LockWait wait(shown);
    for (int place = 0; place < HelperNames::kLockPlaces; ++place) {
        ReplacementLock lock;
        lock.file_ = names.lock(place);
        for (;;) {
            const LockFile found = open_lock_file(lock.file_);
            if (found.state == LockFile::gone) continue;
            if (found.state == LockFile::pass_by) break;
            if (found.state == LockFile::failed) throw OpenRefused(shown, folder_reason(found.failure));
            Descriptor fd(found.fd);
            if (lock_waiting(fd.get(), wait) != 0) {
                // A file system that keeps no locks: the write goes on
                // without one, as it would without this lock at all.
                if (found.made) ::unlink(lock.file_.c_str());
                return {};
            }
            if (!still_named(fd.get(), lock.file_)) continue;  // start again on what the name holds now
            // Written over while we waited by something that is no lock.
            if (!holds_marker_or_nothing(fd.get())) break;
            lock.fd_ = fd.release();
            lock.writable_ = found.writable;
            break;
        }
        if (lock.fd_ < 0) continue;
        // A name recorded here belongs to a holder that died: the kernel let
        // its lock go, and a living holder removes its lock file before that.
        char content[kMarker.size() + 512];
        const ssize_t n = ::pread(lock.fd_, content, sizeof content, 0);
        const std::string_view held(content, n > 0 ? static_cast<std::size_t>(n) : 0);
        if (held.size() > kMarker.size() && held.substr(0, kMarker.size()) == kMarker) {
            const std::string_view rest = held.substr(kMarker.size());
            const std::string_view left = rest.substr(0, rest.find('\n'));
            struct stat st {};
            if (names.is_temporary(left)) {
                const fs::path leftover = names.folder() / std::string(left);
                if (::lstat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(leftover.c_str());
            }
        }
        return lock;
    }
    throw OpenRefused(shown, "every name its lock may take beside it holds another file");
}

void ReplacementLock::record(std::string_view name) noexcept {
    if (fd_ < 0 || !writable_) return;
    char text[kMarker.size() + 512];
    if (name.size() + 1 > sizeof text - kMarker.size()) return;
    std::memcpy(text, kMarker.data(), kMarker.size());
    std::memcpy(text + kMarker.size(), name.data(), name.size());
    const std::size_t length = kMarker.size() + name.size() + 1;
    text[length - 1] = '\n';
    if (::pwrite(fd_, text, length, 0) == static_cast<ssize_t>(length))
        (void)::ftruncate(fd_, static_cast<off_t>(length));
    else
        (void)::ftruncate(fd_, 0);  // no stale name of another holder
}

void ReplacementLock::release() noexcept {
    if (fd_ < 0) return;
    // Removed while still held (see still_named). Where the folder keeps it
    // (another user's lock file in a folder with the sticky bit), it is
    // left holding no name.
    if (::unlink(file_.c_str()) != 0 && writable_) (void)::ftruncate(fd_, 0);
    ::close(fd_);
    fd_ = -1;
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
}

void TemporaryFile::make(const HelperNames& names, ReplacementLock& lock, const struct stat* old,
                         const fs::path& shown) {
    constexpr int kTries = 100;
    char tag[HelperNames::kTagLength];
    for (int attempt = 1;; ++attempt) {
        random_tag(tag, sizeof tag);
        path_ = names.temporary(std::string_view(tag, sizeof tag));
        struct stat st {};
        // A name some file has (a user's own) is never recorded: the next
        // holder would remove what the record names.
        const bool taken = ::lstat(path_.c_str(), &st) == 0;
        int fd = -1;
        if (!taken) {
            lock.record(bare_name(path_));
            fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        }
        if (fd >= 0) {
            exists_ = true;
            give_permissions(fd, old);
            stream_ = descriptors::stream_of(fd, "wb");
            if (stream_ == nullptr) throw OpenRefused(shown, reason_in_words(last_failure()));
            return;
        }
        if ((taken || errno == EEXIST) && attempt < kTries) continue;
        throw OpenRefused(shown, folder_reason(taken ? EEXIST : errno));
    }
}

int TemporaryFile::finish() noexcept {
    if (stream_ == nullptr) return EBADF;
    int failure = 0;
    errno = 0;
    if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) failure = last_failure();
    // On the disk before the rename: a crash never leaves a cut target.
    errno = 0;
    if (failure == 0 && ::fsync(::fileno(stream_)) != 0) failure = last_failure();
    errno = 0;
    if (std::fclose(stream_) != 0 && failure == 0) failure = last_failure();
    stream_ = nullptr;
    return failure;
}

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
    refuse_if_read_only(shown, target);
    r.lock_ = ReplacementLock::take(names, shown);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) refuse_if_read_only(shown, target);
    r.temporary_.make(names, r.lock_, exists ? &old : nullptr, shown);
    // A copy that fails is reported by the first write or the close, as the
    // write that could not be completed.
    if (append && exists) r.copy_failure_ = copy_into(target, r.temporary_.stream());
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
