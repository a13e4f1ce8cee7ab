#pragma once
// Text and binary files with the runtime's modes, and the current folder.
// A file is read through a FileReader and written through a FileWriter:
//  "r"  read, binary; "w" write, binary;
//  "wt" write, text mode: every line feed is written as CR LF;
//  "at" append, text mode.
// Readers accept LF, CR LF and CR line ends.
//
// Reads open regular files only: a folder, a named pipe, a device or a
// socket is refused with an error that says what it is, and never waited on.
// They stream the file through a buffer: a file is never held whole in
// memory, so a huge file is refused by its reader at the first thing that is
// wrong.
//
// A write replaces a regular file (runtime/file_replacement.hpp says how,
// and why nothing a save leaves stops another): the bytes go to a temporary
// file in the target's folder ("at" first copies the old file there), which
// the writer's commit puts in place. A target that is no regular file (a
// device such as /dev/null) is written directly; a named pipe that nobody
// reads cannot be opened. A link is followed: the file it names is written
// (made, when the link leads to no file yet) and the link stays.
//
// An open for writing that finds another program writing the same file
// waits for it as long work (the front end says so, and the user's stop ends
// the wait with rt::WorkStopped, nothing written); only a run without a
// window gives up, after write_lock_patience().
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/error.hpp"
#include "runtime/file_descriptors.hpp"
#include "runtime/file_errors.hpp"
#include "runtime/file_replacement.hpp"
#include "runtime/value.hpp"

namespace rt {

class FileReader {
public:
    // The longest line gets() returns; a longer one is an error naming the
    // file and the line, not an attempt to hold it in memory.
    static constexpr std::size_t kMaxLineLength = std::size_t{64} << 20;

    // nullopt when the file cannot be opened (the runtime's fid -1). A folder,
    // named pipe, device or socket throws NotRegularFile.
    static std::optional<FileReader> open(const std::filesystem::path& path);

    FileReader(FileReader&&) noexcept = default;
    FileReader& operator=(FileReader&&) noexcept = default;

    const std::filesystem::path& path() const { return path_; }

    // The next line with its line end kept (as read: "\n", "\r\n" or "\r"),
    // or the rest of the file when no line end follows; nullopt at the end.
    std::optional<std::string> gets();
    // fscanf-style reads: skip white space, read one number ("%f"); nullopt
    // when no number follows (nothing is consumed but white space).
    std::optional<double> read_number();
    bool at_end();

    // For readers that scan the bytes themselves: the bytes read ahead and
    // not yet consumed, at least `at_least` of them unless the file ends
    // first (a shorter view holds all that is left). skip(n) consumes n.
    std::string_view ahead(std::size_t at_least);
    void skip(std::size_t n);
    // The size of the file in bytes when it is a regular file.
    std::optional<std::uintmax_t> size_hint() const { return size_hint_; }

    // Reads after it are the runtime's error for a closed file.
    void close() noexcept;

private:
    FileReader(descriptors::Stream f, std::filesystem::path path, std::uintmax_t size);
    void check_open() const;
    bool fill(std::size_t at_least);

    descriptors::Stream f_;
    std::filesystem::path path_;
    std::optional<std::uintmax_t> size_hint_;
    // buf_[pos_, end_) is read ahead and not consumed.
    std::unique_ptr<char[]> buf_;
    std::size_t cap_ = 0;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    std::size_t line_no_ = 0;  // lines returned by gets()
};

// A file being written. The old file is replaced only by commit(): a writer
// dropped without one, on any path (an exception, an early return), or
// discarded, leaves the target as it was and nothing beside it; so does a
// write or a commit that fails. Whatever fails is reported by the call that
// failed and again by any later write() or commit(), so a failure a caller
// passed over is never reported as a file saved. A second commit, and a
// commit or write after a commit or discard(), is the runtime's error for a
// closed file.
//
// A device or a pipe is written in place: its bytes go out as they are
// written, and commit() reports what only shows when the last of them go.
class FileWriter {
public:
    // Opens `path` in `mode` ("w", "wb", "wt", "a", "ab", "at"). Throws
    // OpenRefused with the reason when it cannot be opened, WorkStopped when
    // the user stops the wait for another program's write, and rt::Error for
    // another mode. An append whose old file cannot be copied opens, and its
    // first write() or commit() throws WriteError with the reason.
    static FileWriter open(const std::filesystem::path& path, const std::string& mode);

    FileWriter(FileWriter&&) noexcept = default;
    // Discards what this writer held, then takes `o`'s file.
    FileWriter& operator=(FileWriter&&) noexcept = default;
    ~FileWriter() { discard(); }

    const std::filesystem::path& path() const { return path_; }

    // fprintf with the runtime's sprintf rules, written through the file's mode.
    void printf(std::string_view format, const std::vector<Value>& args);
    // Throws WriteError when the bytes cannot be written (a full disk, a
    // failing device); what was written is then discarded.
    void write(std::string_view text);
    // Puts the new file in place (an append: the old bytes and the new
    // ones). Throws WriteError, the target as it was, when the last bytes
    // cannot be written, the old file's attributes cannot be kept or the file
    // cannot be put in place; where someone removed the lock's name meanwhile
    // it takes the lock again, and may throw OpenRefused or WorkStopped
    // there, with nothing written.
    void commit();
    // Drops what was written: the target stays as it was.
    void discard() noexcept;

    // Neither committed nor discarded, and nothing failed.
    bool is_open() const { return state_ == State::open; }

private:
    enum class State { open, committed, dropped };

    FileWriter(descriptors::Stream f, std::filesystem::path path, bool text_mode);
    // A device or pipe, written directly.
    static FileWriter open_in_place(const std::filesystem::path& path, const std::filesystem::path& target, bool append,
                                    bool text);
    // Throws what writing into a writer that is not open is.
    void check_open() const;
    // What writes go to: the replacement's temporary file, or f_.
    std::FILE* sink() const { return replacement_.active() ? replacement_.stream() : f_.get(); }
    // Discards what was written and throws WriteError with `reason`, or the
    // first failure's where there was one.
    [[noreturn]] void write_failed(const std::string& reason);
    // The bytes written in place sent out and the file closed: 0, or the
    // errno of what failed.
    int close_in_place() noexcept;

    descriptors::Stream f_;        // a write in place
    std::filesystem::path path_;   // as the caller named it
    FileReplacement replacement_;  // a write that replaces a regular file
    std::string failure_;          // why the first failure failed; empty: none
    bool text_mode_ = false;
    State state_ = State::dropped;
};

// All of `text` written to the file in `mode` ("w", "wt", "a", "at") and
// committed. Throws OpenRefused when the file cannot be opened, WriteError
// when the bytes cannot all be written; the target is then as it was.
void write_whole(const std::filesystem::path& path, const std::string& mode, std::string_view text);

// How long an open for writing in a run without a window waits for another
// program that writes the same file before it is refused ("another program
// is writing it"): five minutes. The window's main loop lifts the bound (the
// user stops the wait there); tests shorten it.
std::chrono::milliseconds& write_lock_patience();

// A write past the process's file size limit (ulimit -f), or to a pipe whose
// reader went away, then fails (EFBIG, EPIPE) and is reported as any failed
// write, instead of ending the process with SIGXFSZ or SIGPIPE. Called once
// where a program or a headless run starts.
void make_cut_writes_fail();

// The current folder: relative paths resolve against it.
std::filesystem::path pwd();
void cd(const std::filesystem::path& folder);  // throws rt::Error if it fails
// cd for the step after a save has written its file, which must never report
// a failure: the path is made beforehand, and this allocates and throws
// nothing. False, the current folder unchanged, when the folder cannot be
// entered.
bool cd_after_save(const std::filesystem::path& folder) noexcept;

// Folder and name joined exactly (never with strcat).
std::filesystem::path join_path(const std::string& folder, const std::string& name);

}  // namespace rt
