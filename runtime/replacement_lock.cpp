#include "runtime/replacement_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "runtime/access_acl.hpp"
#include "runtime/file_descriptors.hpp"
#include "runtime/file_errors.hpp"
#include "runtime/files.hpp"
#include "runtime/frontend.hpp"
#include "runtime/long_work.hpp"
#include "runtime/replacement_record.hpp"

namespace rt {

namespace {

namespace fs = std::filesystem;
using descriptors::Descriptor;
using descriptors::names_open_file;

// The first line an earlier version of the programs wrote into its lock
// files, before the name of its temporary file.
constexpr std::string_view kEarlierMarker = "Shapes save lock\n";
// The pauses between tries for a held lock: short at first (most saves
// take milliseconds), then at most kPause.
constexpr std::chrono::milliseconds kFirstPause{1};
constexpr std::chrono::milliseconds kPause{10};

// Why a lock file that could not be opened, of status `st`, stops the save.
std::string unopenable_lock(const fs::path& lock, const struct stat& st) {
    const std::string name(bare_name(lock));
    if (st.st_uid == ::geteuid())
        return "its lock file " + name + " is yours, but its permissions do not let you open it";
    return "its lock file " + name + " belongs to " + acl::user_in_words(st.st_uid) + ", who has not let you open it";
}

// The same for a disk that locks only files opened for writing (NFS).
std::string unlockable_lock(const fs::path& lock, const struct stat& st) {
    return "its lock file " + std::string(bare_name(lock)) + " belongs to " + acl::user_in_words(st.st_uid) +
           ", and this disk locks a file only for users who may write it";
}

// The wait for a lock another program holds, told to the front end as long
// work from the first try that finds it held: what the status line shows,
// the user's stop, and the bound of a run without a window.
class LockWait {
public:
    explicit LockWait(const fs::path& shown)
        : shown_(shown),
          work_("Another program is writing " + shown.string() +
                    "; the save waits until it is done (Escape stops the wait)",
                0,
                "Stopped waiting for another program to finish writing " + shown.string() + "; nothing was written.") {}

    // After a try that found the lock held: pauses before the next one.
    void pause() {
        const auto now = std::chrono::steady_clock::now();
        if (!start_) {
            start_ = now;
            work_.start();
        }
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - *start_);
        if (waited >= write_lock_patience()) throw OpenRefused(shown_, "another program is writing it");
        work_.progress(waited.count() / 1000);
        std::this_thread::sleep_for(pause_);
        pause_ = std::min(pause_ * 2, kPause);
    }

private:
    const fs::path& shown_;
    ReportedWork work_;
    std::optional<std::chrono::steady_clock::time_point> start_;  // of the wait, once the lock was found held
    std::chrono::milliseconds pause_ = kFirstPause;
};

// The lock on `fd`, waiting while another holds it: 0, or the errno of a
// file system that will not lock it.
int lock_waiting(int fd, LockWait& wait) {
    const auto lock = lock_seams().lock_file != nullptr ? lock_seams().lock_file : ::flock;
    for (;;) {
        if (lock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return descriptors::last_failure();
        wait.pause();
    }
}

// Whether a lock file holds what this suite's saves write into one: nothing,
// or an earlier version's marker and the name after it. Anything else is a
// file of someone's under the lock's name: the lock all the same, but kept.
bool holds_only_a_locks_bytes(int fd) noexcept {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    if (st.st_size == 0) return true;
    char head[kEarlierMarker.size()];
    return ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
           std::string_view(head, sizeof head) == kEarlierMarker;
}

// An existing lock file opened to be locked: for writing where the user may
// (NFS locks only such descriptors), else read-only, which locks as well.
// A read lease someone holds on it refuses the first open (EWOULDBLOCK, with
// O_NONBLOCK), never the second. None and errno when neither opens it.
Descriptor open_lock_file(const fs::path& path, bool& read_only) noexcept {
    read_only = false;
    Descriptor fd = descriptors::open_without_waiting(path, O_RDWR | O_NOFOLLOW);
    if (fd) return fd;
    if (errno != EACCES && errno != EPERM && errno != EROFS && errno != EWOULDBLOCK && errno != ETXTBSY) return fd;
    read_only = true;
    return descriptors::open_without_waiting(path, O_RDONLY | O_NOFOLLOW);
}

// What a name of the lock's row gave.
enum class Place {
    held,      // the lock, held
    next,      // no regular file: the row's next name
    no_locks,  // a file system that keeps no locks
};

// Takes the lock at one name of the row, waiting for its holder.
Place take_place(const HelperNames& names, const fs::path& path, LockWait& wait, const fs::path& shown,
                 Descriptor& held) {
    std::optional<struct stat> made;  // the lock file this save made, if it did
    for (;;) {
        struct stat named {};
        if (::lstat(path.c_str(), &named) != 0) {
            if (errno != ENOENT) throw OpenRefused(shown, folder_reason(errno));
            // Made whole (its mode, no inherited ACL entries) before it has
            // its name, then opened by that name like any lock file: on some
            // disks (FUSE) a lock excludes only through the name it was
            // opened by.
            struct stat now {};
            const int failure = make_lock_file(names, path, now);
            if (failure != 0 && failure != EEXIST) throw OpenRefused(shown, folder_reason(failure));
            if (failure == 0) made = now;
            continue;
        }
        // The lock moves on only for what nobody can change while a save
        // holds it, the type: a regular file is the lock, whatever its owner,
        // mode, links, content, ACL or lease.
        if (!S_ISREG(named.st_mode)) return Place::next;
        bool read_only = false;
        Descriptor lock = open_lock_file(path, read_only);
        if (!lock) {
            const int failure = errno;
            // The name changed since: looked at again.
            if (failure == ENOENT || failure == ELOOP || failure == EISDIR || failure == ENXIO) continue;
            // A write lease its owner holds: broken within the system's
            // lease time, so waited for like a holder.
            if (failure == EWOULDBLOCK) {
                wait.pause();
                continue;
            }
            if (failure != EACCES && failure != EPERM) throw OpenRefused(shown, folder_reason(failure));
            // A lock file the user cannot open at all is never passed by
            // for another: two locks would let two saves in at once. Said of
            // the file that refused, unless the name holds another by now.
            struct stat now {};
            if (::lstat(path.c_str(), &now) != 0 || now.st_dev != named.st_dev || now.st_ino != named.st_ino) continue;
            throw OpenRefused(shown, unopenable_lock(path, now));
        }
        const int fd = lock.get();
        if (lock_seams().lock_opened != nullptr) lock_seams().lock_opened(path);
        // Asked before the wait too, so that a file the name no longer holds
        // is not waited on.
        if (!names_open_file(fd, path)) continue;
        const int failure = lock_waiting(fd, wait);
        if (failure == EBADF && read_only) throw OpenRefused(shown, unlockable_lock(path, named));
        if (failure != 0) {
            // No locks on this disk: the write goes on without one. The lock
            // file made for it goes.
            struct stat st {};
            if (made && ::fstat(fd, &st) == 0 && st.st_dev == made->st_dev && st.st_ino == made->st_ino &&
                names_open_file(fd, path))
                ::unlink(path.c_str());
            return Place::no_locks;
        }
        // Its holder removed it while we waited: the name is opened again,
        // never passed by.
        if (!names_open_file(fd, path)) continue;
        held = std::move(lock);
        return Place::held;
    }
}

}  // namespace

LockSeams& lock_seams() {
    static LockSeams seams;
    return seams;
}

ReplacementLock ReplacementLock::take(const HelperNames& names, const fs::path& shown) {
    LockWait wait(shown);
    for (int place = 0; place < HelperNames::kLockPlaces; ++place) {
        fs::path file = names.lock(place);
        Descriptor fd;
        const Place found = take_place(names, file, wait, shown, fd);
        if (found == Place::next) continue;
        ReplacementLock lock;
        if (found == Place::no_locks) {
            frontend().status(shown.string() +
                              " is on a disk that keeps no locks, so another program saving the same file at this "
                              "moment is not held off");
            lock.record_ = records::SaveRecord::beside(names, 0, {});
            return lock;
        }
        struct stat st {};
        if (::fstat(fd.get(), &st) == 0) lock.id_ = records::lock_id(st);
        lock.lock_ = descriptors::OwnedName(std::move(fd), std::move(file), holds_only_a_locks_bytes);
        lock.record_ = records::SaveRecord::beside(names, place, lock.id_);
        return lock;
    }
    throw OpenRefused(shown, "every name its lock may take beside it holds something that is not a file");
}

bool ReplacementLock::still_held() const noexcept { return !lock_ || lock_.still_named(); }

void ReplacementLock::record(std::string_view name, const struct stat& made) noexcept {
    record_.write(name, made, id_);
}

void ReplacementLock::release() noexcept {
    // The record goes once the temporary file is gone (renamed or removed),
    // the lock file last, while still held: a program that waited on it then
    // finds that the name no longer leads to the file it locked, and opens
    // the name again. A lock file the folder keeps (another user's, in a
    // folder with the sticky bit) stays, and so does one that holds
    // someone's bytes.
    record_.remove();
    lock_.let_go();
    id_ = {};
}

}  // namespace rt
