#pragma once
// What a replacement keeps of the file it replaces: its owner and group
// where the system allows, its mode bits exactly, its access ACL and its
// extended attributes. A colleague given write access by an ACL may still
// write the file after anyone's save, and a label a tool put on it stays.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace rt {

// Takes the access ACL off the open file `fd`, so that its mode alone says
// who may open it (a new file in a folder with a default ACL takes that
// ACL's entries): 0, or the errno of a disk that has ACLs and would not let
// this one go. A disk without ACLs, or a file without one, is no failure.
int remove_access_acl(int fd) noexcept;

class KeptAttributes {
public:
    // What the regular file at `path`, of status `st`, has. Throws
    // std::bad_alloc.
    static KeptAttributes of(const std::filesystem::path& path, const struct stat& st);

    // Gives the new file open as `fd` what the old one had: 0, or the errno
    // of an access ACL or user.* attribute that could not be given (the
    // replacement then fails and the old file stays). Allocates nothing.
    int give_to(int fd) const noexcept;

private:
    uid_t owner_ = 0;
    gid_t group_ = 0;
    mode_t mode_ = 0600;
    std::string access_acl_;  // the ACL's extended attribute; empty: the mode alone
    std::vector<std::pair<std::string, std::string>> attributes_;  // name, value
};

}  // namespace rt
