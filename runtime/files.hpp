#pragma once
// Text and binary files with the runtime's modes, and the current folder.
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
// Writes never touch the target until they are complete: the bytes go to a
// temporary file in the target's folder ("at" first copies the old file
// there), which close() renames over the target. A write that fails (a full
// disk, the file size limit), a rename that fails, or a File dropped while an
// exception is on its way removes the temporary file and leaves the target as
// it was. A target that is no regular file (a device such as /dev/null) is
// written directly; a named pipe that nobody reads cannot be opened.
//
// Such a replacement holds an exclusive lock on its target from the open to
// the rename, so that two programs appending to one file at once each copy
// the file the other left: neither append is lost. A save waits for an
// append (or save) of the same file under way in another program, for ten
// seconds at most: a lock held longer (a program that hangs, or a second open
// of one target for writing in this program) makes the open fail as an open
// that is refused would, never a wait without end.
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
#include "runtime/value.hpp"

namespace rt {

// A write that could not be completed. what() names the file and the reason;
// reason() is the reason alone, in words ("the disk is full"), from the error
// the system gave for the write, the close or the rename that failed.
class WriteError : public Error {
public:
    WriteError(const std::filesystem::path& path, int error_number);
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// A read refused because its path names no regular file. what() is the
// runtime's text with the path; kind() says what the path names: "a folder",
// "a named pipe", "a device", "a socket" or "a special file".
class NotRegularFile : public Error {
public:
    NotRegularFile(const std::filesystem::path& path, std::string kind, const std::string& text)
        : Error(text), path_(path), kind_(std::move(kind)) {}
    const std::filesystem::path& path() const { return path_; }
    const std::string& kind() const { return kind_; }

private:
    std::filesystem::path path_;
    std::string kind_;
};

class File {
public:
    // The longest line gets() returns; a longer one is an error naming the
    // file and the line, not an attempt to hold it in memory.
    static constexpr std::size_t kMaxLineLength = std::size_t{64} << 20;

    // nullopt when the file cannot be opened (the runtime's fid -1). A folder,
    // named pipe, device or socket opened for reading throws NotRegularFile.
    // An append whose old file cannot be copied opens, and its first write()
    // or close() throws WriteError with the reason.
    static std::optional<File> open(const std::filesystem::path& path, const std::string& mode);

    File(File&& o) noexcept { swap(o); }
    File& operator=(File&& o) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    // Reading: closes. Writing: as close() when no exception is on its way
    // (errors then go unreported); otherwise discards what was written.
    ~File();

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

    // fprintf with the runtime's sprintf rules, written through the file's mode.
    void printf(std::string_view format, const std::vector<Value>& args);
    // Both throw WriteError when the bytes cannot be written (a full disk, a
    // failing device); close() reports what only shows when the buffer goes
    // out, and only then replaces the target. The file is closed and the
    // target as it was when either throws.
    void write(std::string_view text);
    void close();

    bool is_open() const { return open_; }

private:
    File(std::FILE* f, std::filesystem::path path, bool text_mode);
    static std::optional<File> open_for_reading(const std::filesystem::path& path);
    static std::optional<File> open_for_writing(const std::filesystem::path& path, bool append, bool text);
    // A device or pipe, written directly.
    static std::optional<File> open_in_place(const std::filesystem::path& path, const std::filesystem::path& target,
                                             bool append, bool text);
    // A temporary file beside the target that close() renames over it.
    static std::optional<File> open_replacement(const std::filesystem::path& path, const std::filesystem::path& target,
                                                bool append, bool text);
    void swap(File& o) noexcept;
    void check_open() const;
    void check_reading() const;
    void check_writing() const;
    bool fill(std::size_t at_least);
    // Discards what was written and throws WriteError with `error_number`.
    [[noreturn]] void write_failed(int error_number);
    // Closes without throwing; for a write, false when bytes were lost (the
    // temporary file is then gone, the target untouched and error_ says
    // why). commit false discards what was written.
    bool release(bool commit) noexcept;

    std::FILE* f_ = nullptr;
    std::filesystem::path path_;                // as the caller named it
    std::filesystem::path target_;              // what a commit replaces (links followed)
    std::filesystem::path temp_;                // empty: written directly, or reading
    std::filesystem::path lock_file_, folder_;  // of a replacement: its lock, and the folder synced after the rename
    int lock_ = -1;                             // the lock on target_ held until the rename
    int error_ = 0;                             // errno of the first failure of a write
    bool text_mode_ = false;
    bool open_ = false;
    bool reading_ = false;
    int exceptions_at_open_ = 0;
    std::optional<std::uintmax_t> size_hint_;
    // Reading: buf_[pos_, end_) is read ahead and not consumed.
    std::unique_ptr<char[]> buf_;
    std::size_t cap_ = 0;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    std::size_t line_no_ = 0;  // lines returned by gets()
};

// All of `text` written to the file in `mode` ("w", "wt", "a", "at") and the
// file closed. False when the file cannot be opened or the bytes cannot all
// be written; the target is then as it was.
bool write_whole(const std::filesystem::path& path, const std::string& mode, std::string_view text);

// How long an open for writing waits for another write of the same target
// to let go of its lock (ten seconds); tests shorten it.
std::chrono::milliseconds& write_lock_patience();

// A write past the process's file size limit (ulimit -f), or to a pipe whose
// reader went away, then fails (EFBIG, EPIPE) and is reported as any failed
// write, instead of ending the process with SIGXFSZ or SIGPIPE. Called once
// where a program or a headless run starts.
void make_cut_writes_fail();

// The current folder: relative paths resolve against it.
std::filesystem::path pwd();
void cd(const std::filesystem::path& folder);  // throws rt::Error if it fails

// Folder and name joined exactly (never with strcat).
std::filesystem::path join_path(const std::string& folder, const std::string& name);

}  // namespace rt
