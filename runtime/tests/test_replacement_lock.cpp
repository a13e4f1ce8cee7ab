// The lock of saves against the world around it: other users who own or
// change a lock file, backups that link it, leases, a folder's default ACL,
// FUSE disks without unnamed files or with one mode for every file, and
// disks without locks. Programs append to one file at once and every append's
// block is counted: one that was written is in the file once, one that was
// refused is not. Cases of two users run only as root.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/files.hpp"
#include "runtime/tests/replacement_support.hpp"
#include "runtime/tests/test_support.hpp"

namespace {

using namespace replacement_test;

// The block a writer appends in a round: "WRITER ROUND " and a run of the
// writer's letter whose length changes with the round.
std::string append_block(int writer, int round) {
    return std::to_string(writer) + " " + std::to_string(round) + " " +
           std::string(static_cast<std::size_t>(20 + round % 11 * 9), static_cast<char>('a' + writer)) + "\n";
}

// What goes on beside the writers: `act(i)` for i = 0, 1, ... in a process
// of `user`, until the writers are done.
struct Meddler {
    std::function<void(int)> act;
    uid_t user = kOtherUser;
};

// Processes appending to `p` at once: process i (as users[i] where the test
// runs as root, under `mask`) appends `rounds` blocks, a moment apart, while
// the meddler acts. The file holds `start` before them (a large start makes
// each append copy it, and hold the lock that long).
// Every append's block is counted: each one written is in the file once, in
// its writer's order, and each refused is not. Gives the reasons of the
// refused appends.
std::vector<std::string> appended_at_once(const fs::path& p, const std::vector<uid_t>& users, int rounds,
                                          const std::optional<Meddler>& meddler = std::nullopt, mode_t mask = 022,
                                          const std::string& start = "") {
    // A bound that only a meddler that was never stopped reaches.
    constexpr int kMostActs = 1000000;
    int report[2], stop[2];
    if (::pipe(report) != 0 || ::pipe(stop) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    pid_t meddling = -1;
    if (meddler) {
        meddling = ::fork();
        if (meddling == 0) {
            ::close(report[0]);
            ::close(report[1]);
            ::close(stop[1]);
            if (!rt_test::become(meddler->user)) ::_exit(1);
            ::signal(SIGIO, SIG_IGN);  // what a lease's holder is told when another opens its file
            ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
            char c = 0;
            for (int i = 0; i < kMostActs && ::read(stop[0], &c, 1) < 0 && errno == EAGAIN; ++i) meddler->act(i);
            ::_exit(0);
        }
    }
    ::close(stop[0]);
    const int writers = static_cast<int>(users.size());
    std::vector<pid_t> children;
    for (int writer = 0; writer < writers; ++writer) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(report[0]);
            ::close(stop[1]);
            if (!rt_test::become(users[static_cast<std::size_t>(writer)])) ::_exit(1);
            ::umask(mask);
            for (int round = 0; round < rounds; ++round) {
                const std::string said = save(p, "a", append_block(writer, round));
                // One write of less than a pipe's atomic size: lines never mix.
                const std::string line = std::to_string(writer) + " " + std::to_string(round) + " " +
                                         (said.empty() ? std::string("written") : said) + "\n";
                (void)!::write(report[1], line.data(), line.size());
                ::usleep(300);  // programs that append now and then, with the meddler in between
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    ::close(report[1]);
    std::string reports;
    char chunk[4096];
    for (ssize_t n; (n = ::read(report[0], chunk, sizeof chunk)) > 0;)
        reports.append(chunk, static_cast<std::size_t>(n));
    ::close(report[0]);
    for (const pid_t pid : children) ::waitpid(pid, nullptr, 0);
    ::close(stop[1]);
    if (meddling > 0) ::waitpid(meddling, nullptr, 0);

    std::vector<std::vector<int>> written(static_cast<std::size_t>(writers));
    std::vector<std::string> refused;
    std::istringstream lines(reports);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        std::istringstream fields(line);
        int writer = -1, round = -1;
        std::string said;
        fields >> writer >> round;
        std::getline(fields >> std::ws, said);
        if (writer < 0 || writer >= writers) {
            ADD_FAILURE() << "report: " << line;
            continue;
        }
        if (said == "written")
            written[static_cast<std::size_t>(writer)].push_back(round);
        else
            refused.push_back(said);
    }
    EXPECT_EQ(count, writers * rounds) << "every append reported";
    std::vector<std::vector<int>> in_file;
    const std::string text = bytes(p);
    EXPECT_EQ(text.substr(0, start.size()), start) << "the file's start kept";
    if (blocks_by_writer(text.substr(std::min(start.size(), text.size())), writers, in_file, append_block)) {
        EXPECT_EQ(in_file, written);
    }
    return refused;
}

// Sets the process's umask while it lives.
class Umask {
public:
    explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
    ~Umask() { ::umask(saved_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t saved_;
};

// A child process that holds a read lease on a file until it ends.
class ReadLease {
public:
    // Whether the lease is held.
    bool take(const fs::path& file) {
        int ready[2];
        if (::pipe(ready) != 0) return false;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::signal(SIGIO, SIG_IGN);
            const int fd = ::open(file.c_str(), O_RDONLY);
            const bool held = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
            (void)!::write(ready[1], held ? "y" : "n", 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char c = 0;
        const bool held = ::read(ready[0], &c, 1) == 1 && c == 'y';
        ::close(ready[0]);
        return held;
    }
    void end() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    ~ReadLease() { end(); }

    ReadLease() = default;
    ReadLease(const ReadLease&) = delete;
    ReadLease& operator=(const ReadLease&) = delete;

private:
    pid_t pid_ = -1;
};

// A program holds the lock of results.txt, and then something is done to
// its lock file: a second program's save still waits for the first, and
// appends after it. No mode, content, link, owner or lease sends a save to
// another lock.
TEST_F(Replacement, AHeldLockFileIsTheLockWhateverIsDoneToIt) {
    const fs::path p = dir_ / "results.txt";
    const fs::path lock = dir_ / ".results.txt.lock";
    ReadLease lease;
    struct Case {
        const char* what;
        std::function<void()> before;  // the first program opens it
        std::function<void()> after;   // the first program holds it
        bool needs_root = false;
    };
    const std::vector<Case> cases = {
        {"its mode made 600", nullptr, [&] { ::chmod(lock.c_str(), 0600); }},
        // Root opens it all the same.
        {"its mode made 000", nullptr, [&] { ::chmod(lock.c_str(), 0); }, true},
        {"bytes written into it", nullptr, [&] { put(lock, "my notes\n"); }},
        {"a second name given to it by a backup (cp -al)", nullptr,
         [&] {
             fs::create_directory(dir_ / "backup");
             fs::create_hard_link(lock, dir_ / "backup" / ".results.txt.lock");
         }},
        {"another owner given to it", nullptr, [&] { (void)!::chown(lock.c_str(), kOtherUser, kOtherUser); }, true},
        // The first program could open it only read-only.
        {"a read lease held on it as the first program opened it, and let go since",
         [&] {
             put(lock, "");
             ASSERT_TRUE(lease.take(lock));
         },
         [&] { lease.end(); }},
    };
    WithFrontEnd fe;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needs_root && !rt_test::running_as_root()) continue;
        empty_folder();
        put(p, "old\n");
        if (c.before) c.before();
        std::optional<rt::FileWriter> first = rt::FileWriter::open(p, "at");
        first->write("first\n");
        c.after();
        fe->reports = 0;
        fe->answer = [&](int report) {
            if (report == 1) first->commit();
            return false;
        };
        EXPECT_EQ(save(p, "at", "second\n"), "");
        EXPECT_GE(fe->reports, 1) << "the second save waited for the first";
        if (first->is_open()) {
            EXPECT_NO_THROW(first->commit());
        }
        EXPECT_EQ(bytes(p), "old\nfirst\r\nsecond\r\n");
        // Nothing beside it but the lock file, where it holds someone's bytes.
        EXPECT_EQ(rt_test::other_files(dir_, {"results.txt", "backup", ".results.txt.lock"}),
                  std::vector<std::string>{});
    }
}

// A lock file the user cannot open at all refuses the save, naming the lock
// file and its owner, and nothing is written: a save never takes a second
// lock. So does a row of lock names that all hold something else.
TEST_F(Replacement, ALockFileTheUserCannotOpenRefusesTheSave) {
    const fs::path p = dir_ / "results.txt";
    const fs::path lock = dir_ / ".results.txt.lock";
    struct Case {
        const char* what;
        std::function<void()> plant;
        const char* reason;
        bool needs_root = false;
    };
    const std::vector<Case> cases = {
        {"the user's own lock file of mode 000",
         [&] {
             put_users(lock, "");
             ::chmod(lock.c_str(), 0);
         },
         "its lock file .results.txt.lock is yours, but its permissions do not let you open it"},
        {"another user's lock file of mode 600",
         [&] {
             put(lock, "");
             ::chmod(lock.c_str(), 0600);
         },
         "its lock file .results.txt.lock belongs to root, who has not let you open it", true},
        {"the lock file of a user without a name, of mode 640",
         [&] {
             put(lock, "");
             rt_test::give_to_unprivileged(lock, kOtherUser);
             ::chmod(lock.c_str(), 0640);
         },
         "its lock file .results.txt.lock belongs to user 65533, who has not let you open it", true},
        {"every name of the row holding something that is not a file",
         [&] {
             for (int place = 0; place < 8; ++place)
                 fs::create_directory(dir_ / (".results.txt.lock" + (place == 0 ? "" : std::to_string(place))));
         },
         "every name its lock may take beside it holds something that is not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needs_root && !rt_test::running_as_root()) continue;
        empty_folder();
        put_users(p, "old\n");
        c.plant();
        const std::vector<std::string> planted = rt_test::other_files(dir_, {});
        const std::string said = rt_test::as_unprivileged_user([&] {
            const std::string first = save(p, "w", "new\n");
            return first + "|" + save(p, "at", "more\n");
        });
        EXPECT_EQ(said, std::string(c.reason) + "|" + c.reason);
        EXPECT_EQ(bytes(p), "old\n");
        EXPECT_EQ(rt_test::other_files(dir_, planted), std::vector<std::string>{});
    }
}

// A lock file with an ACL entry that keeps the user out refuses the save,
// naming its owner; one made by a save in a folder whose default ACL keeps
// a user out has no such entry, on disks without unnamed files too, so root
// and that user appending at once take turns on one lock.
TEST_F(Replacement, AFolderDefaultAclKeepsNoUserFromTheLock) {
    if (!rt_test::running_as_root()) GTEST_SKIP() << "needs two users";
    const rt_test::TempFolder memory(rt_test::TempFolder::Where::memory);
    const fs::path folder = memory.path() / "lab";
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0777);
    if (!acls_work(folder)) GTEST_SKIP() << "setfacl (package acl) is missing or this disk keeps no ACLs";
    const fs::path p = folder / "results.txt", lock = folder / ".results.txt.lock";
    put(p, "old\n");
    ::chmod(p.c_str(), 0666);

    // Another user's lock file the user may not open, by an ACL entry.
    put(lock, "");
    ASSERT_TRUE(run("setfacl -m u:" + std::to_string(kUser) + ":--- " + quoted(lock)));
    EXPECT_EQ(rt_test::as_unprivileged_user([&] { return save(p, "at", "new\n"); }),
              "its lock file .results.txt.lock belongs to root, who has not let you open it");
    EXPECT_EQ(bytes(p), "old\n");
    fs::remove(lock);

    ASSERT_TRUE(run("setfacl -d -m u:" + std::to_string(kUser) + ":--- " + quoted(folder)));
    {
        // Whole before anyone sees it, even under umask 077, made unnamed or
        // under a private name first.
        const Umask strict(077);
        WithSeams seams;
        std::vector<std::string> seen;
        seams.when_lock_opened(
            [&](const fs::path& opened) { seen.push_back(mode_of(opened) + "\n" + acl_of(opened)); });
        for (const bool named_only : {false, true}) {
            SCOPED_TRACE(named_only ? "made under a private name" : "made unnamed");
            seams.named_files_only(named_only);
            seen.clear();
            EXPECT_EQ(save(p, "at", "x\n"), "");
            EXPECT_EQ(seen, std::vector<std::string>{"0644\nuser::rw-\ngroup::r--\nother::r--\n\n"});
        }
    }
    put(p, "");
    ASSERT_TRUE(run("setfacl -b " + quoted(p)));
    ::chmod(p.c_str(), 0666);
    rt_test::give_to_unprivileged(p);
    EXPECT_EQ(appended_at_once(p, {0, kUser}, 40), std::vector<std::string>{});
    // Replaced again and again in that folder, it gained no entries.
    EXPECT_EQ(acl_of(p), "user::rw-\ngroup::rw-\nother::rw-\n\n");
    EXPECT_EQ(rt_test::other_files(folder, {"results.txt"}), std::vector<std::string>{});
}

// In a shared folder with the sticky bit, another user owns .results.txt.lock
// and does something to it over and over while two programs append: the
// lock file stays the lock. Where its owner takes away the user's right to
// open it, the user's appends are refused, in words, and nothing is lost.
TEST_F(Replacement, WhatAnotherUserDoesToTheLockLosesNoAppend) {
    if (!rt_test::running_as_root()) GTEST_SKIP() << "needs two users";
    const rt_test::TempFolder memory(rt_test::TempFolder::Where::memory);
    const fs::path shared = memory.path() / "shared", backup = memory.path() / "backup";
    const fs::path p = shared / "results.txt", lock = shared / ".results.txt.lock";
    fs::create_directory(backup);
    rt_test::give_to_unprivileged(backup, kOtherUser);
    // The other user's lock file, made again where a save of root's removed it.
    const auto own_lock = [&] {
        const int fd = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) ::close(fd);
    };
    const auto pause = [](int microseconds) { ::usleep(static_cast<useconds_t>(microseconds)); };
    struct Case {
        const char* what;
        std::vector<uid_t> users;
        std::function<void(int)> act;
        const char* refusal = "";  // what the user's refused appends say; "": none is refused
    };
    const std::vector<Case> cases = {
        {"its mode made 600 and 644 again now and then",
         {kUser, kUser},
         [&](int) {
             own_lock();
             ::chmod(lock.c_str(), 0600);
             pause(200);
             ::chmod(lock.c_str(), 0644);
             pause(800);
         },
         "its lock file .results.txt.lock belongs to user 65533, who has not let you open it"},
        {"bytes written into it and taken out again",
         {kUser, kUser},
         [&](int) {
             own_lock();
             put(lock, "my notes\n");
             pause(300);
             (void)!::truncate(lock.c_str(), 0);
             pause(300);
         }},
        {"backups that link the folder's files again and again (cp -al)",
         {kUser, kUser},
         [&](int i) {
             own_lock();
             const fs::path copy = backup / std::to_string(i);
             std::error_code ec;
             fs::create_directory(copy, ec);
             fs::create_hard_link(lock, copy / ".results.txt.lock", ec);
             fs::create_hard_link(p, copy / "results.txt", ec);
             pause(300);
             fs::remove_all(copy, ec);
             pause(300);
         }},
        // Root could write it, and finds the lease in its way.
        {"a read lease held on it now and then",
         {0, kUser},
         [&](int) {
             own_lock();
             const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
             if (fd < 0) return;
             if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
                 pause(500);
                 ::fcntl(fd, F_SETLEASE, F_UNLCK);
             }
             ::close(fd);
             pause(300);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove_all(shared, ec);
        fs::create_directory(shared);
        ::chmod(shared.c_str(), 01777);
        put(p, "");
        ::chmod(p.c_str(), 0666);
        rt_test::give_to_unprivileged(p);
        put(lock, "");
        rt_test::give_to_unprivileged(lock, kOtherUser);
        for (const std::string& said : appended_at_once(p, c.users, 60, Meddler{c.act})) EXPECT_EQ(said, c.refusal);
        EXPECT_EQ(rt_test::other_files(shared, {"results.txt", ".results.txt.lock"}), std::vector<std::string>{});
    }
}

// A program holds the lock, and its lock file loses its name: a cleanup of
// "stale" locks removes it, or someone moves it away and puts a folder in
// its place. A second save then takes a lock of its own and appends; it
// removes nothing of the first, whose record names another lock file and a
// process that is alive. The first save finds, before it puts its file in
// place, that its lock no longer holds, takes the lock again and appends
// again onto the file as the second left it: both appends are kept, and
// nothing stays beside the file.
TEST_F(Replacement, AHeldLockThatLosesItsNameIsTakenAgainBeforeTheRename) {
    const fs::path p = dir_ / "results.txt";
    const fs::path lock = dir_ / ".results.txt.lock";
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> stays;
    };
    const std::vector<Case> cases = {
        {"its lock file removed", [&] { fs::remove(lock); }, {}},
        {"its lock file moved away and a folder put in its place",
         [&] {
             fs::rename(lock, dir_ / "moved.lock");
             fs::create_directory(lock);
         },
         {"moved.lock", ".results.txt.lock"}},
    };
    for (const Case& c : cases) {
        for (const char* mode : {"at", "w"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + mode);
            empty_folder();
            put(p, "old\n");
            std::optional<rt::FileWriter> first = rt::FileWriter::open(p, mode);
            first->write("first\n");
            c.act();
            EXPECT_EQ(save(p, "at", "second\n"), "");
            EXPECT_EQ(bytes(p), "old\nsecond\r\n");
            EXPECT_NO_THROW(first->commit());
            EXPECT_EQ(bytes(p), std::string(mode) == "at" ? "old\nsecond\r\nfirst\r\n" : "first\n");
            std::vector<std::string> known = c.stays;
            known.push_back("results.txt");
            EXPECT_EQ(rt_test::other_files(dir_, known), std::vector<std::string>{});
        }
    }
}

// A cleanup of "stale" lock files (find . -name ".*.lock" -empty -delete)
// runs every 30 ms in a folder everyone may write while two programs append
// 150 times each to a file of 4 MB (each append copies it, holding the lock
// that long), of one user and of two users: each save whose lock lost its
// name takes it again before its rename, so every append that was written
// is in the file once, and nothing stays beside it.
TEST_F(Replacement, ACleanupThatRemovesHeldLockFilesLosesNoAppend) {
    if (!rt_test::running_as_root()) GTEST_SKIP() << "needs two users";
    const rt_test::TempFolder memory(rt_test::TempFolder::Where::memory);
    const fs::path shared = memory.path() / "shared";
    const fs::path p = shared / "grp.txt", lock = shared / ".grp.txt.lock";
    const auto cleanup = [&](int) {
        struct stat st {};
        if (::lstat(lock.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) ::unlink(lock.c_str());
        ::usleep(30000);
    };
    const std::string start(std::size_t{4} << 20, '#');
    for (const std::vector<uid_t>& users : {std::vector<uid_t>{kUser, kUser}, std::vector<uid_t>{kUser, kOtherUser}}) {
        SCOPED_TRACE(users[0] == users[1] ? "one user" : "two users");
        std::error_code ec;
        fs::remove_all(shared, ec);
        fs::create_directory(shared);
        ::chmod(shared.c_str(), 0777);
        put(p, start);
        ::chmod(p.c_str(), 0666);
        EXPECT_EQ(appended_at_once(p, users, 150, Meddler{cleanup, 0}, 022, start), std::vector<std::string>{});
        EXPECT_EQ(rt_test::other_files(shared, {"grp.txt"}), std::vector<std::string>{});
    }
}

// Programs of one user append at once on FUSE disks: one that makes no
// unnamed files, used under umask 077 (a lock file made there has its mode
// before it has its name), and one that shows every file with mode 600 and
// ignores chmod (a FAT stick, a share mounted private), which saves as any
// other and keeps at most one lock file beside the target.
TEST_F(Replacement, OnFuseDisksTheLockIsWholeAndOneModeForEveryFileSaves) {
    if (const std::string missing = FuseMount::missing(); !missing.empty()) GTEST_SKIP() << missing;
    const rt_test::TempFolder memory(rt_test::TempFolder::Where::memory);
    struct Case {
        const char* what;
        std::string options;
        std::vector<uid_t> users;
        mode_t mask;
    };
    const std::vector<Case> cases = {
        {"a disk without unnamed files, under umask 077", "", {kUser, kUser, kUser}, 077},
        {"a disk that shows every file with mode 600 and ignores chmod",
         "-p 0600,u+D --chmod-ignore",
         {kUser, kUser},
         022},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path source = memory.path() / ("disk" + std::to_string(number));
        const fs::path point = memory.path() / ("mount" + std::to_string(number++));
        fs::create_directory(source);
        rt_test::give_to_unprivileged(source);
        FuseMount disk(c.options, source, point);
        if (!disk.mounted()) GTEST_SKIP() << "bindfs could not mount a FUSE disk here";
        const fs::path p = point / "results.txt";
        EXPECT_EQ(rt_test::as_unprivileged_user([&] { return save(p, "w", ""); }), "");
        EXPECT_EQ(appended_at_once(p, c.users, 30, std::nullopt, c.mask), std::vector<std::string>{});
        disk.unmount();
        std::vector<std::string> left = rt_test::other_files(source, {"results.txt", ".results.txt.lock"});
        std::erase_if(left, [](const std::string& name) { return name.starts_with(".fuse_hidden"); });
        EXPECT_EQ(left, std::vector<std::string>{});
    }
}

// A disk whose locks fail: the save goes on without one, and the status
// line says that another program saving the file at that moment is not held
// off; the save leaves nothing beside the file, and a lock file that was
// there stays. A disk that locks only files opened for writing (NFS) refuses
// the save of a user who may only read another user's lock file.
TEST_F(Replacement, WithoutLocksTheSaveGoesOnAndSaysSo) {
    const fs::path p = dir_ / "results.txt";
    const fs::path lock = dir_ / ".results.txt.lock";
    const std::string no_locks = p.string() +
                                 " is on a disk that keeps no locks, so another program saving the same file at "
                                 "this moment is not held off";
    WithSeams seams;
    WithFrontEnd fe;
    for (const int error : {ENOLCK, EOPNOTSUPP, EINVAL, ENOSYS}) {
        for (const bool lock_there : {false, true}) {
            SCOPED_TRACE(std::to_string(error) + (lock_there ? ", a lock file there" : ""));
            seams.locks_fail_with(error);
            empty_folder();
            put(p, "old\n");
            if (lock_there) put(lock, "");
            const std::size_t before = fe->statuses().size();
            EXPECT_EQ(save(p, "at", "new\n"), "");
            EXPECT_EQ(bytes(p), "old\nnew\r\n");
            EXPECT_EQ(std::vector<std::string>(fe->statuses().begin() + static_cast<std::ptrdiff_t>(before),
                                               fe->statuses().end()),
                      std::vector<std::string>{no_locks});
            EXPECT_EQ(rt_test::other_files(dir_, {"results.txt"}),
                      lock_there ? std::vector<std::string>{".results.txt.lock"} : std::vector<std::string>{});
        }
    }
    if (!rt_test::running_as_root()) return;
    seams.locks_fail_with(EBADF, true);
    empty_folder();
    put_users(p, "old\n");
    put(lock, "");
    EXPECT_EQ(rt_test::as_unprivileged_user([&] { return save(p, "at", "new\n"); }),
              "its lock file .results.txt.lock belongs to root, and this disk locks a file only for users who may "
              "write it");
    EXPECT_EQ(save(p, "at", "new\n"), "") << "root may write it";
    EXPECT_EQ(bytes(p), "old\nnew\r\n");
}

}  // namespace
