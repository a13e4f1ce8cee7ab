#include "runtime/kept_attributes.hpp"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace rt {

namespace {

constexpr const char* kAccessAcl = "system.posix_acl_access";

// What the kernel says a failed call did not do, as "nothing there" or
// "not on this disk".
bool absent(int error_number) {
    return error_number == ENODATA || error_number == EOPNOTSUPP || error_number == ENOSYS;
}

// Attributes that belong to the old bytes, not to the file: a capability
// granted to a program, or a hash of the content. A write in place would
// drop them too.
bool belongs_to_the_content(std::string_view name) {
    return name == "security.capability" || name == "security.ima" || name == "security.evm";
}

// The value of attribute `name` of the file at `path`; false when it has
// none or cannot be read. Sizes change under us at most a few times.
bool read_attribute(const char* path, const char* name, std::string& value) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::lgetxattr(path, name, nullptr, 0);
        if (size < 0) return false;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::lgetxattr(path, name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) return false;
    }
    return false;
}

// The names of the file's attributes, each ended by a zero byte.
std::string attribute_names(const char* path) {
    std::string names;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::llistxattr(path, nullptr, 0);
        if (size <= 0) return {};
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::llistxattr(path, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            return names;
        }
        if (errno != ERANGE) return {};
    }
    return {};
}

}  // namespace

int remove_access_acl(int fd) noexcept { return ::fremovexattr(fd, kAccessAcl) == 0 || absent(errno) ? 0 : errno; }

KeptAttributes KeptAttributes::of(const std::filesystem::path& path, const struct stat& st) {
    KeptAttributes kept;
    kept.owner_ = st.st_uid;
    kept.group_ = st.st_gid;
    kept.mode_ = st.st_mode & 07777;
    const std::string names = attribute_names(path.c_str());
    for (std::size_t at = 0; at < names.size();) {
        const std::size_t end = names.find('\0', at);
        const std::string name = names.substr(at, end - at);
        at = end == std::string::npos ? names.size() : end + 1;
        if (name.empty() || name == "system.posix_acl_default" || belongs_to_the_content(name)) continue;
        std::string value;
        if (!read_attribute(path.c_str(), name.c_str(), value)) continue;
        if (name == kAccessAcl)
            kept.access_acl_ = std::move(value);
        else
            kept.attributes_.emplace_back(name, std::move(value));
    }
    return kept;
}

int KeptAttributes::give_to(int fd) const noexcept {
    // The owner first: a change of owner may clear the set-id bits, which the
    // mode then gives back.
    struct stat now {};
    if (::fstat(fd, &now) == 0 && (now.st_uid != owner_ || now.st_gid != group_) && ::fchown(fd, owner_, group_) != 0)
        (void)!::fchown(fd, static_cast<uid_t>(-1), group_);  // a user may give a file to a group of theirs
    // A file that had no ACL must not gain the entries of the folder's default ACL.
    if (access_acl_.empty())
        if (const int failure = remove_access_acl(fd); failure != 0) return failure;
    (void)::fchmod(fd, mode_);  // a disk with one mode for every file keeps its own
    // The ACL after the mode: with named entries, the group's bits of the
    // mode are the ACL's mask, and the ACL gives the group its own.
    if (!access_acl_.empty() && ::fsetxattr(fd, kAccessAcl, access_acl_.data(), access_acl_.size(), 0) != 0)
        return errno;
    for (const auto& [name, value] : attributes_) {
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) == 0) continue;
        // The user's own attributes are kept or the save fails; others
        // (trusted.*, a security.* label) where the system lets this user.
        if (name.starts_with("user.")) return errno != 0 ? errno : EIO;
    }
    return 0;
}

}  // namespace rt
