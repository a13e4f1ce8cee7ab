#pragma once
// The lock that keeps two programs from replacing one file at once, whoever
// runs them: from before the old file is read until after the rename, a
// replacement holds an exclusive lock (flock) on a lock file beside the
// target (".NAME.lock"), so programs appending to one file each copy what
// the others left. The target itself cannot carry the lock: the rename puts
// another file at its path, and a target that does not exist yet has nothing
// to lock.
#include <sys/stat.h>

#include <filesystem>
#include <string_view>

#include "runtime/helper_files.hpp"

namespace rt {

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
    // died recorded under that lock. Throws OpenRefused (nothing held),
    // WorkStopped (the user stopped the wait) or std::bad_alloc. On a file
    // system without locks it holds nothing, the status line says so, and
    // the replacement goes on.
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

}  // namespace rt
