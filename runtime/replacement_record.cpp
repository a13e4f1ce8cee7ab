#include "runtime/replacement_record.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

namespace rt::records {

namespace {

using descriptors::Descriptor;

// The first line of a record; then "UID DEVICE INODE LOCKDEVICE LOCKINODE
// PIDNS PID START BOOT LENGTH\n" (BOOT: the machine's boot id, "-" where it
// is not known) and the temporary file's bare name of LENGTH bytes and a line
// end, so any bytes, a line end too, can be in the name. An earlier version's
// records, whose first line was "Shapes save record", are never trusted.
constexpr std::string_view kMarker = "Shapes save record 2\n";
constexpr std::size_t kBootLength = 36;  // a boot id as the kernel writes it
constexpr std::size_t kRoom = kMarker.size() + 9 * 21 + kBootLength + 1 + kLongestName + 1;

// The process that writes or wrote a record: what tells, on this machine,
// whether it is still alive.
struct Writer {
    unsigned long long pidns = 0, pid = 0, start = 0;
    char boot[kBootLength + 1] = "-";
};

struct Record {
    unsigned long long uid = 0, device = 0, inode = 0;
    LockId lock;
    Writer writer;
    std::string_view name;  // in the text it was read from
};

// The start time of process `pid` (in clock ticks after the boot), from
// /proc/PID/stat: 0 and ENOENT when there is no such process, 0 and another
// errno when it cannot be told.
unsigned long long start_time(unsigned long long pid) noexcept {
    char path[48];
    std::snprintf(path, sizeof path, "/proc/%llu/stat", pid);
    char text[1024];
    const ssize_t n = descriptors::read_small_file(path, text, sizeof text - 1);
    if (n <= 0) return 0;
    text[n] = '\0';
    // The command's name, in parentheses, may hold anything: the fields
    // follow its last ")". The start time is the 22nd field, the 20th after it.
    const char* at = std::strrchr(text, ')');
    if (at == nullptr) return 0;
    for (int field = 0; field < 20; ++field) {
        at = std::strchr(at + 1, ' ');
        if (at == nullptr) return 0;
    }
    errno = 0;
    return std::strtoull(at + 1, nullptr, 10);
}

// This process, as a record names it. What cannot be read stays unknown, and
// a record with an unknown part is never found dead.
Writer this_writer() noexcept {
    Writer w;
    w.pid = static_cast<unsigned long long>(::getpid());
    w.start = start_time(w.pid);
    struct stat ns {};
    if (::stat("/proc/self/ns/pid", &ns) == 0) w.pidns = static_cast<unsigned long long>(ns.st_ino);
    char boot[kBootLength + 2];
    if (descriptors::read_small_file("/proc/sys/kernel/random/boot_id", boot, sizeof boot) ==
            static_cast<ssize_t>(kBootLength + 1) &&
        boot[kBootLength] == '\n') {
        std::memcpy(w.boot, boot, kBootLength);
        w.boot[kBootLength] = '\0';
    }
    return w;
}

// Whether the record's writer is known to be gone: a process of this boot of
// this machine, in this process namespace, whose number now names no process
// or one started at another time.
bool writer_gone(const Writer& w) noexcept {
    const Writer me = this_writer();
    if (me.boot[0] == '-' || std::strcmp(me.boot, w.boot) != 0 || me.pidns == 0 || me.pidns != w.pidns || w.pid == 0 ||
        w.start == 0)
        return false;
    errno = 0;
    const unsigned long long start = start_time(w.pid);
    return start != 0 ? start != w.start : errno == ENOENT;
}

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
        !read_number(text, ' ', r.lock.device) || !read_number(text, ' ', r.lock.inode) ||
        !read_number(text, ' ', r.writer.pidns) || !read_number(text, ' ', r.writer.pid) ||
        !read_number(text, ' ', r.writer.start))
        return std::nullopt;
    const std::size_t boot_end = text.find(' ');
    if (boot_end == std::string_view::npos || boot_end > kBootLength) return std::nullopt;
    std::memcpy(r.writer.boot, text.data(), boot_end);
    r.writer.boot[boot_end] = '\0';
    text.remove_prefix(boot_end + 1);
    if (!read_number(text, '\n', length) || text.size() != length + 1 || text.back() != '\n') return std::nullopt;
    r.name = text.substr(0, static_cast<std::size_t>(length));
    return r;
}

// A record file of this user's that only this user may write, with one name,
// at `path`: open for reading and writing, else none. `st` is what was found.
Descriptor open_own(const std::filesystem::path& path, struct stat& st) noexcept {
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return {};
    Descriptor fd = descriptors::open_without_waiting(path, O_RDWR | O_NOFOLLOW, st);
    // A record someone else may have written names nothing of ours.
    if (fd && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 && (st.st_mode & 022) == 0) return fd;
    return {};
}

// Removes the temporary file that the record `r` names, where every mark
// says that its save made it: a regular file of this user's with one name,
// of the recorded device and inode, or, where the record was written just
// before the file was made under its name, one that is still empty.
void remove_recorded(const HelperNames& names, const Record& r) noexcept {
    if (r.uid != ::geteuid() || r.name.size() > kLongestName || !names.is_temporary(r.name)) return;
    char name[kLongestName + 1];
    std::memcpy(name, r.name.data(), r.name.size());
    name[r.name.size()] = '\0';
    const Descriptor folder(::open(names.folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return;
    struct stat left {};
    if (::fstatat(folder.get(), name, &left, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(left.st_mode) ||
        left.st_uid != ::geteuid() || left.st_nlink != 1)
        return;
    const bool recorded = r.inode != 0 ? static_cast<unsigned long long>(left.st_dev) == r.device &&
                                             static_cast<unsigned long long>(left.st_ino) == r.inode
                                       : left.st_size == 0;
    if (recorded) ::unlinkat(folder.get(), name, 0);
}

// What a record file holds: nothing, a record that was trusted (its file
// removed), or a record of a save that may be alive (or none this version
// can read).
enum class Found { empty, dead, alive };

Found look_at(const HelperNames& names, int fd, LockId held) noexcept {
    char text[kRoom];
    const ssize_t n = ::pread(fd, text, sizeof text, 0);
    if (n == 0) return Found::empty;
    if (n < 0 || static_cast<std::size_t>(n) == sizeof text) return Found::alive;
    const std::optional<Record> r = parse(std::string_view(text, static_cast<std::size_t>(n)));
    if (!r || !((held.inode != 0 && r->lock == held) || writer_gone(r->writer))) return Found::alive;
    remove_recorded(names, *r);
    return Found::dead;
}

}  // namespace

LockId lock_id(const struct stat& st) noexcept {
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

SaveRecord SaveRecord::beside(const HelperNames& names, int place, LockId held) {
    SaveRecord record;
    for (int slot = 0; slot < HelperNames::kRecordSlots; ++slot)
        record.names_[static_cast<std::size_t>(slot)] = names.record(place, ::geteuid(), slot);
    for (const std::filesystem::path& path : record.names_) {
        struct stat st {};
        Descriptor fd = open_own(path, st);
        if (!fd) {
            // This user's record name, on a file others could have written:
            // nothing in it can be trusted, and the name is this user's.
            if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 && (st.st_mode & 022) != 0)
                ::unlink(path.c_str());
            continue;
        }
        const Found found = look_at(names, fd.get(), held);
        if (found == Found::alive) continue;
        if (!record.file_)
            record.file_ = descriptors::OwnedName(std::move(fd), path);
        else if (found == Found::dead)
            descriptors::OwnedName(std::move(fd), path).let_go();
    }
    return record;
}

void SaveRecord::write(std::string_view name, const struct stat& made, LockId held) noexcept {
    if (name.size() > kLongestName) return;
    // Made at the first free name of the row, for this user alone: only
    // this user may write it, so only this user's saves trust it.
    // The name moves into the record (a move allocates nothing).
    for (std::filesystem::path& slot : names_) {
        if (file_) break;
        if (slot.empty()) continue;
        Descriptor fd(::open(slot.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd) continue;
        (void)::fchmod(fd.get(), 0600);
        file_ = descriptors::OwnedName(std::move(fd), std::move(slot));
    }
    if (!file_) return;
    const Writer me = this_writer();
    char text[kRoom];
    const int head =
        std::snprintf(text, sizeof text, "%.*s%llu %llu %llu %llu %llu %llu %llu %llu %s %zu\n",
                      static_cast<int>(kMarker.size()), kMarker.data(), static_cast<unsigned long long>(::geteuid()),
                      static_cast<unsigned long long>(made.st_dev), static_cast<unsigned long long>(made.st_ino),
                      held.device, held.inode, me.pidns, me.pid, me.start, me.boot, name.size());
    if (head <= 0 || static_cast<std::size_t>(head) + name.size() + 1 > sizeof text) return;
    std::memcpy(text + head, name.data(), name.size());
    const std::size_t length = static_cast<std::size_t>(head) + name.size() + 1;
    text[length - 1] = '\n';
    if (::pwrite(file_.fd(), text, length, 0) == static_cast<ssize_t>(length))
        (void)::ftruncate(file_.fd(), static_cast<off_t>(length));
    else
        (void)::ftruncate(file_.fd(), 0);  // no record rather than a torn one
}

}  // namespace rt::records
