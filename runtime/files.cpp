#include "runtime/files.hpp"
#include "runtime/memory.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstring>
#include <exception>
#include <cstdlib>
#include <limits>
#include <new>
#include <system_error>

#include "runtime/error.hpp"
#include "runtime/text.hpp"

namespace rt {

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;

[[noreturn]] void cannot_read(const std::filesystem::path& path, const std::string& why = {}) {
    throw Error("Cannot read \"" + path.string() + "\"" + (why.empty() ? "." : ": " + why));
}

// What a path that is no regular file is, in the words of a refused read.
const char* special_kind(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

[[noreturn]] void refuse_special(const std::filesystem::path& path, mode_t mode) {
    if (S_ISDIR(mode)) cannot_read(path, "it is a folder, not a file.");
    cannot_read(path, std::string("it is not a regular file (") + special_kind(mode) + ").");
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

// The replacement of `target` keeps the old file's permissions (and owner,
// where allowed); a new file gets the mode the process allows.
void give_permissions(int fd, const std::filesystem::path& target, bool exists) {
    struct stat old {};
    if (exists && ::stat(target.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) (void)!::fchown(fd, old.st_uid, old.st_gid);
    } else {
        ::fchmod(fd, new_file_mode());
    }
}

// Copies the old file into the temporary file of an append. False when it
// cannot be read whole, or is no longer a regular file.
bool copy_into(const std::filesystem::path& from, std::FILE* to) {
    struct stat info {};
    std::FILE* in = open_regular(from, info);
    if (in == nullptr) return false;
    std::vector<char> chunk(kChunk);
    std::size_t n;
    bool ok = true;
    while (ok && (n = std::fread(chunk.data(), 1, chunk.size(), in)) > 0) ok = std::fwrite(chunk.data(), 1, n, to) == n;
    ok = ok && std::ferror(in) == 0;
    std::fclose(in);
    return ok;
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
    return open_replacement(path, *target, fs::exists(st), append, text);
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
                                           bool exists, bool append, bool text) {
    namespace fs = std::filesystem;
    const fs::path folder = target.parent_path();
    std::string temp =
        ((folder.empty() ? fs::path(".") : folder) / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    give_permissions(fd, target, exists);
    std::FILE* f = nullptr;
    try {
        f = stream_of(fd, "wb");
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    if (f == nullptr) {
        ::unlink(temp.c_str());
        return std::nullopt;
    }
    File file(f, path, text);
    file.target_ = target;
    file.temp_ = temp;
    if (append && exists && !copy_into(target, f)) {
        file.release(false);
        return std::nullopt;
    }
    return file;
}

void File::swap(File& o) noexcept {
    std::swap(f_, o.f_);
    path_.swap(o.path_);
    target_.swap(o.target_);
    temp_.swap(o.temp_);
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

std::optional<std::string> File::read_rest_of_line() {
    check_reading();
    std::optional<std::string> line = gets();
    if (!line) return std::nullopt;
    while (!line->empty() && (line->back() == '\n' || line->back() == '\r')) line->pop_back();
    return line;
}

std::optional<char> File::read_char() {
    check_reading();
    if (pos_ == end_ && !fill(1)) return std::nullopt;
    return buf_[pos_++];
}

bool File::at_end() {
    check_open();
    return !reading_ || (pos_ == end_ && !fill(1));
}

void File::printf(std::string_view format, const std::vector<Value>& args) { write(rt::sprintf(format, args)); }

void File::write_failed() {
    release(false);
    throw Error("Cannot write to the file \"" + path_.string() + "\".");
}

void File::write(std::string_view text) {
    check_writing();
    std::string out;
    if (text_mode_) {
        out.reserve(text.size() + text.size() / 16);
        for (char ch : text) {
            if (ch == '\n') out += '\r';
            out += ch;
        }
        text = out;
    }
    if (std::fwrite(text.data(), 1, text.size(), f_) != text.size()) write_failed();
}

bool File::release(bool commit) noexcept {
    bool written = true;
    if (f_ != nullptr && !reading_) {
        const bool flushed = std::fflush(f_) == 0 && std::ferror(f_) == 0;
        // On the disk before the rename: a crash never leaves a cut target.
        const bool synced = temp_.empty() || ::fsync(::fileno(f_)) == 0;
        const bool closed = std::fclose(f_) == 0;
        written = flushed && synced && closed;
        if (!temp_.empty()) {
            if (commit && written && ::rename(temp_.c_str(), target_.c_str()) == 0) {
                sync_folder(target_.parent_path());
            } else {
                ::unlink(temp_.c_str());
                written = false;
            }
        }
    } else if (f_ != nullptr) {
        std::fclose(f_);
    }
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
    if (!release(true) && !reading_) throw Error("Cannot write to the file \"" + path_.string() + "\".");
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
