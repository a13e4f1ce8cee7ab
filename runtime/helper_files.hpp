#pragma once
// The files a replacement keeps beside its target: their names, the same in
// every program, and the making of new ones that nobody can see before they
// are whole.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/file_descriptors.hpp"

namespace rt {

// The names a replacement of one target uses beside it: its lock files,
// temporary files and records. Every program derives the same names from the
// same target.
class HelperNames {
public:
    HelperNames() = default;
    explicit HelperNames(const std::filesystem::path& target);

    const std::filesystem::path& folder() const { return folder_; }
    // The longest file name the target's folder takes.
    long name_max() const { return name_max_; }
    // The lock file of the row's place `place` (0: ".NAME.lock").
    std::filesystem::path lock(int place) const;
    // The temporary file ".NAME.<tag>" for a tag of kTagLength letters and digits.
    std::filesystem::path temporary(std::string_view tag) const;
    // A temporary file's name with a tag no program chose before (most likely).
    std::filesystem::path new_temporary() const;
    // Whether a bare file name is one that temporary() makes.
    bool is_temporary(std::string_view name) const;
    // A record that the saves of user `uid` keep of their temporary file
    // beside the lock of place `place`: the lock's name, ".record.", the
    // user's number and, past the first of the row (slot 0), "." and the
    // slot's number.
    std::filesystem::path record(int place, unsigned long uid, int slot = 0) const;

    static constexpr std::size_t kTagLength = 6;
    // How many names the lock may take before a replacement gives up.
    static constexpr int kLockPlaces = 8;
    // How many records of one user's saves a lock place keeps at once: one
    // for each save of that user that is under way or was killed, whatever
    // lock it holds or held.
    static constexpr int kRecordSlots = 4;

private:
    std::filesystem::path folder_;
    std::string name_;
    std::string stem_;  // ".NAME", or its shortened form
    long name_max_ = 255;
};

// Why a file could not be made in the target's folder, in words that fit
// "could not be opened for writing (...)".
std::string folder_reason(int error_number);

// The bare name at the end of a path, without making a path (which allocates).
std::string_view bare_name(const std::filesystem::path& path);

// Seams for tests, inert unless a test sets them: a disk that cannot make a
// file without a name, and one that refuses to give such a file a name.
struct HelperFileSeams {
    bool named_files_only = false;
    // Stands in for linkat(2) where an unnamed file is given its name.
    int (*link_at)(int from_folder, const char* from, int to_folder, const char* to, int flags) = nullptr;
};
HelperFileSeams& helper_file_seams();

// A new file without a name in `folder`, of mode `mode` as the umask or the
// folder's default ACL leave it; none and errno (EOPNOTSUPP and the like
// where the file system cannot make one).
descriptors::Descriptor make_unnamed(const std::filesystem::path& folder, mode_t mode) noexcept;
// Runs `make(context)` on a thread of its own whose umask is 0, so that a
// file it makes gets exactly the mode asked for, and gives what it returned
// (errno as it left it). That thread alone stops sharing the file system
// attributes of the process (unshare(CLONE_FS)), so no other thread makes a
// file without the umask meanwhile. -1 and errno where no such thread can be
// had.
int without_umask(int (*make)(void* context), void* context) noexcept;
// The process's umask, read without changing it (from /proc/self/status);
// -1 where it cannot be read.
int current_umask() noexcept;
// Whether make_unnamed() failed for want of unnamed files on that disk.
bool unnamed_files_unsupported(int error_number) noexcept;
// Gives the unnamed file `fd` the name `path`: 0, or the errno (EEXIST when
// the name is taken; anything else: a disk or a sandbox that will not link
// it, so it is made under its name instead).
int link_unnamed(int fd, const std::filesystem::path& path) noexcept;

// Makes an empty lock file of mode 0644 without an access ACL under `path`
// (`names` gives a private name where it must be made under one), and says
// what it made in `made`: 0, or the errno of making it in the folder (EEXIST
// when the name was taken first). A disk that keeps one mode for every file,
// or whose attributes are read-only, keeps its own mode and ACL for it.
// Throws std::bad_alloc.
int make_lock_file(const HelperNames& names, const std::filesystem::path& path, struct stat& made);

}  // namespace rt
