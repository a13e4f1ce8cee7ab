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
// Writes never touch the target until they are complete: a regular file is
// replaced (runtime/file_replacement.hpp says how, and why nothing a save
// leaves stops another): the bytes go to a temporary file in the target's
// folder ("at" first copies the old file there), which close() renames over
// the target. A write that fails (a full disk, the file size limit), a
// rename that fails, or a File dropped while an exception is on its way
// removes the temporary file and leaves the target as it was. A target that
// is no regular file (a device such as /dev/null) is written directly; a
// named pipe that nobody reads cannot be opened. A link is followed: the
// file it names is written (made, when the link leads to no file yet) and
// the link stays.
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
#include "runtime/file_replacement.hpp"
#include "runtime/value.hpp"

namespace rt {

// A write that could not be completed. what() names the file and the reason;
// reason() is the reason alone, in words ("the disk is full"), from the error
// the system gave for the write, the close or the rename that failed.
class WriteError : public Error {
public:
    WriteError(const std::filesystem::path& path, int error_number);
    WriteError(const std::filesystem::path& path, const std::string& reason);
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// A file that cannot be opened for writing: nothing was written and the
// target is as it was. reason() fits "could not be opened for writing (...)":
// "it is read-only", "it is another user's file in a shared folder", "its
// folder does not exist", "another program is writing it", ...
class OpenRefused : public WriteError {
public:
    using WriteError::WriteError;
};

// Why a write failed, in words that fit "could not be written (...)".
std::string reason_in_words(int error_number);

// What a user reads of a save that failed, with the file's path for the
// first %s and the reason for the second: a file that could not be opened
// for writing (OpenRefused), or one whose bytes could not all be written
// (WriteError).
inline constexpr const char* cannot_open_for_writing_text = "The file %s could not be opened for writing (%s)";
inline constexpr const char* cannot_finish_writing_text =
    "The file %s could not be written (%s), so nothing was saved and any earlier file of that name is unchanged";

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
    // or close() throws WriteError with the reason. The user's stop of a wait
    // for another program's write throws WorkStopped.
    static std::optional<File> open(const std::filesystem::path& path, const std::string& mode);
    // open() for the modes that write ("w", "wb", "wt", "a", "ab", "at"),
    // throwing OpenRefused with the reason where open() gives nullopt.
    static File open_to_write(const std::filesystem::path& path, const std::string& mode);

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
    // Drops what was written and closes: the target stays as it was. For a
    // writer that failed on its own (a picture that could not be made) after
    // the file was opened; a failure of write() or close() has done it.
    void discard() noexcept;

    bool is_open() const { return open_; }

private:
    File(std::FILE* f, std::filesystem::path path, bool text_mode);
    static std::optional<File> open_for_reading(const std::filesystem::path& path);
    static File open_for_writing(const std::filesystem::path& path, bool append, bool text);
    // A device or pipe, written directly.
    static File open_in_place(const std::filesystem::path& path, const std::filesystem::path& target, bool append,
                              bool text);
    void swap(File& o) noexcept;
    void check_open() const;
    void check_reading() const;
    void check_writing() const;
    bool fill(std::size_t at_least);
    // What writes go to: the replacement's temporary file, or f_.
    std::FILE* sink() const { return replacement_.active() ? replacement_.stream() : f_; }
    // Discards what was written and throws WriteError with `error_number`.
    [[noreturn]] void write_failed(int error_number);
    // Closes without throwing; for a write, false when bytes were lost (the
    // temporary file is then gone, the target untouched and error_ says
    // why). commit false discards what was written.
    bool release(bool commit) noexcept;

    std::FILE* f_ = nullptr;       // a read, or a write in place
    std::filesystem::path path_;   // as the caller named it
    FileReplacement replacement_;  // a write that replaces a regular file
    int error_ = 0;                // errno of the first failure of a write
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
// file closed. Throws OpenRefused when the file cannot be opened, WriteError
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
