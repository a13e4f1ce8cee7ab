/*
 * Reads stream a regular file through one growing buffer, and writes go either into a
 * FileReplacement or, for a device or pipe, straight to the opened target. FileReader keeps the
 * unread bytes in buf_[pos_, end_), and gets(), read_number(), ahead() and at_end() all get more
 * bytes through fill(). FileWriter::open checks the mode and follows links with write_target, then
 * picks the in-place path or the replacement path by what stat finds. Every write is turned into
 * CR LF in text mode and sent to sink(). The first failure is kept in failure_, so each later
 * write() or commit() throws it again. The current-folder helpers at the end share nothing with
 * the readers or writers.
 */
#include "runtime/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <system_error>

#include "runtime/error.hpp"
#include "runtime/file_descriptors.hpp"
#include "runtime/memory.hpp"
#include "runtime/text.hpp"

namespace rt {

namespace {

// Caps the first buffer when the size is known: it gets min(kChunk, size + 1) bytes and no fewer
// than 4096, so a 100-byte file gets 4096 bytes and a 5 MiB file starts at 1 MiB.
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

// What a write to `path` replaces: links are followed to the file they name
// (a link that leads to no file yet makes that file), so the link stays.
std::filesystem::path write_target(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    constexpr int kMostLinks = 40;  // as the system follows them
    fs::path p = path;
    // The count stops the loop at 40 links followed; meeting a 41st link is refused as a circle.
    for (int links = 0;; ++links) {
        struct stat st {};
        // A path that cannot be lstat'ed, for example one that does not exist yet, is returned as
        // it is, and the write then makes that file.
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        if (links == kMostLinks) throw OpenRefused(path, "its links lead round in a circle");
        std::error_code ec;
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) throw OpenRefused(path, reason_in_words(ec.value()));
        // A relative link is resolved from the link's own folder, so "a/l" pointing to "b" gives
        // "a/b".
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
}

// Why a file that is no regular file cannot be written in place.
std::string in_place_reason(int error_number) {
    switch (error_number) {
        // ENXIO is what opening a pipe for writing reports when it does not wait and nobody reads
        // the pipe.
        case ENXIO:
            return "no program is reading it";
        case EACCES:
        case EPERM:
            return "it is read-only";
        default:
            return reason_in_words(error_number);
    }
}

struct WriteMode {
    bool append = false;
    bool text = false;
};

// A "b" suffix counts the same as none. A read mode or any other string gives nullopt, and open
// turns that into an error.
std::optional<WriteMode> parse_mode(const std::string& mode) {
    if (mode == "w" || mode == "wb") return WriteMode{};
    if (mode == "wt") return WriteMode{.text = true};
    if (mode == "a" || mode == "ab") return WriteMode{.append = true};
    if (mode == "at") return WriteMode{.append = true, .text = true};
    return std::nullopt;
}

}  // namespace

std::chrono::milliseconds& write_lock_patience() {
    // Set up on the first call and returned by reference, so the main loop and tests can change it
    // in place.
    static std::chrono::milliseconds patience{std::chrono::minutes(5)};
    return patience;
}

// Reading.

FileReader::FileReader(descriptors::Stream f, std::filesystem::path path, std::uintmax_t size)
    : f_(std::move(f)), path_(std::move(path)), size_hint_(size) {}

std::optional<FileReader> FileReader::open(const std::filesystem::path& path) {
    struct stat info {};
    descriptors::Stream f = descriptors::open_regular(path, info);
    if (!f) {
        // A socket cannot be opened at all; it is still named for what it is.
        if (info.st_mode == 0 && ::stat(path.c_str(), &info) != 0) return std::nullopt;
        if (!S_ISREG(info.st_mode)) refuse_special(path, info.st_mode);
        return std::nullopt;
    }
    // Without stdio's own buffer, fread copies straight into buf_, so the bytes are copied only
    // once.
    std::setvbuf(f.get(), nullptr, _IONBF, 0);  // reads go straight into our buffer
    return FileReader(std::move(f), path, static_cast<std::uintmax_t>(info.st_size));
}

void FileReader::close() noexcept {
    f_.reset();
    buf_.reset();
    cap_ = pos_ = end_ = 0;
}

void FileReader::check_open() const {
    if (!f_) throw Error("Invalid file identifier.");
}

// Returns whether at least `at_least` unread bytes are buffered. It moves the unread bytes to the
// front, grows the buffer when needed, then reads until there are enough bytes or the file ends.
// For example, with cap 4096 and at_least 5000, the new buffer holds max(5000, 8192) = 8192 bytes.
bool FileReader::fill(std::size_t at_least) {
    if (end_ - pos_ >= at_least) return true;
    if (eof_) return false;
    // Moving the bytes first leaves all the room after end_ free for reads, and a grown buffer
    // copies just end_ bytes.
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
        const std::size_t n = std::fread(buf_.get() + end_, 1, cap_ - end_, f_.get());
        // A read of zero bytes with no error means the end of the file. A short read that returns
        // some bytes just goes round the loop again.
        if (n == 0) {
            if (std::ferror(f_.get()) != 0) cannot_read(path_);
            eof_ = true;
        }
        end_ += n;
    }
    return end_ >= at_least;
}

std::string_view FileReader::ahead(std::size_t at_least) {
    check_open();
    fill(at_least);
    return {buf_.get() + pos_, end_ - pos_};
}

void FileReader::skip(std::size_t n) { pos_ += std::min(n, end_ - pos_); }

std::optional<std::string> FileReader::gets() {
    check_open();
    // i counts from pos_, and a fill keeps the unread bytes in order, so text already searched is
    // not searched again after a refill.
    std::size_t i = 0;  // bytes ahead already searched for a line end
    for (;;) {
        const char* b = buf_.get() + pos_;
        const std::size_t avail = end_ - pos_;
        while (i < avail && b[i] != '\n' && b[i] != '\r') ++i;
        if (i < avail) {
            if (i > kMaxLineLength) break;
            std::size_t len = i + 1;
            if (b[i] == '\r') {
                // A CR at the last buffered byte may be the first half of a CR LF pair, so one
                // more byte is read. The search then starts again at the same CR.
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
        // No line end among more bytes than the limit allows: the line is already too long.
        if (avail > kMaxLineLength) break;
        // At the end of the file, the bytes left form a last line with no line end.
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

std::optional<double> FileReader::read_number() {
    check_open();
    for (;;) {
        while (pos_ < end_ && std::isspace(static_cast<unsigned char>(buf_[pos_]))) ++pos_;
        if (pos_ < end_ || !fill(1)) break;
    }
    // The longest prefix that is a number, "Infinity" included.
    constexpr std::size_t kLookahead = 4096;
    // Buffers up to 4096 bytes ahead so the number's text can be scanned in one view. At the end
    // of the file the view is empty, and nullopt follows.
    fill(kLookahead);
    const std::string_view text(buf_.get() + pos_, end_ - pos_);
    const ScannedNumber n = scan_number_or_infinity(text);
    if (n.length == 0) return std::nullopt;
    pos_ += n.length;
    return n.value;
}

bool FileReader::at_end() {
    check_open();
    // True only when every buffered byte is consumed and a further read gets no byte.
    return pos_ == end_ && !fill(1);
}

// Writing.

FileWriter::FileWriter(descriptors::Stream f, std::filesystem::path path, bool text_mode)
    : f_(std::move(f)), path_(std::move(path)), text_mode_(text_mode), state_(State::open) {}

FileWriter FileWriter::open(const std::filesystem::path& path, const std::string& mode) {
    const std::optional<WriteMode> how = parse_mode(mode);
    if (!how) throw Error("Invalid file mode \"" + mode + "\" for writing.");
    const std::filesystem::path target = write_target(path);
    struct stat st {};
    // A path that stat cannot find goes on to the replacement, which makes the file.
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) throw OpenRefused(path, "it is a folder");
        if (!S_ISREG(st.st_mode)) return open_in_place(path, target, how->append, how->text);
    }
    // The writer's own stream stays null; writes reach the replacement's stream through sink().
    FileWriter file(nullptr, path, how->text);
    try {
        file.replacement_ = FileReplacement::begin(path, target, how->append);
    } catch (const OpenRefused& refused) {
        // Said of the file the link names, the link named too.
        if (target != path) throw OpenRefused(path, "it is a link to " + target.string() + ": " + refused.reason());
        throw;
    }
    // A failed append copy still opens the writer, so the failure is reported by the first write()
    // or commit() through failure_.
    if (const int failure = file.replacement_.copy_failure(); failure != 0) file.failure_ = reason_in_words(failure);
    return file;
}

FileWriter FileWriter::open_in_place(const std::filesystem::path& path, const std::filesystem::path& target,
                                     bool append, bool text) {
    // A device or pipe cannot be replaced: written as it stands. A pipe that
    // nobody reads is refused at once rather than waited on.
    descriptors::Descriptor fd = descriptors::open_without_waiting(target, O_WRONLY | (append ? O_APPEND : O_TRUNC));
    if (!fd) throw OpenRefused(path, in_place_reason(descriptors::last_failure()));
    // The descriptor already carries O_APPEND or O_TRUNC. The stream's mode only has to match
    // that.
    descriptors::Stream f = descriptors::stream_of(std::move(fd), append ? "ab" : "wb");
    if (!f) throw OpenRefused(path, reason_in_words(descriptors::last_failure()));
    return FileWriter(std::move(f), path, text);
}

void FileWriter::check_open() const {
    if (state_ == State::open) return;
    // A failure has already moved the writer to dropped, so its reason is thrown again here rather
    // than the closed-file error.
    if (!failure_.empty()) throw WriteError(path_, failure_);
    throw Error("Invalid file identifier.");
}

void FileWriter::printf(std::string_view format, const std::vector<Value>& args) { write(rt::sprintf(format, args)); }

void FileWriter::write_failed(const std::string& reason) {
    if (failure_.empty()) failure_ = reason;
    // Removes the temporary file and the lock, and marks the writer dropped.
    discard();
    throw WriteError(path_, failure_);
}

void FileWriter::write(std::string_view text) {
    check_open();
    if (!failure_.empty()) write_failed(failure_);
    std::string out;
    if (text_mode_) {
        out.reserve(text.size() + text.size() / 16);
        // "a\nb" becomes "a\r\nb". A CR LF already in the text becomes CR CR LF.
        for (char ch : text) {
            if (ch == '\n') out += '\r';
            out += ch;
        }
        text = out;
    }
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), sink()) != text.size())
        write_failed(reason_in_words(descriptors::last_failure()));
}

int FileWriter::close_in_place() noexcept {
    // Bytes written in place are out already, or go now: a full disk shows
    // only when the buffer goes out.
    errno = 0;
    // Flushing first lets a full disk or an earlier buffered failure (ferror) win over the result
    // of the close.
    int failure = std::fflush(f_.get()) != 0 || std::ferror(f_.get()) != 0 ? descriptors::last_failure() : 0;
    const int closed = descriptors::close(f_);
    return failure != 0 ? failure : closed;
}

void FileWriter::commit() {
    check_open();
    if (!failure_.empty()) write_failed(failure_);
    if (!replacement_.active()) {
        if (const int failure = close_in_place(); failure != 0) write_failed(reason_in_words(failure));
        state_ = State::committed;
        return;
    }
    try {
        replacement_.commit();
    } catch (const WriteError& failed) {
        // The first failure is the one the user hears of again.
        failure_ = failed.reason();
        state_ = State::dropped;
        throw;
    } catch (...) {
        state_ = State::dropped;
        throw;
    }
    state_ = State::committed;
}

void FileWriter::discard() noexcept {
    // A committed or dropped writer has nothing left to drop, so calling this again does nothing.
    if (state_ != State::open) return;
    replacement_.discard();
    f_.reset();
    state_ = State::dropped;
}

void write_whole(const std::filesystem::path& path, const std::string& mode, std::string_view text) {
    // If write or commit throws, f's destructor discards it and the target stays as it was.
    FileWriter f = FileWriter::open(path, mode);
    f.write(text);
    f.commit();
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

bool cd_after_save(const std::filesystem::path& folder) noexcept { return ::chdir(folder.c_str()) == 0; }

void cd(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    if (ec) throw Error("Cannot change the current folder to " + folder.string() + ".");
}

std::filesystem::path join_path(const std::string& folder, const std::string& name) {
    // "a" and "b" give "a/b", "a/" or "a\" keep their separator as it is, and an empty folder
    // gives just the name.
    if (folder.empty()) return std::filesystem::path(name);
    const char last = folder.back();
    if (last == '/' || last == '\\') return std::filesystem::path(folder + name);
    return std::filesystem::path(folder + "/" + name);
}

}  // namespace rt
