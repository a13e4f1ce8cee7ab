#include "runtime/files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <system_error>
#include <thread>

#include "runtime/error.hpp"
#include "runtime/memory.hpp"
#include "runtime/text.hpp"

namespace rt {

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;

std::string cannot_read_text(const std::filesystem::path& path, const std::string& why) {
    return "Cannot read \"" + path.string() + "\"" + (why.empty() ? "." : ": " + why);
}

[[noreturn]] void cannot_read(const std::filesystem::path& path, const std::string& why = {}) {
    throw Error(cannot_read_text(path, why));
}

// What a path that is no regular file is, in the words of a refused read.
const char* special_kind(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

[[noreturn]] void refuse_special(const std::filesystem::path& path, mode_t mode) {
    if (S_ISDIR(mode)) throw NotRegularFile(path, "a folder", cannot_read_text(path, "it is a folder, not a file."));
    const std::string kind = special_kind(mode);
    throw NotRegularFile(path, kind, cannot_read_text(path, "it is not a regular file (" + kind + ")."));
}

// The errno of the call that just failed; EIO when it left none.
int last_failure() { return errno != 0 ? errno : EIO; }

// Why a write failed, in words that fit "could not be written (...)".
std::string reason_in_words(int error_number) {
    switch (error_number) {
        case ENOSPC:
            return "the disk is full";
        case EDQUOT:
            return "the disk quota is used up";
        case EFBIG:
            return "the file is larger than this system allows";
        case EPIPE:
            return "the program reading it has stopped";
        case EISDIR:
            return "a folder now has its name";
        default:
            break;
    }
    std::string text = std::generic_category().message(error_number);
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// `path` opened without waiting on it, and what was opened (-1 when it could
// not be). O_NONBLOCK lets the open of a named pipe that nobody writes (or
// reads) return at once, and keeps a device from waiting for a line; it is
// cleared again for the reads and writes. What the caller checks is the
// opened file itself (fstat), so nothing can be put in its place between a
// check and the open.
int open_without_waiting(const std::filesystem::path& path, int flags, struct stat& info) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, &info) != 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int open_without_waiting(const std::filesystem::path& path, int flags) {
    struct stat info {};
    return open_without_waiting(path, flags, info);
}

// A stream over a descriptor; the descriptor is closed when that fails.
// No memory for the stream is running out of memory, not a file that
// cannot be opened.
std::FILE* stream_of(int fd, const char* mode) {
    std::FILE* f = ::fdopen(fd, mode);
    if (f == nullptr) {
        const int error = errno;
        ::close(fd);
        if (error == ENOMEM) throw std::bad_alloc();
    }
    return f;
}

// `path` opened for reading when it is a regular file, else nullptr. `info`
// is what was opened, even when it is no regular file, so that the caller
// can say what it is; its st_mode stays 0 when nothing could be opened.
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
int copy_into(const std::filesystem::path& from, std::FILE* to) {
    std::vector<char> chunk(kChunk);  // before the open: nothing to close if it fails
    struct stat info {};
    errno = 0;
    std::FILE* in = open_regular(from, info);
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

// ".NAME<suffix>" in the folder of `target` NAME: the files a replacement
// makes beside its target (the temporary file, the lock file).
std::filesystem::path hidden_beside(const std::filesystem::path& target, const std::string& suffix) {
    const std::filesystem::path folder = target.parent_path();
    return (folder.empty() ? std::filesystem::path(".") : folder) / ("." + target.filename().string() + suffix);
}

// Two replacements of one target are kept apart by an exclusive lock (flock)
// on a file beside it, ".NAME.lock", held from before the old file is read
// until after the rename. The target itself cannot carry the lock: the rename
// puts another file at its path, so a program waiting on the old file would
// then copy a file that is no longer the target, and a target that does not
// exist yet has nothing to lock. The holder removes the lock file before it
// lets go, so none is left behind; a program that waited on a removed lock
// file finds that its path names another file or none, and starts again on
// what the path names now.
std::filesystem::path lock_path(const std::filesystem::path& target) { return hidden_beside(target, ".lock"); }

constexpr std::chrono::milliseconds kLockPause{10};

// What lock_target gives on a file system that keeps no locks: the write goes
// on without one, as it would without this lock at all.
constexpr int kNoLock = -2;

// The descriptor of the lock file `path` (lock_path of the target), locked; -1 when it cannot be
// made (as the temporary file could not be either) or stays held by another.
int lock_target(const std::filesystem::path& path) {
    for (;;) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Another user's lock file may be read-only to us; such a descriptor locks as well.
        if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return -1;
        // A replacement holds the lock for the few moments of its copy and
        // rename; one held far longer belongs to a program that hangs (or to
        // a second write of this program to the same file), so the wait is
        // bounded and the write then fails as an open would, never hangs.
        int locked = -1;
        for (auto waited = std::chrono::milliseconds{0};; waited += kLockPause) {
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
            if (locked == 0 || (errno != EWOULDBLOCK && errno != EINTR) || waited >= write_lock_patience()) break;
            std::this_thread::sleep_for(kLockPause);
        }
        if (locked != 0 && (errno == EWOULDBLOCK || errno == EINTR)) {
            ::close(fd);
            return -1;
        }
        if (locked != 0) {
            ::close(fd);
            ::unlink(path.c_str());
            return kNoLock;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            return fd;
        ::close(fd);
    }
}

// Allocates nothing: a File lets its lock go while memory may have run out.
void unlock_target(const std::filesystem::path& lock_file, int fd) noexcept {
    if (fd < 0) return;
    ::unlink(lock_file.c_str());  // while still held: see lock_path
    ::close(fd);
}

void sync_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// What a write to `path` replaces: a link is followed, so the file it points
// at is replaced and the link stays. nullopt when the link cannot be resolved.
std::optional<std::filesystem::path> write_target(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
    fs::path resolved = fs::weakly_canonical(path, ec);
    if (ec) return std::nullopt;
    return resolved;
}

struct OpenMode {
    bool reading = false;
    bool append = false;
    bool text = false;
};

std::optional<OpenMode> parse_mode(const std::string& mode) {
    if (mode == "r" || mode == "rt" || mode == "rb") return OpenMode{.reading = true};
    if (mode == "w" || mode == "wb") return OpenMode{};
    if (mode == "wt") return OpenMode{.text = true};
    if (mode == "a" || mode == "ab") return OpenMode{.append = true};
    if (mode == "at") return OpenMode{.append = true, .text = true};
    return std::nullopt;
}

}  // namespace

std::chrono::milliseconds& write_lock_patience() {
    static std::chrono::milliseconds patience{10000};
    return patience;
}

WriteError::WriteError(const std::filesystem::path& path, int error_number)
    : Error("Cannot write to the file \"" + path.string() + "\": " + reason_in_words(error_number) + "."),
      reason_(reason_in_words(error_number)) {}

File::File(std::FILE* f, std::filesystem::path path, bool text_mode)
    : f_(f),
      path_(std::move(path)),
      text_mode_(text_mode),
      open_(true),
      exceptions_at_open_(std::uncaught_exceptions()) {}

std::optional<File> File::open(const std::filesystem::path& path, const std::string& mode) {
    const std::optional<OpenMode> how = parse_mode(mode);
    if (!how) return std::nullopt;
    if (how->reading) return open_for_reading(path);
    return open_for_writing(path, how->append, how->text);
}

std::optional<File> File::open_for_reading(const std::filesystem::path& path) {
    struct stat info {};
    std::FILE* f = open_regular(path, info);
    if (f == nullptr) {
        // A socket cannot be opened at all; it is still named for what it is.
        if (info.st_mode == 0 && ::stat(path.c_str(), &info) != 0) return std::nullopt;
        if (!S_ISREG(info.st_mode)) refuse_special(path, info.st_mode);
        return std::nullopt;
    }
    std::setvbuf(f, nullptr, _IONBF, 0);  // reads go straight into our buffer
    File file(f, path, false);
    file.reading_ = true;
    file.size_hint_ = static_cast<std::uintmax_t>(info.st_size);
    return file;
}

std::optional<File> File::open_for_writing(const std::filesystem::path& path, bool append, bool text) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (fs::is_directory(st)) return std::nullopt;
    const std::optional<fs::path> target = write_target(path);
    if (!target) return std::nullopt;
    if (fs::exists(st) && !fs::is_regular_file(st)) return open_in_place(path, *target, append, text);
    return open_replacement(path, *target, append, text);
}

std::optional<File> File::open_in_place(const std::filesystem::path& path, const std::filesystem::path& target,
                                        bool append, bool text) {
    // A device or pipe cannot be replaced: written as it stands. A pipe that
    // nobody reads is refused at once rather than waited on.
    const int fd = open_without_waiting(target, O_WRONLY | (append ? O_APPEND : O_TRUNC));
    if (fd < 0) return std::nullopt;
    std::FILE* f = stream_of(fd, append ? "ab" : "wb");
    if (f == nullptr) return std::nullopt;
    return File(f, path, text);
}

std::optional<File> File::open_replacement(const std::filesystem::path& path, const std::filesystem::path& target,
                                           bool append, bool text) {
    namespace fs = std::filesystem;
    // Paths the File keeps are made before anything is held: making a path
    // allocates, and letting go of what is held must not.
    fs::path lock_file = lock_path(target), folder = target.parent_path();
    const int lock = lock_target(lock_file);
    if (lock == -1) return std::nullopt;
    // The target as the lock found it: another program may have made or
    // replaced it meanwhile.
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // Until the File made below owns them, the lock, the temporary file and
    // its stream are let go here when memory runs out on the way, so that no
    // lock file is left to hold off later writes.
    std::string temp;
    bool made_temp = false, locked_here = true;
    std::FILE* f = nullptr;
    try {
        temp = hidden_beside(target, ".XXXXXX").string();
        fs::path named = path, replaced = target;
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        fs::path temp_path;  // made before the File takes it: a path from a text allocates
        made_temp = fd >= 0;
        if (fd >= 0) f = stream_of(fd, "wb");
        if (f == nullptr) {
            if (made_temp) ::unlink(temp.c_str());
            unlock_target(lock_file, lock);
            return std::nullopt;
        }
        temp_path = temp;
        give_permissions(fd, exists ? &old : nullptr);
        // Moves from here: the File takes the stream, the temporary file and
        // the lock, and its release lets them go on every path.
        File file(f, std::move(named), text);
        f = nullptr;
        file.target_ = std::move(replaced);
        file.temp_ = std::move(temp_path);
        file.lock_ = lock;
        file.lock_file_ = std::move(lock_file);
        file.folder_ = std::move(folder);
        made_temp = locked_here = false;
        // A copy that fails is reported by the first write or the close, as
        // the write that could not be completed.
        if (append && exists) file.error_ = copy_into(target, file.f_);
        return file;
    } catch (...) {
        if (f != nullptr) std::fclose(f);
        if (made_temp) ::unlink(temp.c_str());
        if (locked_here) unlock_target(lock_file, lock);
        throw;
    }
}

void File::swap(File& o) noexcept {
    std::swap(f_, o.f_);
    path_.swap(o.path_);
    target_.swap(o.target_);
    temp_.swap(o.temp_);
    lock_file_.swap(o.lock_file_);
    folder_.swap(o.folder_);
    std::swap(lock_, o.lock_);
    std::swap(error_, o.error_);
    std::swap(text_mode_, o.text_mode_);
    std::swap(open_, o.open_);
    std::swap(reading_, o.reading_);
    std::swap(exceptions_at_open_, o.exceptions_at_open_);
    std::swap(size_hint_, o.size_hint_);
    std::swap(buf_, o.buf_);
    std::swap(cap_, o.cap_);
    std::swap(pos_, o.pos_);
    std::swap(end_, o.end_);
    std::swap(eof_, o.eof_);
    std::swap(line_no_, o.line_no_);
}

File& File::operator=(File&& o) noexcept {
    if (this != &o) {
        File gone(std::move(*this));
        swap(o);
    }
    return *this;
}

File::~File() {
    // Unwinding past a write means it did not finish: keep the old file.
    release(std::uncaught_exceptions() <= exceptions_at_open_);
}

void File::check_open() const {
    if (!open_) throw Error("Invalid file identifier.");
}

void File::check_reading() const {
    check_open();
    if (!reading_) throw Error("The file was not opened for reading.");
}

void File::check_writing() const {
    check_open();
    if (reading_) throw Error("The file was not opened for writing.");
}

bool File::fill(std::size_t at_least) {
    if (end_ - pos_ >= at_least) return true;
    if (eof_) return false;
    if (pos_ > 0) {
        std::memmove(buf_.get(), buf_.get() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    if (at_least > cap_ || cap_ == 0) {
        std::size_t want =
            std::max(at_least, cap_ == 0 ? std::min<std::size_t>(kChunk, size_hint_.value_or(kChunk) + 1) : 2 * cap_);
        want = std::max<std::size_t>(want, 4096);
        auto bigger = std::make_unique_for_overwrite<char[]>(want);
        // The reads fill every page of it at once.
        prefer_huge_pages(bigger.get(), want);
        if (end_ > 0) std::memcpy(bigger.get(), buf_.get(), end_);
        buf_ = std::move(bigger);
        cap_ = want;
    }
    while (end_ < at_least && !eof_) {
        const std::size_t n = std::fread(buf_.get() + end_, 1, cap_ - end_, f_);
        if (n == 0) {
            if (std::ferror(f_) != 0) cannot_read(path_);
            eof_ = true;
        }
        end_ += n;
    }
    return end_ >= at_least;
}

std::string_view File::ahead(std::size_t at_least) {
    check_reading();
    fill(at_least);
    return {buf_.get() + pos_, end_ - pos_};
}

void File::skip(std::size_t n) { pos_ += std::min(n, end_ - pos_); }

std::optional<std::string> File::gets() {
    check_reading();
    std::size_t i = 0;  // bytes ahead already searched for a line end
    for (;;) {
        const char* b = buf_.get() + pos_;
        const std::size_t avail = end_ - pos_;
        while (i < avail && b[i] != '\n' && b[i] != '\r') ++i;
        if (i < avail) {
            if (i > kMaxLineLength) break;
            std::size_t len = i + 1;
            if (b[i] == '\r') {
                if (i + 1 == avail && !eof_) {
                    fill(avail + 1);  // is a line feed next?
                    continue;
                }
                if (i + 1 < avail && b[i + 1] == '\n') ++len;
            }
            std::string line(b, len);
            pos_ += len;
            ++line_no_;
            return line;
        }
        if (avail > kMaxLineLength) break;
        if (eof_ || !fill(avail + 1)) {
            if (end_ == pos_) return std::nullopt;
            std::string line(buf_.get() + pos_, end_ - pos_);
            if (line.size() > kMaxLineLength) break;
            pos_ = end_;
            ++line_no_;
            return line;
        }
    }
    cannot_read(path_, "line " + std::to_string(line_no_ + 1) + " is longer than " + std::to_string(kMaxLineLength) +
                           " characters.");
}

std::optional<double> File::read_number() {
    check_reading();
    for (;;) {
        while (pos_ < end_ && std::isspace(static_cast<unsigned char>(buf_[pos_]))) ++pos_;
        if (pos_ < end_ || !fill(1)) break;
    }
    // The longest prefix that is a number, "Infinity" included.
    constexpr std::size_t kLookahead = 4096;
    fill(kLookahead);
    const std::string_view text(buf_.get() + pos_, end_ - pos_);
    const ScannedNumber n = scan_number_or_infinity(text);
    if (n.length == 0) return std::nullopt;
    pos_ += n.length;
    return n.value;
}

bool File::at_end() {
    check_open();
    return !reading_ || (pos_ == end_ && !fill(1));
}

void File::printf(std::string_view format, const std::vector<Value>& args) { write(rt::sprintf(format, args)); }

void File::write_failed(int error_number) {
    if (error_ == 0) error_ = error_number;
    release(false);
    throw WriteError(path_, error_);
}

void File::write(std::string_view text) {
    check_writing();
    if (error_ != 0) write_failed(error_);
    std::string out;
    if (text_mode_) {
        out.reserve(text.size() + text.size() / 16);
        for (char ch : text) {
            if (ch == '\n') out += '\r';
            out += ch;
        }
        text = out;
    }
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), f_) != text.size()) write_failed(last_failure());
}

bool File::release(bool commit) noexcept {
    bool written = true;
    if (f_ != nullptr && !reading_) {
        // The first failure is the one the user hears of.
        int failure = error_;
        const auto failed = [&failure] {
            if (failure == 0) failure = last_failure();
        };
        errno = 0;
        if (std::fflush(f_) != 0 || std::ferror(f_) != 0) failed();
        // On the disk before the rename: a crash never leaves a cut target.
        errno = 0;
        if (!temp_.empty() && failure == 0 && ::fsync(::fileno(f_)) != 0) failed();
        errno = 0;
        if (std::fclose(f_) != 0) failed();
        written = failure == 0;
        if (!temp_.empty()) {
            errno = 0;
            if (commit && written && ::rename(temp_.c_str(), target_.c_str()) == 0) {
                sync_folder(folder_);
            } else {
                if (commit && written) failed();  // the rename
                ::unlink(temp_.c_str());
                written = false;
            }
        }
        error_ = failure;
    } else if (f_ != nullptr) {
        std::fclose(f_);
    }
    unlock_target(lock_file_, lock_);
    lock_ = -1;
    f_ = nullptr;
    open_ = false;
    temp_.clear();
    buf_.reset();
    cap_ = pos_ = end_ = 0;
    return written;
}

void File::close() {
    if (!open_) return;
    // A full disk shows only when the buffered bytes go out: a save must not
    // look done when its file is incomplete.
    if (!release(true) && !reading_) throw WriteError(path_, error_);
}

bool write_whole(const std::filesystem::path& path, const std::string& mode, std::string_view text) {
    std::optional<File> f = File::open(path, mode);
    if (!f) return false;
    try {
        f->write(text);
        f->close();
    } catch (const Error&) {
        return false;
    }
    return true;
}

void make_cut_writes_fail() {
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

std::filesystem::path pwd() {
    std::error_code ec;
    std::filesystem::path here = std::filesystem::current_path(ec);
    if (ec) throw Error("Cannot read the current folder.");  // e.g. removed while current
    return here;
}

void cd(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    if (ec) throw Error("Cannot change the current folder to " + folder.string() + ".");
}

std::filesystem::path join_path(const std::string& folder, const std::string& name) {
    if (folder.empty()) return std::filesystem::path(name);
    const char last = folder.back();
    if (last == '/' || last == '\\') return std::filesystem::path(folder + name);
    return std::filesystem::path(folder + "/" + name);
}

}  // namespace rt
