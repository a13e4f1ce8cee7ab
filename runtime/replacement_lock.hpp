#pragma once
// The lock that keeps two programs from replacing one file at once, whoever
// runs them: from before the old file is read until after the rename, a
// replacement holds an exclusive lock (flock) on a lock file beside the
// target (".NAME.lock"), so programs appending to one file each copy what
// the others left. The target itself cannot carry the lock: the rename puts
// another file at its path, and a target that does not exist yet has nothing
// to lock. A lock file whose name someone removes while it is held no longer
// keeps anyone out, so the holder asks, just before its rename, whether the
// name still leads to the file it locked, and takes the lock again if not.
#include <sys/stat.h>

#include <filesystem>
#include <string_view>

#include "runtime/file_descriptors.hpp"
#include "runtime/helper_files.hpp"
#include "runtime/replacement_record.hpp"

namespace rt {

// Seams for tests, inert unless a test sets them: what another program does
// between a lock file's open and its lock, and a disk whose locks fail.
struct LockSeams {
    // Called with a lock file's path each time a replacement has opened the
    // file and not yet locked it.
    void (*lock_opened)(const std::filesystem::path& lock) = nullptr;
    // Stands in for flock(2) on lock files.
    int (*lock_file)(int fd, int operation) = nullptr;
};
LockSeams& lock_seams();

// The lock on a target, held until released; the record of this user's save
// goes with it.
class ReplacementLock {
public:
    ReplacementLock() = default;
    ReplacementLock(ReplacementLock&&) noexcept = default;
    ReplacementLock& operator=(ReplacementLock&&) noexcept = default;

    // Takes the lock of the target `names` belong to, waiting for another
    // program that holds it (`shown` names the file in what the user is
    // told), and removes what saves of this user that died recorded beside
    // it. Throws OpenRefused (nothing held), WorkStopped (the user stopped
    // the wait) or std::bad_alloc. On a file system without locks it holds
    // nothing, the status line says so, and the replacement goes on.
    static ReplacementLock take(const HelperNames& names, const std::filesystem::path& shown);

    // Whether the lock still keeps other saves out: its name still leads to
    // the file locked (always so on a disk without locks, where nothing was
    // held). Allocates nothing.
    bool still_held() const noexcept;

    // Records that the holder makes the temporary file `made` (its status;
    // an inode of 0: about to make it by that name) under the bare name
    // `name`. Allocates nothing; a record that cannot be written is skipped.
    void record(std::string_view name, const struct stat& made) noexcept;
    // Removes the record and the lock file and lets the lock go. Allocates
    // nothing.
    void release() noexcept;

private:
    // Declared in this order so that, dropped, the record goes before the
    // lock (release() says why).
    descriptors::OwnedName lock_;
    records::LockId id_;
    records::SaveRecord record_;
};

}  // namespace rt
