#pragma once
// A save's record of the temporary file it makes: what lets a later save of
// the same user remove what a killed save left, and nothing else.
//
// A lock file is shared by every user, so nothing written into it could be
// trusted. Each user's saves keep records of their own instead, in a row of
// names beside each lock place (HelperNames::record), one record for each
// save under way or killed. A record says which lock file its save held
// (device and inode) and which process wrote it. A later save trusts it, and
// removes the file it names, only when its writer cannot be alive: the record
// was written under the very lock file this save now holds (a living writer
// would still hold that lock, and removes its record before it lets the lock
// go), or its process is known to be gone (the same boot of this machine, the
// same process namespace, and no process of that number started when it
// did). A record of a save that is alive under another lock file (one whose
// name someone removed) is never trusted, and its slot is left to it.
#include <sys/stat.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <string_view>

#include "runtime/file_descriptors.hpp"
#include "runtime/helper_files.hpp"

namespace rt::records {

// The longest temporary file name a record holds (no file system takes
// longer names).
inline constexpr std::size_t kLongestName = 1024;

// A lock file, by its device and inode; zero: no lock held (a disk that
// keeps no locks).
struct LockId {
    unsigned long long device = 0, inode = 0;
    bool operator==(const LockId&) const = default;
};
LockId lock_id(const struct stat& st) noexcept;

// This save's record, at one of its user's record names beside a lock place:
// made when the first temporary file is recorded, and removed (while its name
// still leads to it) when let go.
class SaveRecord {
public:
    SaveRecord() = default;

    // Looks through this user's record names beside lock place `place`: the
    // file a trusted record names is removed, and so is the record. Keeps the
    // names, and a record file of this user's to write into where one is free
    // to take. `held` is the lock file this save holds (none: no locks on this
    // disk). Throws std::bad_alloc.
    static SaveRecord beside(const HelperNames& names, int place, LockId held);

    // Records that this save makes the temporary file `made` (its status; an
    // inode of 0: a file about to be made under that name) under the bare
    // name `name`, holding the lock `held`. Allocates nothing; a record that
    // cannot be written (a full disk, every name taken) is skipped.
    void write(std::string_view name, const struct stat& made, LockId held) noexcept;
    // Removes the record. Allocates nothing.
    void remove() noexcept { file_.let_go(); }

private:
    std::array<std::filesystem::path, HelperNames::kRecordSlots> names_;
    descriptors::OwnedName file_;
};

}  // namespace rt::records
