#pragma once
// Small helpers shared by the tests: matrices and files to compare against,
// a temporary folder, and a disk that fills up.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/matrix.hpp"
#include "runtime/tests/matrix_literals.hpp"

namespace rt_test {

inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// A disk that fills up after `bytes` bytes of any one file, while in scope:
// the process's file size limit, with its signal ignored so that writes fail
// as they do on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &saved_signal_);
        ::getrlimit(RLIMIT_FSIZE, &saved_limit_);
        rlimit limit = saved_limit_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_limit_);
        ::sigaction(SIGXFSZ, &saved_signal_, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct sigaction saved_signal_ {};
    rlimit saved_limit_{};
};

// Same size, every entry within tol (NaN matches NaN).
inline ::testing::AssertionResult near(const rt::Matrix& a, const rt::Matrix& b, double tol = 1e-12) {
    if (a.rows() != b.rows() || a.cols() != b.cols())
        return ::testing::AssertionFailure()
               << "sizes " << a.rows() << "x" << a.cols() << " and " << b.rows() << "x" << b.cols();
    for (rt::Index i = 0; i < a.size(); ++i) {
        const double x = a(i), y = b(i);
        if (x == y || (std::isnan(x) && std::isnan(y))) continue;
        if (!(std::abs(x - y) <= tol))
            return ::testing::AssertionFailure() << "entry " << i << ": " << x << " vs " << y << "\n"
                                                 << a << "\n---\n"
                                                 << b;
    }
    return ::testing::AssertionSuccess();
}

// A folder of its own under the system's temporary folder, removed at the end.
// In memory (/dev/shm, where the system has it) for a test that saves files
// hundreds of times: every save syncs its file to the disk.
class TempFolder {
public:
    enum class Where { temporary, memory };
    explicit TempFolder(Where where = Where::temporary) {
        std::error_code ec;
        const bool memory =
            where == Where::memory && std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0;
        path_ = (memory ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path()) /
                ("shapes_tests_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path write(const std::string& name, const std::string& bytes) const {
        const auto p = path_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

private:
    static int& counter() {
        static int c = 0;
        return c;
    }
    std::filesystem::path path_;
};

// The user without privileges a test acts as where permissions matter: a
// process that runs as root may read and write every file, so a test of
// what a user may not do runs as this user instead.
inline constexpr uid_t kUnprivileged = 65534;
// A second such user, for what two users do to one file (its group has its
// number too).
inline constexpr uid_t kOtherUnprivileged = 65533;

inline bool running_as_root() { return ::geteuid() == 0; }

// Gives `path` (a link itself, not what it names) to the unprivileged user
// (or `user`), when this process may; else it stays this process's user's
// own.
inline void give_to_unprivileged(const std::filesystem::path& path, uid_t user = kUnprivileged) {
    if (running_as_root()) (void)!::lchown(path.c_str(), user, user);
}

// In a child process: becomes `user` when this process runs as root (else
// stays this process's user). False when that failed.
inline bool become(uid_t user) {
    return !running_as_root() || (::setgroups(0, nullptr) == 0 && ::setgid(user) == 0 && ::setuid(user) == 0);
}

// Runs `act` in a child process, as the unprivileged user (or `user`) when
// this process runs as root (else as this process's user), and gives the
// text it returned (or "exception: " and the error's text). The child shares
// nothing with this process afterwards: what it did shows only in the files.
// It has this thread alone, so `act` must not hand work to worker threads.
inline std::string as_unprivileged_user(const std::function<std::string()>& act, uid_t user = kUnprivileged) {
    int channel[2];
    if (::pipe(channel) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid < 0) return "no child";
    if (pid == 0) {
        ::close(channel[0]);
        std::string said;
        if (!become(user))
            said = "could not become the unprivileged user";
        else
            try {
                said = act();
            } catch (const std::exception& e) {
                said = std::string("exception: ") + e.what();
            }
        for (std::size_t at = 0; at < said.size();) {
            const ssize_t n = ::write(channel[1], said.data() + at, said.size() - at);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string said;
    char chunk[4096];
    for (ssize_t n; (n = ::read(channel[0], chunk, sizeof chunk)) > 0;) said.append(chunk, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) return "the child did not end";
    return said;
}

// The names in a folder other than those given: temporary files left behind.
inline std::vector<std::string> other_files(const std::filesystem::path& dir, const std::vector<std::string>& known) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        bool listed = false;
        for (const std::string& k : known) listed = listed || k == name;
        if (!listed) found.push_back(name);
    }
    return found;
}

}  // namespace rt_test
