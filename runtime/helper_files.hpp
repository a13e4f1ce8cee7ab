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

namespace rt {

// The names a replacement of one target uses beside it: its lock files,
// temporary files and records. Every program derives the same names from the
// same target.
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
    // A temporary file's name with a tag no program chose before (most likely).
    std::filesystem::path new_temporary() const;
    // Whether a bare file name is one that temporary() makes.
    bool is_temporary(std::string_view name) const;
    // The record that the saves of user `uid` keep of their temporary file
    // while they hold the lock of place `place`: the lock's name, ".record."
    // and the user's number.
    std::filesystem::path record(int place, unsigned long uid) const;

    static constexpr std::size_t kTagLength = 6;
    // How many names the lock may take before a replacement gives up.
    static constexpr int kLockPlaces = 8;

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

// A new file without a name in `folder`, of mode `mode` as the umask or the
// folder's default ACL leave it: its descriptor, or -1 and errno (EOPNOTSUPP
// and the like where the file system cannot make one).
int make_unnamed(const std::filesystem::path& folder, mode_t mode) noexcept;
// Whether make_unnamed() failed for want of unnamed files on that disk.
bool unnamed_files_unsupported(int error_number) noexcept;
// Gives the unnamed file `fd` the name `path`: 0, or the errno (EEXIST when
// the name is taken).
int link_unnamed(int fd, const std::filesystem::path& path) noexcept;

// Makes an empty lock file of mode 0644 without an access ACL under `path`
// (`names` gives a private name where it must be made under one), and says
// what it made in `made`: 0, or the errno (EEXIST when the name was taken
// first). Throws std::bad_alloc.
int make_lock_file(const HelperNames& names, const std::filesystem::path& path, struct stat& made);

}  // namespace rt
