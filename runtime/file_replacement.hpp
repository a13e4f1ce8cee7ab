#pragma once
// The replacement of a file by a new one, which every save and append of a
// regular file is made of. Why a save cannot lose a file, and why nothing a
// save leaves stops another:
//
// - The target is untouched until the new file is whole: the bytes go to a
//   temporary file beside it (".NAME.XXXXXX"; an append first copies the old
//   file there), which is flushed to the disk and then renamed over the
//   target in one step. A write, flush or rename that fails, and a
//   replacement dropped on any other path, removes the temporary file.
// - Two programs never replace one file at once: from before the old file
//   is read until after the rename, the replacement holds an exclusive lock
//   (flock) on a lock file beside the target (".NAME.lock"), so two programs
//   appending to one file each copy what the other left. The target itself
//   cannot carry the lock: the rename puts another file at its path, and a
//   target that does not exist yet has nothing to lock.
// - A replacement that finds the lock held waits for it as long work: the
//   front end shows that another program is writing the file, and the user
//   stops the wait (rt::WorkStopped, nothing written). Only a run without a
//   window gives up, after write_lock_patience().
// - The holder writes into its lock file a marker line and the name of its
//   temporary file before it makes that file, and removes the lock file
//   last. The kernel lets the lock of a killed program go, so a holder that
//   finds a name in the lock file it now holds knows that file was left by
//   a save that died, and removes it. No other file is ever removed.
// - A name beside the target that holds something else (a folder, a link,
//   a file of another user that cannot be opened, a file that holds
//   anything but the marker or has another name too) is neither deleted nor
//   waited on: the lock moves to the next name of a fixed row
//   (".NAME.lock1", ".NAME.lock2", ...), which every program walks alike.
//   An empty file of the lock's name is a lock (earlier versions of the
//   programs left such files). Lock files may be opened by everyone (they
//   hold no data), so one user's lock never blocks another's save.
// - Names that leave no room for these suffixes within the file system's
//   limit get shorter helper names: the first bytes of the name and a hash
//   of all of it, the same in every program.
// - A file the user may not write is refused, never replaced; a replacement
//   keeps the old file's permissions (and owner, where allowed).
//
// A file system that keeps no locks: the replacement goes on without the
// lock; the temporary file still protects the target, but two programs
// writing one file at once may lose one write, and what a killed save left
// stays.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace rt {

// The names a replacement of one target uses beside it: its lock files and
// temporary files. Every program derives the same names from the same target.
class HelperNames {
public:
    explicit HelperNames(const std::filesystem::path& target);

    const std::filesystem::path& folder() const { return folder_; }
    // The longest file name the target's folder takes.
    long name_max() const { return name_max_; }
    // The lock file of the row's place `place` (0: ".NAME.lock").
    std::filesystem::path lock(int place) const;
    // The temporary file ".NAME.<tag>" for a tag of kTagLength letters and digits.
    std::filesystem::path temporary(std::string_view tag) const;
    // Whether a bare file name is one that temporary() makes.
    bool is_temporary(std::string_view name) const;

    static constexpr std::size_t kTagLength = 6;
    // How many names the lock may take before a replacement gives up.
    static constexpr int kLockPlaces = 8;

private:
    std::filesystem::path folder_;
    std::string stem_;  // ".NAME", or its shortened form
    long name_max_ = 255;
};

// The lock on a target, held until released; the lock file goes with it.
class ReplacementLock {
public:
    ReplacementLock() = default;
    ReplacementLock(ReplacementLock&& o) noexcept { swap(o); }
    ReplacementLock& operator=(ReplacementLock&& o) noexcept;
    ~ReplacementLock() { release(); }
    ReplacementLock(const ReplacementLock&) = delete;
    ReplacementLock& operator=(const ReplacementLock&) = delete;

    // Takes the lock of the target `names` belong to, waiting for another
    // program that holds it (`shown` names the file in what the user is
    // told), and removes the temporary file a holder that died recorded.
    // Throws OpenRefused (nothing held), WorkStopped (the user stopped the
    // wait) or std::bad_alloc. On a file system without locks it holds
    // nothing and the replacement goes on.
    static ReplacementLock take(const HelperNames& names, const std::filesystem::path& shown);

    // Writes into the lock file that the holder makes the temporary file
    // named `name` (a bare name). Allocates nothing; a record that cannot be
    // written (a lock file read-only to this user, a full disk) is skipped.
    void record(std::string_view name) noexcept;
    // Removes the lock file and lets the lock go. Allocates nothing.
    void release() noexcept;
    void swap(ReplacementLock& o) noexcept;

private:
    std::filesystem::path file_;
    int fd_ = -1;
    bool writable_ = false;
};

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
    // `lock` before it is made, with the permissions of `old` (the target's
    // status, null when there is none). Throws OpenRefused or std::bad_alloc;
    // nothing is left then.
    void make(const HelperNames& names, ReplacementLock& lock, const struct stat* old,
              const std::filesystem::path& shown);

    std::FILE* stream() const { return stream_; }
    // Flushes the stream, puts the bytes on the disk and closes it: 0, or
    // the errno of what failed.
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
    // already followed): refuses a target the user may not write, takes the
    // lock, makes the temporary file and, for an append, copies the old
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
