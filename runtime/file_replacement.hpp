#pragma once
// The replacement of a file by a new one, which every save and append of a
// regular file is made of. Why a save cannot lose a file, why nothing a save
// leaves stops another, and why a save trusts only what it made:
//
// - The target is untouched until the new file is whole: the bytes go to a
//   temporary file beside it (".NAME.XXXXXX", mode 0600 while it is
//   written; an append first copies the old file there), which gets the old
//   file's permissions and owner, is flushed to the disk and is then renamed
//   over the target in one step. A write, flush or rename that fails, and a
//   replacement dropped on any other path, removes the temporary file.
// - A target the rename could not replace is refused before anything is
//   written: a file the user may not write, and another user's file in a
//   folder with the sticky bit (only the file's owner, the folder's owner
//   and root may rename over it there).
// - Two programs never replace one file at once, whoever runs them: from
//   before the old file is read until after the rename, the replacement
//   holds an exclusive lock (flock) on a lock file beside the target
//   (".NAME.lock"), so programs appending to one file each copy what the
//   others left. The target itself cannot carry the lock: the rename puts
//   another file at its path, and a target that does not exist yet has
//   nothing to lock.
// - One lock file for everyone. Lock files are made whole with mode 0644
//   (unnamed, then linked in under the lock's name), hold nothing, and are
//   opened read-only by users who may not write them: a lock on a read-only
//   descriptor excludes as well as any. A holder removes its lock file
//   while it still holds it; a program that opened that file meanwhile then
//   locks a file no name leads to. So the file opened is compared with what
//   the name holds now before the wait and after the lock, and the name is
//   opened again until they are the same file; a file without links (just
//   removed: its name may still be found for a moment) is looked at again
//   too. A lock file is never passed by for being removed or made again.
// - Only a name that holds no lock file moves the lock along a fixed row of
//   names (".NAME.lock1", ".NAME.lock2", ...): anything but a regular file
//   (a folder, a link, a pipe), a file with another name too (a hard link:
//   some file of the user's), a file not every user may read, or one that
//   holds anything but nothing or an earlier version's marker line. Each is
//   told from the file's status and its bytes, which every user may read,
//   so every program and user walks to the same name. Nothing else moves
//   it: not the owner of a lock file, nor whether it may be written.
// - A replacement that finds the lock held waits for it as long work: the
//   front end shows that another program is writing the file, and the user
//   stops the wait (rt::WorkStopped, nothing written). Only a run without a
//   window gives up, after write_lock_patience().
// - What a killed save left is removed only by a later save of the same
//   user, and only what that user's save made. A lock is shared by every
//   user, so nothing written into it could be trusted; each user's save
//   keeps a record of its own instead, ".NAME.record.UID" (UID: the user's
//   number; mode 0600). While it holds the lock, and before the temporary
//   file has a name (it is made unnamed, recorded, then linked in), the save
//   writes there the temporary file's owner, device, inode and name (the
//   name by its length, so any bytes, a line end too, can be in it); it
//   removes the record when it ends. A later save of the same user that
//   holds the lock finds the record only if its writer died (a living
//   writer would hold the lock), and removes the file it names only when
//   the record file is a regular file of this user's that no one else may
//   write, holds this user's number, names a temporary file of this target,
//   and the file at that name is a regular file of this user's with one
//   name, that device and that inode. A record another user wrote (a file of
//   theirs, or one they could write) removes nothing; nor does a record
//   whose name now holds a file the record did not make (another inode).
//   Another user's lock file that is read-only to us hides nothing: no
//   record is ever in a lock. A record's name that holds a file that is not
//   this user's record is never written to or removed: that save goes on
//   without a record.
// - Names that leave no room for these suffixes within the file system's
//   limit get shorter helper names: the first bytes of the name and a hash
//   of all of it, the same in every program.
//
// A file system that keeps no locks: the replacement goes on without the
// lock and without a record; the temporary file still protects the target,
// but two programs writing one file at once may lose one write, and what a
// killed save left stays. A file system that cannot make a file without a
// name: lock files are made under their name (with a strict umask, another
// user may find one unreadable for a moment before it gets its mode), and a
// save killed between making its temporary file and recording it leaves
// that file.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace rt {

// Seams for tests, inert unless a test sets them: what another program does
// between two steps of a replacement, and the file system that cannot make
// a file without a name.
struct ReplacementSeams {
    // Called with a lock file's path each time a replacement has opened the
    // file and not yet locked it.
    void (*lock_opened)(const std::filesystem::path& lock) = nullptr;
    bool named_files_only = false;
};
ReplacementSeams& replacement_seams();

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
    // The record the saves of user `uid` keep of their temporary file.
    std::filesystem::path record(unsigned long uid) const;

    static constexpr std::size_t kTagLength = 6;
    // How many names the lock may take before a replacement gives up.
    static constexpr int kLockPlaces = 8;

private:
    std::filesystem::path folder_;
    std::string name_;
    std::string stem_;  // ".NAME", or its shortened form
    long name_max_ = 255;
};

// The lock on a target, held until released; the lock file and the record
// of this user's save go with it.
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
    // told), and removes the temporary file that a save of this user that
    // died recorded. Throws OpenRefused (nothing held), WorkStopped (the user
    // stopped the wait) or std::bad_alloc. On a file system without locks it
    // holds nothing and the replacement goes on.
    static ReplacementLock take(const HelperNames& names, const std::filesystem::path& shown);

    // Records that the holder makes the temporary file `made` (its status)
    // under the bare name `name`. Allocates nothing; a record that cannot be
    // written (no lock held, a full disk, the record's name taken by a file
    // that is not this user's) is skipped.
    void record(std::string_view name, const struct stat& made) noexcept;
    // Removes the record and the lock file and lets the lock go. Allocates
    // nothing.
    void release() noexcept;
    void swap(ReplacementLock& o) noexcept;

private:
    std::filesystem::path file_, record_file_;
    int fd_ = -1;
    int record_fd_ = -1;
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
    // `lock` before it has that name, to get the permissions and owner of
    // `old` (the target's status, null when there is none) when finished.
    // Throws OpenRefused or std::bad_alloc; nothing is left then.
    void make(const HelperNames& names, ReplacementLock& lock, const struct stat* old,
              const std::filesystem::path& shown);

    std::FILE* stream() const { return stream_; }
    // Flushes the stream, gives the file its permissions, puts the bytes on
    // the disk and closes it: 0, or the errno of what failed.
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
    mode_t mode_ = 0600;
    bool keep_owner_ = false;  // owner_, group_ are the old file's
    uid_t owner_ = 0;
    gid_t group_ = 0;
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
