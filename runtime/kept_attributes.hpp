#pragma once
// What a replacement keeps of the file it replaces: its owner and group
// where the system allows, its mode bits exactly, its access ACL and its
// extended attributes. A colleague given write access by an ACL may still
// write the file after anyone's save, and a label a tool put on it stays.
// Where the owner or the group cannot be kept, the former owner and group
// keep the access they had, by named entries of the ACL.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace rt {

// Seams for tests, inert unless a test sets them: a disk that refuses or
// ignores a change of mode.
struct KeptAttributeSeams {
    // Stands in for fchmod(2).
    int (*change_mode)(int fd, mode_t mode) = nullptr;
};
KeptAttributeSeams& kept_attribute_seams();

// Takes the access ACL off the open file `fd`, so that its mode alone says
// who may open it (a new file in a folder with a default ACL takes that
// ACL's entries): 0, or the errno of a disk that would not let it go. A disk
// without ACLs, or a file without one, is no failure, on a disk whose
// attributes are read-only too.
int remove_access_acl(int fd) noexcept;

// Whether a change of mode holds on the open file `fd` (a private file of
// this program's, which the probe leaves as it found it): false on a disk
// that refuses chmod or ignores it, where a file keeps the mode it was made
// with.
bool mode_changes_hold(int fd) noexcept;

class KeptAttributes {
public:
    // What the regular file at `path`, of status `st`, has. Throws
    // std::bad_alloc.
    static KeptAttributes of(const std::filesystem::path& path, const struct stat& st);

    mode_t mode() const { return mode_; }

    // What giving them came to.
    struct Outcome {
        // Empty when all was given; else what could not be kept, in words
        // that fit "could not be written (...)": the replacement then fails
        // and the old file stays.
        std::string failure;
        // Where the owner or group could not be kept and the disk takes no
        // ACL: who lost what access, for the status line; else empty.
        std::string lost;
    };
    // Gives the new file open as `fd` what the old one had. `shown` names
    // the file in what the user reads. Throws std::bad_alloc.
    Outcome give_to(int fd, const std::filesystem::path& shown) const;

private:
    uid_t owner_ = 0;
    gid_t group_ = 0;
    mode_t mode_ = 0600;
    std::string access_acl_;  // the ACL's extended attribute; empty: the mode alone
    std::vector<std::pair<std::string, std::string>> attributes_;  // name, value
};

}  // namespace rt
