#pragma once
// The replacement of a file by a new one, which every save and append of a
// regular file is made of. The new bytes go to a temporary file beside the
// target, which is renamed over it only when whole, under a lock that every
// program and user saving that file takes in turn. Each rule that makes this
// safe is stated where it is enforced:
//   runtime/replacement_lock.cpp     which file is the lock, and waiting for it
//   runtime/helper_files.cpp         the names beside the target, and lock
//                                    files that nobody sees before they are whole
//   runtime/replacement_record.cpp   what a killed save left, and who removes it
//   runtime/kept_attributes.cpp      what the new file keeps of the old one
//   below                            the temporary file and the rename
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

#include "runtime/helper_files.hpp"
#include "runtime/kept_attributes.hpp"
#include "runtime/replacement_lock.hpp"

namespace rt {

// Seams for tests, inert unless a test sets them: what another program does
// between two steps of a replacement, a file system that cannot make a file
// without a name, and one whose locks fail.
struct ReplacementSeams {
    // Called with a lock file's path each time a replacement has opened the
    // file and not yet locked it.
    void (*lock_opened)(const std::filesystem::path& lock) = nullptr;
    bool named_files_only = false;
    // Stands in for flock(2) on lock files.
    int (*lock_file)(int fd, int operation) = nullptr;
};
ReplacementSeams& replacement_seams();

// The temporary file of a replacement and its stream, removed unless it was
// put in place.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(TemporaryFile&& o) noexcept { swap(o); }
    TemporaryFile& operator=(TemporaryFile&& o) noexcept;
    ~TemporaryFile() { discard(); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // A new file beside the target under a name no file has, recorded in
    // `lock` before it has that name, to get what `old` kept of the target
    // when finished (none: the target is new, and the file gets what any new
    // file in that folder gets). Throws OpenRefused or std::bad_alloc;
    // nothing is left then.
    void make(const HelperNames& names, ReplacementLock& lock, std::optional<KeptAttributes> old,
              const std::filesystem::path& shown);

    std::FILE* stream() const { return stream_; }
    // Flushes the stream, gives the file the old one's attributes, puts the
    // bytes on the disk and closes it: 0, or the errno of what failed.
    int finish() noexcept;
    // Renames the finished file over `target`: 0, or the errno of the rename.
    int put_in_place(const std::filesystem::path& target) noexcept;
    // Closes the stream and removes the file, if still there.
    void discard() noexcept;
    void swap(TemporaryFile& o) noexcept;

private:
    std::filesystem::path path_;
    std::FILE* stream_ = nullptr;
    bool exists_ = false;
    std::optional<KeptAttributes> old_;
};

// A replacement under way: its lock, its temporary file and stream, and the
// commit that puts the new file in place. Whatever it holds is let go on
// every path: commit(), discard(), or the destructor (which discards).
class FileReplacement {
public:
    FileReplacement() = default;
    FileReplacement(FileReplacement&& o) noexcept { swap(o); }
    FileReplacement& operator=(FileReplacement&& o) noexcept;
    ~FileReplacement() { discard(); }
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Starts the replacement of `target` (a regular file or none; links
    // already followed): refuses a target the rename could not replace,
    // takes the lock, makes the temporary file and, for an append, copies the old
    // file into it. `shown` is the path as the caller named it. Throws
    // OpenRefused, WorkStopped or std::bad_alloc, holding nothing then.
    static FileReplacement begin(const std::filesystem::path& shown, const std::filesystem::path& target, bool append);

    bool active() const { return temporary_.stream() != nullptr; }
    std::FILE* stream() const { return temporary_.stream(); }
    // The errno of an append's copy of the old file that failed, else 0.
    int copy_failure() const { return copy_failure_; }

    // Puts the new file in place: 0, or the errno of the step that failed
    // (the target is then as it was). Either way nothing is held afterwards.
    int commit() noexcept;
    // Drops the new file; the target is as it was.
    void discard() noexcept;
    void swap(FileReplacement& o) noexcept;

private:
    // Declared first, so let go last: the temporary file goes while the lock
    // still keeps other programs away.
    ReplacementLock lock_;
    TemporaryFile temporary_;
    std::filesystem::path target_, folder_;
    int copy_failure_ = 0;
};

}  // namespace rt
