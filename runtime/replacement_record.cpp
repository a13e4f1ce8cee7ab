#include "runtime/replacement_record.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "runtime/file_descriptors.hpp"

namespace rt::records {

namespace {

// The first line of a record; the rest is "UID DEVICE INODE LENGTH\n" and
// then the temporary file's bare name of LENGTH bytes and a line end, so any
// bytes, a line end too, can be in the name.
constexpr std::string_view kMarker = "Shapes save record\n";
constexpr std::size_t kRoom = kMarker.size() + 4 * 21 + kLongestName + 1;

struct Record {
    unsigned long long uid = 0, device = 0, inode = 0;
    std::string_view name;  // in the text it was read from
};

// Reads the decimal number at `text`'s start and the character `end` after
// it, consuming both.
bool read_number(std::string_view& text, char end, unsigned long long& value) noexcept {
    constexpr unsigned long long kMost = std::numeric_limits<unsigned long long>::max();
    std::size_t i = 0;
    value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const auto digit = static_cast<unsigned long long>(text[i] - '0');
        if (value > (kMost - digit) / 10) return false;
        value = value * 10 + digit;
    }
    if (i == 0 || i >= text.size() || text[i] != end) return false;
    text.remove_prefix(i + 1);
    return true;
}

// The record a text holds, exactly as write() writes it, or nothing.
std::optional<Record> parse(std::string_view text) noexcept {
    if (text.substr(0, kMarker.size()) != kMarker) return std::nullopt;
    text.remove_prefix(kMarker.size());
    Record r;
    unsigned long long length = 0;
    if (!read_number(text, ' ', r.uid) || !read_number(text, ' ', r.device) || !read_number(text, ' ', r.inode) ||
        !read_number(text, '\n', length) || text.size() != length + 1 || text.back() != '\n')
        return std::nullopt;
    r.name = text.substr(0, static_cast<std::size_t>(length));
    return r;
}

// Whether the file's first bytes are the marker, or as much of it as the
// file holds, or nothing.
bool holds_marker_or_nothing(int fd) noexcept {
    char head[kMarker.size()];
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    return n >= 0 &&
           std::string_view(head, static_cast<std::size_t>(n)) == kMarker.substr(0, static_cast<std::size_t>(n));
}

}  // namespace

int open_own(const std::filesystem::path& path, struct stat& st) noexcept {
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return -1;
    const int fd = descriptors::open_without_waiting(path, O_RDWR | O_NOFOLLOW, st);
    if (fd < 0) return -1;
    if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 && holds_marker_or_nothing(fd)) return fd;
    ::close(fd);
    return -1;
}

int make(const std::filesystem::path& path) noexcept {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Only this user may write it, so only this user's saves trust it.
    if (fd >= 0) (void)::fchmod(fd, 0600);
    return fd;
}

void write(int fd, std::string_view name, const struct stat& made) noexcept {
    if (name.size() > kLongestName) return;
    char text[kRoom];
    const int head =
        std::snprintf(text, sizeof text, "%.*s%llu %llu %llu %zu\n", static_cast<int>(kMarker.size()), kMarker.data(),
                      static_cast<unsigned long long>(made.st_uid), static_cast<unsigned long long>(made.st_dev),
                      static_cast<unsigned long long>(made.st_ino), name.size());
    if (head <= 0 || static_cast<std::size_t>(head) + name.size() + 1 > sizeof text) return;
    std::memcpy(text + head, name.data(), name.size());
    const std::size_t length = static_cast<std::size_t>(head) + name.size() + 1;
    text[length - 1] = '\n';
    if (::pwrite(fd, text, length, 0) == static_cast<ssize_t>(length))
        (void)::ftruncate(fd, static_cast<off_t>(length));
    else
        (void)::ftruncate(fd, 0);  // no record rather than a torn one
}

void remove_leftover(const HelperNames& names, int fd, const struct stat& st) noexcept {
    // A record someone else may have written names nothing of ours.
    if ((st.st_mode & 022) != 0) return;
    char text[kRoom];
    const ssize_t n = ::pread(fd, text, sizeof text, 0);
    if (n <= 0 || static_cast<std::size_t>(n) == sizeof text) return;
    const std::optional<Record> r = parse(std::string_view(text, static_cast<std::size_t>(n)));
    // Only a temporary file of this target, of this user's, with one name and
    // the device and inode recorded: a file the record did not make (another
    // made since under that name) is not removed.
    if (!r || r->uid != ::geteuid() || r->name.size() > kLongestName || !names.is_temporary(r->name)) return;
    char name[kLongestName + 1];
    std::memcpy(name, r->name.data(), r->name.size());
    name[r->name.size()] = '\0';
    const int folder = ::open(names.folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    struct stat left {};
    if (::fstatat(folder, name, &left, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(left.st_mode) &&
        left.st_uid == ::geteuid() && left.st_nlink == 1 && static_cast<unsigned long long>(left.st_dev) == r->device &&
        static_cast<unsigned long long>(left.st_ino) == r->inode)
        ::unlinkat(folder, name, 0);
    ::close(folder);
}

}  // namespace rt::records
