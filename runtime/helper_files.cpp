#include "runtime/helper_files.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/file_descriptors.hpp"
#include "runtime/file_errors.hpp"
#include "runtime/kept_attributes.hpp"

namespace rt {

namespace {

namespace fs = std::filesystem;

constexpr mode_t kLockMode = 0644;

// 64-bit FNV-1a: the same in every program and on every machine.
std::uint64_t name_hash(std::string_view name) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

std::string hex16(std::uint64_t v) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) out[static_cast<std::size_t>(i)] = digits[v & 15];
    return out;
}

// "." and the name, or, where that and `suffix` would pass the limit, "."
// and the name's first bytes (never half a UTF-8 character), "~" and a hash
// of the whole name, leaving room for the suffix.
std::string helper_stem(const std::string& name, std::size_t suffix, std::size_t limit) {
    if (1 + name.size() + suffix <= limit) return "." + name;
    const std::size_t room = limit > suffix + 18 ? limit - suffix - 18 : 0;
    std::size_t keep = std::min(room, name.size());
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return "." + name.substr(0, keep) + "~" + hex16(name_hash(name));
}

bool is_tag_character(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Letters and digits for a temporary file's name; the link or open that
// names the file settles a name that is taken.
void random_tag(char* tag, std::size_t length) {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[16] = {};
    if (::getrandom(bytes, length, GRND_NONBLOCK) != static_cast<ssize_t>(length)) {
        std::uint64_t mix = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                            (static_cast<std::uint64_t>(::getpid()) << 32);
        for (std::size_t i = 0; i < length; ++i, mix = mix * 6364136223846793005ull + 1442695040888963407ull)
            bytes[i] = static_cast<unsigned char>(mix >> 56);
    }
    for (std::size_t i = 0; i < length; ++i) tag[i] = letters[bytes[i] % (sizeof letters - 1)];
}

// A lock file gets its final mode, and loses the entries a folder's default
// ACL gave it, before it has its name: every user who may write the target
// can then open it from the first moment, whatever the umask of its maker.
// A disk with one mode for every file keeps its own, and one whose
// attributes are read-only keeps what it gave: the lock works all the same,
// and a user it keeps out is refused in words.
void give_lock_mode(int fd) noexcept {
    (void)remove_access_acl(fd);
    (void)::fchmod(fd, kLockMode);
}

// Whether a link that failed with `error` may be made otherwise: by a
// disk or a sandbox that does not link files (EPERM, EACCES, EOPNOTSUPP,
// EXDEV), has too many links, or has no /proc to link an unnamed file by.
bool link_refused(int error) noexcept {
    return error == EPERM || error == EACCES || error == EOPNOTSUPP || error == EMLINK || error == EXDEV ||
           error == ENOENT || error == ENOSYS || error == EINVAL;
}

// Made under its own name: on a disk that can neither rename without
// replacing nor link, the lock file shows the umask's mode until it gets its
// own.
int make_lock_file_in_place(const fs::path& path, struct stat& made) noexcept {
    const descriptors::Descriptor fd(
        ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, kLockMode));
    if (!fd) return descriptors::last_failure();
    give_lock_mode(fd.get());
    return ::fstat(fd.get(), &made) == 0 ? 0 : descriptors::last_failure();
}

// Makes the lock file under a private name first, where the disk cannot make
// an unnamed file, and then gives it the lock's name without replacing
// anything that took the name meanwhile. A save killed before that leaves
// the private file, a temporary file's name that no record names.
int make_lock_file_named(const HelperNames& names, const fs::path& path, struct stat& made) {
    constexpr int kTries = 100;
    for (int attempt = 1;; ++attempt) {
        const fs::path private_name = names.new_temporary();
        descriptors::Descriptor fd(
            ::open(private_name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
        if (!fd) {
            if (errno == EEXIST && attempt < kTries) continue;
            return descriptors::last_failure();
        }
        give_lock_mode(fd.get());
        int failure = ::fstat(fd.get(), &made) == 0 ? 0 : descriptors::last_failure();
        fd.reset();
        if (failure == 0) {
            // Renamed, so that a save killed here leaves no second name; linked
            // where the disk cannot rename without replacing (NFS, FUSE).
            if (::renameat2(AT_FDCWD, private_name.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 0;
            failure = errno;
            if (failure == EINVAL || failure == ENOSYS || failure == EOPNOTSUPP)
                failure = ::link(private_name.c_str(), path.c_str()) == 0 ? 0 : errno;
        }
        ::unlink(private_name.c_str());
        if (failure == 0 || failure == EEXIST || !link_refused(failure)) return failure;
        return make_lock_file_in_place(path, made);
    }
}

}  // namespace

// ---- names ----------------------------------------------------------------------

HelperNames::HelperNames(const fs::path& target) {
    folder_ = target.parent_path();
    if (folder_.empty()) folder_ = ".";
    const long max = ::pathconf(folder_.c_str(), _PC_NAME_MAX);
    name_max_ = max > 0 ? max : 255;
    name_ = target.filename().string();
    // The longest suffix: ".XXXXXX" (".lock7" is shorter).
    stem_ = helper_stem(name_, 1 + kTagLength, static_cast<std::size_t>(name_max_));
}

fs::path HelperNames::lock(int place) const {
    return folder_ / (stem_ + ".lock" + (place == 0 ? std::string() : std::to_string(place)));
}

fs::path HelperNames::temporary(std::string_view tag) const { return folder_ / (stem_ + "." + std::string(tag)); }

fs::path HelperNames::new_temporary() const {
    char tag[kTagLength];
    random_tag(tag, sizeof tag);
    return temporary(std::string_view(tag, sizeof tag));
}

bool HelperNames::is_temporary(std::string_view name) const {
    if (name.size() != stem_.size() + 1 + kTagLength || name.substr(0, stem_.size()) != stem_ ||
        name[stem_.size()] != '.')
        return false;
    for (const char c : name.substr(stem_.size() + 1))
        if (!is_tag_character(c)) return false;
    return true;
}

fs::path HelperNames::record(int place, unsigned long uid, int slot) const {
    const std::string suffix = ".lock" + (place == 0 ? std::string() : std::to_string(place)) + ".record." +
                               std::to_string(uid) + (slot == 0 ? std::string() : "." + std::to_string(slot));
    const auto limit = static_cast<std::size_t>(name_max_);
    const std::string stem = stem_.size() + suffix.size() <= limit ? stem_ : helper_stem(name_, suffix.size(), limit);
    return folder_ / (stem + suffix);
}

// ---- new files ------------------------------------------------------------------

std::string folder_reason(int error_number) {
    switch (error_number) {
        case EACCES:
        case EPERM:
            return "its folder is read-only";
        case ENOENT:
        case ENOTDIR:
            return "its folder does not exist";
        default:
            return reason_in_words(error_number);
    }
}

std::string_view bare_name(const fs::path& path) {
    const std::string_view whole = path.native();
    const std::size_t slash = whole.rfind('/');
    return slash == std::string_view::npos ? whole : whole.substr(slash + 1);
}

HelperFileSeams& helper_file_seams() {
    static HelperFileSeams seams;
    return seams;
}

descriptors::Descriptor make_unnamed(const fs::path& folder, mode_t mode) noexcept {
    if (helper_file_seams().named_files_only) {
        errno = EOPNOTSUPP;
        return {};
    }
    return descriptors::Descriptor(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
}

namespace {

struct UmaskFreeJob {
    int (*make)(void*);
    void* context;
    int result = -1;
    int error = 0;
};

void* run_without_umask(void* job_pointer) {
    auto& job = *static_cast<UmaskFreeJob*>(job_pointer);
    if (::unshare(CLONE_FS) != 0) {
        job.error = errno;
        return nullptr;
    }
    ::umask(0);
    errno = 0;
    job.result = job.make(job.context);
    job.error = errno;
    return nullptr;
}

}  // namespace

int without_umask(int (*make)(void* context), void* context) noexcept {
    UmaskFreeJob job{make, context};
    pthread_t thread;
    if (const int failure = ::pthread_create(&thread, nullptr, run_without_umask, &job); failure != 0) {
        errno = failure;
        return -1;
    }
    ::pthread_join(thread, nullptr);
    errno = job.error;
    return job.result;
}

int current_umask() noexcept {
    char text[4096];
    const long n = descriptors::read_small_file("/proc/self/status", text, sizeof text - 1);
    if (n <= 0) return -1;
    text[n] = '\0';
    const char* line = std::strstr(text, "\nUmask:");
    if (line == nullptr) return -1;
    char* end = nullptr;
    const long mask = std::strtol(line + 7, &end, 8);
    return end != line + 7 && mask >= 0 && mask <= 0777 ? static_cast<int>(mask) : -1;
}

bool unnamed_files_unsupported(int error_number) noexcept {
    return error_number == EOPNOTSUPP || error_number == EISDIR || error_number == EINVAL;
}

int link_unnamed(int fd, const fs::path& path) noexcept {
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    const auto link_at = helper_file_seams().link_at != nullptr ? helper_file_seams().link_at : ::linkat;
    if (link_at(AT_FDCWD, self, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    return descriptors::last_failure();
}

int make_lock_file(const HelperNames& names, const fs::path& path, struct stat& made) {
    const descriptors::Descriptor fd = make_unnamed(names.folder(), kLockMode);
    if (!fd) {
        if (!unnamed_files_unsupported(errno)) return descriptors::last_failure();
        return make_lock_file_named(names, path, made);
    }
    give_lock_mode(fd.get());
    if (::fstat(fd.get(), &made) != 0) return descriptors::last_failure();
    const int failure = link_unnamed(fd.get(), path);
    // A disk or sandbox that will not link it: made under a private name.
    if (failure != 0 && link_refused(failure)) return make_lock_file_named(names, path, made);
    return failure;
}

}  // namespace rt
