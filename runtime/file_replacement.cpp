#include "runtime/file_replacement.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <thread>

#include "runtime/file_descriptors.hpp"
#include "runtime/files.hpp"
#include "runtime/long_work.hpp"

namespace rt {

namespace {

namespace fs = std::filesystem;
using descriptors::last_failure;

// The first line an earlier version of the programs wrote into its lock
// files. A lock file holds nothing, or this line and what followed it.
constexpr std::string_view kMarker = "Shapes save lock\n";
// The first line of a save's record; the rest is "UID DEVICE INODE LENGTH\n"
// and then the temporary file's bare name of LENGTH bytes and a line end.
constexpr std::string_view kRecordMarker = "Shapes save record\n";
// Room for a record: the marker, four numbers and a name of up to this many
// bytes (no file system takes longer names).
constexpr std::size_t kLongestRecordedName = 1024;
constexpr std::size_t kRecordRoom = kRecordMarker.size() + 4 * 21 + kLongestRecordedName + 1;
constexpr mode_t kLockMode = 0644;
constexpr std::size_t kChunk = std::size_t{1} << 20;
// The pauses between tries for a held lock: short at first (most saves
// take milliseconds), then at most kPause.
constexpr std::chrono::milliseconds kFirstPause{1};
constexpr std::chrono::milliseconds kPause{10};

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

// "." and the name, or, where that and `suffix` would pass the limit, "."
// and the name's first bytes (never half a UTF-8 character), "~" and a hash
// of the whole name, leaving room for the suffix.
std::string helper_stem(const std::string& name, std::size_t suffix, std::size_t limit) {
    if (1 + name.size() + suffix <= limit) return "." + name;
    const std::size_t room = limit > suffix + 18 ? limit - suffix - 18 : 0;
    std::size_t keep = std::min(room, name.size());
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return "." + name.substr(0, keep) + "~" + hex16(name_hash(name));
}

bool is_tag_character(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Letters and digits for a temporary file's name; the link or open that
// names the file settles a name that is taken.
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

// Whether a file's first bytes are `marker`, or as much of it as the file
// holds, or nothing.
bool holds_marker_or_nothing(int fd, std::string_view marker) noexcept {
    char head[64];
    const std::size_t want = std::min(marker.size(), sizeof head);
    const ssize_t n = ::pread(fd, head, want, 0);
    return n >= 0 &&
           std::string_view(head, static_cast<std::size_t>(n)) == marker.substr(0, static_cast<std::size_t>(n));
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

// What a name of the lock's row holds: a lock file, something else, or a
// file on its way out (removed, or being removed: a name can still be
// looked up for a moment after its file has lost its last link). A file on
// its way out is looked at again, never passed by.
enum class Judged { lock, no_lock, going };

// A lock file is told by what every user sees alike: a regular file of one
// name that everyone may read, holding nothing or an earlier version's
// marker and what followed it (judge() reads that).
Judged judge_status(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return Judged::no_lock;
    if (st.st_nlink == 0) return Judged::going;
    return st.st_nlink == 1 && (st.st_mode & 0444) == 0444 ? Judged::lock : Judged::no_lock;
}

// The open file `fd` that was found at `path`.
Judged judge(int fd, const fs::path& path) noexcept {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return Judged::going;
    Judged judged = judge_status(st);
    if (judged == Judged::lock && !holds_marker_or_nothing(fd, kMarker)) judged = Judged::no_lock;
    // Asked after the file is judged: a lock file removed meanwhile is one
    // the name no longer holds.
    return still_named(fd, path) ? judged : Judged::going;
}

// Whether the folder's file system cannot make a file without a name.
bool unnamed_files_unsupported(int error_number) {
    return error_number == EOPNOTSUPP || error_number == EISDIR || error_number == EINVAL;
}

// A new file without a name in `folder`, of mode `mode`: its descriptor, or
// -1 and errno.
int make_unnamed(const fs::path& folder, mode_t mode) noexcept {
    if (replacement_seams().named_files_only) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd >= 0) (void)::fchmod(fd, mode);  // whatever the umask allowed
    return fd;
}

// Gives the unnamed file `fd` the name `path`: 0, or the errno (EEXIST when
// the name is taken).
int link_unnamed(int fd, const fs::path& path) noexcept {
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, self, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    return last_failure();
}

// A new file of mode `mode` under `path`: made without a name, given to
// `made` and then linked in where the file system allows, so that it is
// whole before it has its name; else made under its name and then given to
// `made`. Its descriptor, or -1 and errno (EEXIST when the name is taken).
template <class Made>
int make_file(const fs::path& folder, const fs::path& path, mode_t mode, const Made& made) noexcept {
    const int unnamed = make_unnamed(folder, mode);
    if (unnamed >= 0) {
        made(unnamed);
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
        (void)::fchmod(fd, mode);
        made(fd);
    }
    return fd;
}

// A new lock file of mode kLockMode under `path` (see make_file).
int make_lock_file(const fs::path& folder, const fs::path& path) noexcept {
    return make_file(folder, path, kLockMode, [](int) {});
}

// The wait for a lock another program holds, told to the front end as long
// work from the first try that finds it held: what the status line shows,
// the user's stop, and the bound of a run without a window.
class LockWait {
public:
    explicit LockWait(const fs::path& shown)
        : shown_(shown),
          work_("Another program is writing " + shown.string() +
                    "; the save waits until it is done (Escape stops the wait)",
                0,
                "Stopped waiting for another program to finish writing " + shown.string() + "; nothing was written.") {}

    // After a try that found the lock held: pauses before the next one.
    void pause() {
        const auto now = std::chrono::steady_clock::now();
        if (!start_) {
            start_ = now;
            work_.start();
        }
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - *start_);
        if (waited >= write_lock_patience()) throw OpenRefused(shown_, "another program is writing it");
        work_.progress(waited.count() / 1000);
        std::this_thread::sleep_for(pause_);
        pause_ = std::min(pause_ * 2, kPause);
    }

private:
    const fs::path& shown_;
    ReportedWork work_;
    std::optional<std::chrono::steady_clock::time_point> start_;  // of the wait, once the lock was found held
    std::chrono::milliseconds pause_ = kFirstPause;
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

// The bare name at the end of a path, without making a path (which allocates).
std::string_view bare_name(const fs::path& path) {
    const std::string_view whole = path.native();
    const std::size_t slash = whole.rfind('/');
    return slash == std::string_view::npos ? whole : whole.substr(slash + 1);
}

// An existing lock file opened to be locked: for writing where the user may,
// else read-only (another user's lock file still takes the lock). -1 and
// errno when it cannot be opened.
int open_lock_file(const fs::path& path) noexcept {
    const int fd = descriptors::open_without_waiting(path, O_RDWR | O_NOFOLLOW);
    if (fd >= 0 || errno != EACCES) return fd;
    return descriptors::open_without_waiting(path, O_RDONLY | O_NOFOLLOW);
}

// What a name of the lock's row gave.
enum class Place {
    held,      // the lock, held
    next,      // no lock file: the row's next name
    no_locks,  // a file system that keeps no locks
};

// Takes the lock at one name of the row, waiting for its holder. A name
// that holds a lock file is never passed by: a lock file removed or made
// again while it is opened or waited on is opened again, until the file
// locked is the one the name holds.
Place take_place(const fs::path& folder, const fs::path& path, LockWait& wait, const fs::path& shown, int& held) {
    for (;;) {
        struct stat named {};
        int fd = -1;
        bool made = false;
        if (::lstat(path.c_str(), &named) == 0) {
            const Judged judged = judge_status(named);
            if (judged == Judged::going) continue;
            if (judged == Judged::no_lock) return Place::next;
            fd = open_lock_file(path);
            if (fd < 0) {
                if (errno == ENOENT || errno == ELOOP || errno == EISDIR) continue;  // changed: judged again
                if (errno == EACCES || errno == EPERM || errno == ENXIO || errno == EWOULDBLOCK) return Place::next;
                throw OpenRefused(shown, folder_reason(errno));
            }
        } else if (errno == ENOENT) {
            fd = make_lock_file(folder, path);
            if (fd < 0) {
                if (errno == EEXIST) continue;
                throw OpenRefused(shown, folder_reason(errno));
            }
            made = true;
        } else {
            throw OpenRefused(shown, folder_reason(errno));
        }
        Descriptor lock(fd);
        if (replacement_seams().lock_opened != nullptr) replacement_seams().lock_opened(path);
        // Judged before the wait too, so that no file of the user's that some
        // other program happens to lock is waited on.
        Judged now = judge(fd, path);
        if (now == Judged::going) continue;
        if (now == Judged::no_lock) return Place::next;
        if (lock_waiting(fd, wait) != 0) {
            // A file system that keeps no locks: the write goes on without
            // one, as it would without this lock at all.
            if (made && still_named(fd, path)) ::unlink(path.c_str());
            return Place::no_locks;
        }
        now = judge(fd, path);
        if (now == Judged::going) continue;              // its holder removed it: the name is opened again
        if (now == Judged::no_lock) return Place::next;  // written over while we waited
        held = lock.release();
        return Place::held;
    }
}

// A save's record of the temporary file it makes.
struct Record {
    unsigned long long uid = 0, device = 0, inode = 0;
    std::string_view name;  // in the text it was read from
};

// Reads the decimal number at `text`'s start and the character `end` after
// it, consuming both.
bool read_number(std::string_view& text, char end, unsigned long long& value) noexcept {
    constexpr unsigned long long kMost = std::numeric_limits<unsigned long long>::max();
    std::size_t i = 0;
    value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const auto digit = static_cast<unsigned long long>(text[i] - '0');
        if (value > (kMost - digit) / 10) return false;
        value = value * 10 + digit;
    }
    if (i == 0 || i >= text.size() || text[i] != end) return false;
    text.remove_prefix(i + 1);
    return true;
}

// The record a text holds, exactly as record() writes it, or nothing.
std::optional<Record> parse_record(std::string_view text) noexcept {
    if (text.substr(0, kRecordMarker.size()) != kRecordMarker) return std::nullopt;
    text.remove_prefix(kRecordMarker.size());
    Record r;
    unsigned long long length = 0;
    if (!read_number(text, ' ', r.uid) || !read_number(text, ' ', r.device) || !read_number(text, ' ', r.inode) ||
        !read_number(text, '\n', length) || text.size() != length + 1 || text.back() != '\n')
        return std::nullopt;
    r.name = text.substr(0, static_cast<std::size_t>(length));
    return r;
}

// This user's record file, when the name holds one: a regular file of this
// user's with one name, holding nothing or a record's marker. -1 otherwise.
int open_own_record(const fs::path& path, struct stat& st) noexcept {
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return -1;
    const int fd = descriptors::open_without_waiting(path, O_RDWR | O_NOFOLLOW, st);
    if (fd < 0) return -1;
    if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 &&
        holds_marker_or_nothing(fd, kRecordMarker))
        return fd;
    ::close(fd);
    return -1;
}

// Removes the temporary file that a save of this user recorded in the
// record file `fd` (its status `st`) and did not live to remove, where every
// mark says that save made it. Allocates nothing.
void remove_recorded_leftover(const HelperNames& names, int fd, const struct stat& st) noexcept {
    // A record someone else may have written names nothing of ours.
    if ((st.st_mode & 022) != 0) return;
    char text[kRecordRoom];
    const ssize_t n = ::pread(fd, text, sizeof text, 0);
    if (n <= 0 || static_cast<std::size_t>(n) == sizeof text) return;
    const std::optional<Record> r = parse_record(std::string_view(text, static_cast<std::size_t>(n)));
    if (!r || r->uid != ::geteuid() || r->name.size() > kLongestRecordedName || !names.is_temporary(r->name)) return;
    char name[kLongestRecordedName + 1];
    std::memcpy(name, r->name.data(), r->name.size());
    name[r->name.size()] = '\0';
    const int folder = ::open(names.folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    struct stat left {};
    if (::fstatat(folder, name, &left, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(left.st_mode) &&
        left.st_uid == ::geteuid() && left.st_nlink == 1 && static_cast<unsigned long long>(left.st_dev) == r->device &&
        static_cast<unsigned long long>(left.st_ino) == r->inode)
        ::unlinkat(folder, name, 0);
    ::close(folder);
}

}  // namespace

ReplacementSeams& replacement_seams() {
    static ReplacementSeams seams;
    return seams;
}

// ---- names ----------------------------------------------------------------------

HelperNames::HelperNames(const fs::path& target) {
    folder_ = target.parent_path();
    if (folder_.empty()) folder_ = ".";
    const long max = ::pathconf(folder_.c_str(), _PC_NAME_MAX);
    name_max_ = max > 0 ? max : 255;
    name_ = target.filename().string();
    // The longest suffix: ".XXXXXX" (".lock7" is shorter).
    stem_ = helper_stem(name_, 1 + kTagLength, static_cast<std::size_t>(name_max_));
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

fs::path HelperNames::record(unsigned long uid) const {
    const std::string suffix = ".record." + std::to_string(uid);
    const auto limit = static_cast<std::size_t>(name_max_);
    const std::string stem = stem_.size() + suffix.size() <= limit ? stem_ : helper_stem(name_, suffix.size(), limit);
    return folder_ / (stem + suffix);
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
    record_file_.swap(o.record_file_);
    std::swap(fd_, o.fd_);
    std::swap(record_fd_, o.record_fd_);
}

ReplacementLock ReplacementLock::take(const HelperNames& names, const fs::path& shown) {
    LockWait wait(shown);
    ReplacementLock lock;
    lock.record_file_ = names.record(::geteuid());
    for (int place = 0; place < HelperNames::kLockPlaces; ++place) {
        lock.file_ = names.lock(place);
        int fd = -1;
        const Place found = take_place(names.folder(), lock.file_, wait, shown, fd);
        if (found == Place::next) continue;
        if (found == Place::no_locks) return {};
        lock.fd_ = fd;
        // A record found now was left by a save of this user that died: a
        // living one would hold the lock, and removes its record before it
        // lets the lock go.
        struct stat st {};
        lock.record_fd_ = open_own_record(lock.record_file_, st);
        if (lock.record_fd_ >= 0) remove_recorded_leftover(names, lock.record_fd_, st);
        return lock;
    }
    throw OpenRefused(shown, "every name its lock may take beside it holds another file");
}

void ReplacementLock::record(std::string_view name, const struct stat& made) noexcept {
    if (fd_ < 0 || name.size() > kLongestRecordedName) return;
    if (record_fd_ < 0) {
        record_fd_ = ::open(record_file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (record_fd_ < 0) return;  // the name is taken by a file that is not this user's record
    }
    // Only this user may write it, so only this user's saves trust it.
    (void)::fchmod(record_fd_, 0600);
    char text[kRecordRoom];
    const int head = std::snprintf(
        text, sizeof text, "%.*s%llu %llu %llu %zu\n", static_cast<int>(kRecordMarker.size()), kRecordMarker.data(),
        static_cast<unsigned long long>(made.st_uid), static_cast<unsigned long long>(made.st_dev),
        static_cast<unsigned long long>(made.st_ino), name.size());
    if (head <= 0 || static_cast<std::size_t>(head) + name.size() + 1 > sizeof text) return;
    std::memcpy(text + head, name.data(), name.size());
    const std::size_t length = static_cast<std::size_t>(head) + name.size() + 1;
    text[length - 1] = '\n';
    if (::pwrite(record_fd_, text, length, 0) == static_cast<ssize_t>(length))
        (void)::ftruncate(record_fd_, static_cast<off_t>(length));
    else
        (void)::ftruncate(record_fd_, 0);  // no record rather than a torn one
}

void ReplacementLock::release() noexcept {
    // The record goes once the temporary file is gone (renamed or removed),
    // the lock file last, while still held (see still_named). A lock file the
    // folder keeps (another user's, in a folder with the sticky bit) stays.
    if (record_fd_ >= 0) {
        if (still_named(record_fd_, record_file_)) ::unlink(record_file_.c_str());
        ::close(record_fd_);
        record_fd_ = -1;
    }
    if (fd_ < 0) return;
    if (still_named(fd_, file_)) ::unlink(file_.c_str());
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
    std::swap(mode_, o.mode_);
    std::swap(keep_owner_, o.keep_owner_);
    std::swap(owner_, o.owner_);
    std::swap(group_, o.group_);
}

void TemporaryFile::make(const HelperNames& names, ReplacementLock& lock, const struct stat* old,
                         const fs::path& shown) {
    mode_ = old != nullptr ? old->st_mode & 07777 : new_file_mode();
    keep_owner_ = old != nullptr && (old->st_uid != ::geteuid() || old->st_gid != ::getegid());
    if (old != nullptr) {
        owner_ = old->st_uid;
        group_ = old->st_gid;
    }
    constexpr int kTries = 100;
    char tag[HelperNames::kTagLength];
    for (int attempt = 1;; ++attempt) {
        random_tag(tag, sizeof tag);
        path_ = names.temporary(std::string_view(tag, sizeof tag));
        const std::string_view name = bare_name(path_);
        // Recorded before it has a name: a save killed at any step leaves no
        // file its record does not name.
        const int fd = make_file(names.folder(), path_, 0600, [&](int made_fd) {
            struct stat made {};
            if (::fstat(made_fd, &made) == 0) lock.record(name, made);
        });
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
    // The old file's owner where allowed, then its permissions (a change of
    // owner may clear some of them).
    if (failure == 0 && keep_owner_) (void)!::fchown(fd, owner_, group_);
    if (failure == 0) (void)::fchmod(fd, mode_);
    // On the disk before the rename: a crash never leaves a cut target.
    errno = 0;
    if (failure == 0 && ::fsync(fd) != 0) failure = last_failure();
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
    refuse_if_not_replaceable(shown, target, r.folder_);
    r.lock_ = ReplacementLock::take(names, shown);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) refuse_if_not_replaceable(shown, target, r.folder_);
    r.temporary_.make(names, r.lock_, exists ? &old : nullptr, shown);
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
