#pragma once
// What the tests of file replacement share: files to plant and read back, a
// save that says its reason, seams, front ends that record a wait, programs
// that write at once, and the fixture's folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/files.hpp"
#include "runtime/frontend.hpp"
#include "runtime/scripted_frontend.hpp"
#include "runtime/tests/test_support.hpp"

namespace replacement_test {

namespace fs = std::filesystem;
// The first line of the lock files of an earlier version of the programs,
// which wrote the name of their temporary file after it.
inline const std::string kMarker = "Shapes save lock\n";

inline constexpr uid_t kUser = rt_test::kUnprivileged;
inline constexpr uid_t kOtherUser = rt_test::kOtherUnprivileged;

inline std::string bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void put(const fs::path& p, const std::string& b) { std::ofstream(p, std::ios::binary) << b; }

// A file the test makes as the user who saves.
inline void put_users(const fs::path& p, const std::string& b) {
    put(p, b);
    rt_test::give_to_unprivileged(p);
}

// What a save says: "" when the file was written, else the reason.
inline std::string save(const fs::path& path, const std::string& mode, std::string_view text) {
    try {
        rt::write_whole(path, mode, text);
        return "";
    } catch (const rt::WriteError& e) {
        return e.reason();
    }
}

// What stands at a path: a link and what it names, a folder, a named pipe,
// or a file with its mode, owner and bytes.
inline std::string what_is(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return "nothing";
    if (S_ISLNK(st.st_mode)) return "a link to " + fs::read_symlink(p).string();
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a named pipe";
    char mode[8];
    std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(st.st_mode & 0777));
    return std::string("a file of mode ") + mode + " of uid " + std::to_string(st.st_uid) + ": " + bytes(p);
}

// A save's record of a temporary file, as a save writes it: its owner,
// device and inode, the lock file it was written under (none: no lock), the
// process that wrote it, and the file's name by its length. The process is
// this one's number with another start time: one of this machine that is
// gone.
inline std::string record_text(uid_t owner, const struct stat& st, const std::string& name,
                               const struct stat* lock = nullptr) {
    std::string boot = "-";
    if (std::ifstream in("/proc/sys/kernel/random/boot_id"); in) std::getline(in, boot);
    struct stat ns {};
    ::stat("/proc/self/ns/pid", &ns);
    return "Shapes save record 2\n" + std::to_string(owner) + " " + std::to_string(st.st_dev) + " " +
           std::to_string(st.st_ino) + " " + std::to_string(lock ? lock->st_dev : 0) + " " +
           std::to_string(lock ? lock->st_ino : 0) + " " + std::to_string(ns.st_ino) + " " +
           std::to_string(::getpid()) + " 1 " + boot + " " + std::to_string(name.size()) + "\n" + name + "\n";
}

// The record of the file `made`, by a save that is gone.
inline std::string record_of(const fs::path& made, uid_t owner) {
    struct stat st {};
    ::lstat(made.c_str(), &st);
    return record_text(owner, st, made.filename().string());
}

// The record file of the saves of `user` of the file `name` under the lock
// of place `place` (0: ".NAME.lock").
inline std::string record_name(const std::string& name, uid_t user, int place = 0) {
    return "." + name + ".lock" + (place == 0 ? "" : std::to_string(place)) + ".record." + std::to_string(user);
}

// What a save of `user` killed after it made its temporary file `temporary`
// beside `name` under the lock of place `place` leaves: that file and its
// record, both of mode 600.
inline void plant_killed_save(const fs::path& dir, const std::string& name, const std::string& temporary, uid_t user,
                              int place = 0) {
    put(dir / temporary, "half");
    put(dir / record_name(name, user, place), record_of(dir / temporary, user));
    for (const fs::path& file : {dir / temporary, dir / record_name(name, user, place)}) {
        ::chmod(file.c_str(), 0600);
        if (user != ::geteuid()) rt_test::give_to_unprivileged(file, user);
    }
}

inline std::string mode_of(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return mode;
}

// A name of `length` bytes ending in ".txt".
inline std::string name_of_length(std::size_t length, char fill = 'n') {
    return std::string(length - 4, fill) + ".txt";
}

// Restores the wait's bound on every path out of a test.
class Patience {
public:
    explicit Patience(std::chrono::milliseconds bound) : saved_(rt::write_lock_patience()) {
        rt::write_lock_patience() = bound;
    }
    ~Patience() { rt::write_lock_patience() = saved_; }
    Patience(const Patience&) = delete;
    Patience& operator=(const Patience&) = delete;

private:
    std::chrono::milliseconds saved_;
};

// The seams of the replacement set while a test lives: what happens between
// a lock file's open and its lock, a file system that cannot make a file
// without a name or refuses to link one, one whose locks fail, and one that
// refuses or ignores chmod.
class WithSeams {
public:
    WithSeams() = default;
    ~WithSeams() {
        rt::lock_seams() = {};
        rt::helper_file_seams() = {};
        rt::kept_attribute_seams() = {};
        between() = nullptr;
    }
    WithSeams(const WithSeams&) = delete;
    WithSeams& operator=(const WithSeams&) = delete;

    void when_lock_opened(std::function<void(const fs::path&)> act) {
        between() = std::move(act);
        rt::lock_seams().lock_opened = [](const fs::path& lock) { between()(lock); };
    }
    void named_files_only(bool only) { rt::helper_file_seams().named_files_only = only; }
    // Giving an unnamed file a name fails with `error`.
    void links_refused_with(int error) {
        link_failure() = error;
        rt::helper_file_seams().link_at = [](int, const char*, int, const char*, int) {
            errno = link_failure();
            return -1;
        };
    }
    // chmod fails with `error`, or (0) does nothing and says it did.
    void modes_unchangeable(int error) {
        mode_failure() = error;
        rt::kept_attribute_seams().change_mode = [](int, mode_t) {
            errno = mode_failure();
            return mode_failure() == 0 ? 0 : -1;
        };
    }
    // flock fails with `error`; only on descriptors opened read-only when
    // `read_only_alone` (NFS locks only files opened for writing).
    void locks_work() { rt::lock_seams().lock_file = nullptr; }
    void modes_change() { rt::kept_attribute_seams().change_mode = nullptr; }
    void locks_fail_with(int error, bool read_only_alone = false) {
        lock_failure() = {error, read_only_alone};
        rt::lock_seams().lock_file = [](int fd, int operation) {
            if (lock_failure().second && (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY) return ::flock(fd, operation);
            errno = lock_failure().first;
            return -1;
        };
    }

private:
    static int& link_failure() {
        static int failure = 0;
        return failure;
    }
    static int& mode_failure() {
        static int failure = 0;
        return failure;
    }
    static std::pair<int, bool>& lock_failure() {
        static std::pair<int, bool> failure;
        return failure;
    }
    static std::function<void(const fs::path&)>& between() {
        static std::function<void(const fs::path&)> act;
        return act;
    }
};

// Runs `write(i)` for i = 0 .. count-1 in processes of their own at once,
// process i as `users[i]` where given (when the test runs as root): whether
// every one returned true.
inline bool all_at_once(int count, const std::function<bool(int)>& write, const std::vector<uid_t>& users = {}) {
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = ::fork();
        if (pid < 0) break;
        if (pid == 0) {
            const auto at = static_cast<std::size_t>(i);
            const bool became = at >= users.size() || rt_test::become(users[at]);
            ::_exit(became && write(i) ? 0 : 1);
        }
        children.push_back(pid);
    }
    bool all = static_cast<int>(children.size()) == count;
    for (const pid_t pid : children) {
        int status = 0;
        all = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && all;
    }
    return all;
}

// A front end that records the long work it is told of and answers the
// progress reports as the test says.
class WaitingFrontEnd : public rt::ScriptedFrontEnd {
public:
    std::function<bool(int)> answer;  // given the number of the report
    std::vector<std::string> started;
    int reports = 0;
    int ended = 0;

    void work_started(const std::string& what, std::int64_t total) override {
        started.push_back(what + " (" + std::to_string(total) + ")");
    }
    bool work_progress(std::int64_t) override { return answer ? answer(++reports) : false; }
    void work_ended() override { ++ended; }
};

// The front end of a test, installed while it lives.
class WithFrontEnd {
public:
    WithFrontEnd() {
        auto fe = std::make_unique<WaitingFrontEnd>();
        fe_ = fe.get();
        previous_ = rt::set_frontend(std::move(fe));
    }
    ~WithFrontEnd() { rt::set_frontend(std::move(previous_)); }
    WithFrontEnd(const WithFrontEnd&) = delete;
    WithFrontEnd& operator=(const WithFrontEnd&) = delete;
    WaitingFrontEnd& operator*() const { return *fe_; }
    WaitingFrontEnd* operator->() const { return fe_; }

private:
    WaitingFrontEnd* fe_;
    std::unique_ptr<rt::FrontEnd> previous_;
};

// Another program in the middle of a write of `path` in `mode`: a child
// process (of `user`, when the test runs as root and one is given) that holds
// the file open (its lock, record and temporary file beside the target)
// until it is killed.
class WriterInTheMiddle {
public:
    WriterInTheMiddle(const fs::path& path, const char* mode, std::optional<uid_t> user = std::nullopt) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            if (user && !rt_test::become(*user)) ::_exit(1);
            try {
                rt::FileWriter f = rt::FileWriter::open(path, mode);
                f.write(std::string(std::size_t{64} << 10, '7'));
                (void)!::write(ready[1], "w", 1);
                for (;;) ::pause();
            } catch (...) {
                ::_exit(1);
            }
        }
        ::close(ready[1]);
        char c = 0;
        started_ = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~WriterInTheMiddle() { kill(); }
    WriterInTheMiddle(const WriterInTheMiddle&) = delete;
    WriterInTheMiddle& operator=(const WriterInTheMiddle&) = delete;

    bool started() const { return started_; }
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool started_ = false;
};

class Replacement : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("rt_replace_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        rt_test::give_to_unprivileged(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_ / "locked", fs::perms::owner_all, ec);
        fs::remove_all(dir_);
    }
    // The folder emptied for the next case.
    void empty_folder() {
        for (const auto& e : fs::directory_iterator(dir_)) {
            std::error_code ec;
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add | fs::perm_options::nofollow, ec);
            fs::remove_all(e.path());
        }
    }
    fs::path dir_;
};

// The lines of an appended file of blocks "WRITER BLOCK aaa...", by writer,
// each line checked whole; false (and a failure) where a line is torn.
inline bool blocks_by_writer(const std::string& text, int writers, std::vector<std::vector<int>>& blocks,
                             const std::function<std::string(int, int)>& block) {
    blocks.assign(static_cast<std::size_t>(writers), {});
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        int writer = -1, number = -1;
        if (std::sscanf(line.c_str(), "%d %d", &writer, &number) != 2 || writer < 0 || writer >= writers ||
            line + "\n" != block(writer, number)) {
            ADD_FAILURE() << "torn: " << line;
            return false;
        }
        blocks[static_cast<std::size_t>(writer)].push_back(number);
    }
    return true;
}

// A command of the test's (setfacl, bindfs, ...) through the shell: whether
// it ran and succeeded.
inline bool run(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// The access ACL of a file as getfacl shows it, numbers for names; "" when
// it cannot be read.
inline std::string acl_of(const fs::path& p) {
    std::string text;
    if (std::FILE* out = ::popen(("getfacl -cn " + quoted(p) + " 2>/dev/null").c_str(), "r")) {
        char chunk[256];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, out)) > 0;) text.append(chunk, n);
        ::pclose(out);
    }
    return text;
}

// Whether setfacl works in `folder`: the tools are there and the disk keeps ACLs.
inline bool acls_work(const fs::path& folder) {
    const fs::path probe = folder / "acl-probe";
    put(probe, "");
    const bool works = run("setfacl -m u:" + std::to_string(kOtherUser) + ":r " + quoted(probe));
    fs::remove(probe);
    return works;
}

// A FUSE disk (bindfs) mounted for a test, and unmounted on every path out.
class FuseMount {
public:
    // Why no FUSE disk can be mounted here for other users; "" when one can.
    static std::string missing() {
        if (!rt_test::running_as_root()) return "mounting a FUSE disk for other users needs root";
        if (::access("/dev/fuse", R_OK | W_OK) != 0) return "this machine has no /dev/fuse";
        if (!run("{ command -v bindfs && command -v fusermount; }"))
            return "bindfs and fusermount (packages bindfs, fuse3) are missing";
        return "";
    }
    FuseMount(const std::string& options, const fs::path& source, const fs::path& point) : point_(point) {
        fs::create_directories(point);
        struct stat inside {};
        struct stat outside {};
        mounted_ = run("bindfs " + options + " " + quoted(source) + " " + quoted(point)) &&
                   ::stat(point.c_str(), &inside) == 0 && ::stat(point.parent_path().c_str(), &outside) == 0 &&
                   inside.st_dev != outside.st_dev;
    }
    ~FuseMount() { unmount(); }
    FuseMount(const FuseMount&) = delete;
    FuseMount& operator=(const FuseMount&) = delete;

    bool mounted() const { return mounted_; }
    void unmount() {
        if (mounted_ && !run("fusermount -u " + quoted(point_))) run("fusermount -u -z " + quoted(point_));
        mounted_ = false;
    }

private:
    fs::path point_;
    bool mounted_ = false;
};

}  // namespace replacement_test
