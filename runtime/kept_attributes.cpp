#include "runtime/kept_attributes.hpp"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "runtime/access_acl.hpp"
#include "runtime/file_errors.hpp"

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

// Fills `out` by a call that gives the size it needs for (nullptr, 0) and
// its bytes for room of that size: false when it fails. The size may change
// between the two calls (ERANGE) a few times.
template <class Query>
bool read_sized(std::string& out, Query query) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = query(nullptr, 0);
        if (size < 0) return false;
        out.resize(static_cast<std::size_t>(size));
        const ssize_t got = query(out.data(), out.size());
        if (got >= 0) {
            out.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) return false;
    }
    return false;
}

// The value of attribute `name` of the file at `path`; false when it has
// none or cannot be read.
bool read_attribute(const char* path, const char* name, std::string& value) {
    return read_sized(value, [&](char* room, std::size_t size) { return ::lgetxattr(path, name, room, size); });
}

// The names of the file's attributes, each ended by a zero byte.
std::string attribute_names(const char* path) {
    std::string names;
    if (!read_sized(names, [&](char* room, std::size_t size) { return ::llistxattr(path, room, size); })) return {};
    return names;
}

// The open file's value of attribute `name`, to compare with what it should
// get; false when it has none.
bool current_attribute(int fd, const char* name, std::string& value) {
    return read_sized(value, [&](char* room, std::size_t size) { return ::fgetxattr(fd, name, room, size); });
}

// Gives the file attribute `name` with `value` unless it has it already (a
// disk whose attributes are read-only takes no set, even of the same
// value): 0, or the errno of the set that failed.
int give_attribute(int fd, const std::string& name, const std::string& value) {
    std::string current;
    if (current_attribute(fd, name.c_str(), current) && current == value) return 0;
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) == 0) return 0;
    return errno != 0 ? errno : EIO;
}

int change_mode(int fd, mode_t mode) noexcept {
    return kept_attribute_seams().change_mode != nullptr ? kept_attribute_seams().change_mode(fd, mode)
                                                         : ::fchmod(fd, mode);
}

}  // namespace

KeptAttributeSeams& kept_attribute_seams() {
    static KeptAttributeSeams seams;
    return seams;
}

int remove_access_acl(int fd) noexcept {
    // Asked first: a disk whose attributes are read-only refuses even the
    // removal of an ACL that is not there.
    if (::fgetxattr(fd, kAccessAcl, nullptr, 0) < 0) return 0;
    return ::fremovexattr(fd, kAccessAcl) == 0 || absent(errno) ? 0 : errno;
}

bool mode_changes_hold(int fd) noexcept {
    struct stat before {};
    if (::fstat(fd, &before) != 0) return false;
    // The owner's execute bit, which lets nobody else in while it is tried.
    const mode_t was = before.st_mode & 07777;
    const mode_t tried = was ^ S_IXUSR;
    if (change_mode(fd, tried) != 0) return false;
    struct stat after {};
    const bool held = ::fstat(fd, &after) == 0 && (after.st_mode & 07777) == tried;
    (void)change_mode(fd, was);
    return held;
}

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

KeptAttributes::Outcome KeptAttributes::give_to(int fd, const std::filesystem::path& shown) const {
    Outcome outcome;
    // The owner first: a change of owner may clear the set-id bits, which the
    // mode then gives back.
    struct stat now {};
    if (::fstat(fd, &now) == 0 && (now.st_uid != owner_ || now.st_gid != group_) && ::fchown(fd, owner_, group_) != 0)
        (void)!::fchown(fd, static_cast<uid_t>(-1), group_);  // a user may give a file to a group of theirs
    ::fstat(fd, &now);
    const acl::Owners before{owner_, group_}, after{now.st_uid, now.st_gid};
    // Where the owner or group could not be kept, the ACL says what they had.
    std::string wanted = access_acl_;
    if (!(before == after))
        if (std::optional<std::string> keeping = acl::keeping_access(before, mode_, access_acl_, after))
            wanted = std::move(*keeping);
    // A disk that ignores or refuses chmod keeps the mode the file was made
    // with, which the replacement chose for that (mode_changes_hold).
    (void)change_mode(fd, mode_);
    // The ACL after the mode: with named entries, the group's bits of the
    // mode are the ACL's mask, and the ACL gives the group its own. A file
    // that had no ACL must not gain the entries of the folder's default ACL.
    if (wanted.empty()) {
        if (const int failure = remove_access_acl(fd); failure != 0)
            outcome.failure = "the access entries its folder gives every new file could not be taken off it: " +
                              reason_in_words(failure);
    } else if (const int failure = give_attribute(fd, kAccessAcl, wanted); failure != 0) {
        if (!access_acl_.empty()) {
            outcome.failure = "its access list could not be kept: " + reason_in_words(failure);
        } else {
            // Entries only for the former owners, on a disk that takes none:
            // the save goes on, and the user hears who lost what.
            ::fstat(fd, &now);
            outcome.lost = acl::words_for_lost_access(
                acl::lost_access(before, mode_, after, now.st_mode, acl::is_member(owner_, after.group)),
                shown.native(), before, after);
        }
    }
    if (!outcome.failure.empty()) return outcome;
    for (const auto& [name, value] : attributes_) {
        const int failure = give_attribute(fd, name, value);
        // The user's own attributes are kept or the save fails; others
        // (trusted.*, a security.* label) where the system lets this user.
        if (failure != 0 && name.starts_with("user.")) {
            outcome.failure = "its extended attribute " + name + " could not be kept: " + reason_in_words(failure);
            break;
        }
    }
    return outcome;
}

}  // namespace rt
