// What can stand beside a file that is saved, and what a save leaves: no
// leftover blocks a save for good or is taken for the target, a save removes
// what an earlier save of the file left, and no file a save did not make is
// ever removed. Cases where permissions matter run as a user without
// privileges (rt_test::as_unprivileged_user).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/error.hpp"
#include "runtime/files.hpp"
#include "runtime/frontend.hpp"
#include "runtime/long_work.hpp"
#include "runtime/scripted_frontend.hpp"
#include "runtime/tests/allocation_failure.hpp"
#include "runtime/tests/test_support.hpp"

namespace fs = std::filesystem;

namespace {

// The first line of a lock file a holder has written to.
const std::string kMarker = "Shapes save lock\n";

std::string bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& p, const std::string& b) { std::ofstream(p, std::ios::binary) << b; }

// A file the test makes as the user who saves.
void put_users(const fs::path& p, const std::string& b) {
    put(p, b);
    rt_test::give_to_unprivileged(p);
}

// What a save says: "" when the file was written, else the reason.
std::string save(const fs::path& path, const std::string& mode, std::string_view text) {
    try {
        rt::write_whole(path, mode, text);
        return "";
    } catch (const rt::WriteError& e) {
        return e.reason();
    }
}

// What stands at a path: a link and what it names, a folder, or a file with
// its mode, owner and bytes.
std::string what_is(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return "nothing";
    if (S_ISLNK(st.st_mode)) return "a link to " + fs::read_symlink(p).string();
    if (S_ISDIR(st.st_mode)) return "a folder";
    char mode[8];
    std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(st.st_mode & 0777));
    return std::string("a file of mode ") + mode + " of uid " + std::to_string(st.st_uid) + ": " + bytes(p);
}

std::string mode_of(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return mode;
}

// A name of `length` bytes ending in ".txt".
std::string name_of_length(std::size_t length, char fill = 'n') { return std::string(length - 4, fill) + ".txt"; }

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
// process that holds the file open (its lock and temporary file beside the
// target) until it is killed.
class WriterInTheMiddle {
public:
    WriterInTheMiddle(const fs::path& path, const char* mode) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            try {
                rt::File f = rt::File::open_to_write(path, mode);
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

// Each kind of thing that can stand beside a target: after an append and a
// save, the target holds what they wrote; a leftover of a save is gone,
// anything else stands as it stood, and nothing new is left beside it.
TEST_F(Replacement, WhatStandsBesideATargetNeverBlocksASave) {
    const fs::path p = dir_ / "results.txt";
    const std::string lock = ".results.txt.lock";
    struct Case {
        const char* what;
        std::function<void()> plant;
        std::vector<std::string> stays;  // as planted
        bool another_user = false;       // its files are root's: only when running as root
    };
    const std::vector<Case> cases = {
        {"the lock and temporary file of a save that was killed",
         [&] {
             put_users(dir_ / lock, kMarker + ".results.txt.Ab3dE9\n");
             put_users(dir_ / ".results.txt.Ab3dE9", std::string(5000, '7'));
         },
         {}},
        {"an empty lock file, as an earlier version left it", [&] { put_users(dir_ / lock, ""); }, {}},
        // A lock file names only what its holder made: any other name in it is no leftover.
        {"a lock file that names a file no save made",
         [&] {
             put_users(dir_ / lock, kMarker + "notes.txt\n");
             put_users(dir_ / "notes.txt", "my notes\n");
         },
         {"notes.txt"}},
        {"the user's own file named like the lock", [&] { put_users(dir_ / lock, "my own notes\n"); }, {lock}},
        {"the user's own file named like a temporary file",
         [&] { put_users(dir_ / ".results.txt.abc123", "mine\n"); },
         {".results.txt.abc123"}},
        {"the user's empty file linked under the lock's name too",
         [&] {
             put_users(dir_ / "empty.txt", "");
             fs::create_hard_link(dir_ / "empty.txt", dir_ / lock);
         },
         {lock, "empty.txt"}},
        {"a folder named like the lock",
         [&] {
             fs::create_directory(dir_ / lock);
             put_users(dir_ / lock / "inside.txt", "kept\n");
         },
         {lock}},
        {"a link named like the lock",
         [&] {
             put_users(dir_ / "notes.txt", "my notes\n");
             fs::create_symlink("notes.txt", dir_ / lock);
         },
         {lock, "notes.txt"}},
        {"a dangling link named like the lock", [&] { fs::create_symlink("nowhere", dir_ / lock); }, {lock}},
        {"the user's own lock file of mode 000",
         [&] {
             put_users(dir_ / lock, "");
             ::chmod((dir_ / lock).c_str(), 0);
         },
         {lock}},
        {"every name of the row taken but the last",
         [&] {
             put_users(dir_ / lock, "my own notes\n");
             for (int place = 1; place < 7; ++place) fs::create_directory(dir_ / (lock + std::to_string(place)));
         },
         {lock, lock + "1", lock + "2", lock + "3", lock + "4", lock + "5", lock + "6"}},
        // What a killed save of a user with umask 077 leaves.
        {"another user's lock file of mode 600",
         [&] {
             put(dir_ / lock, "");
             ::chmod((dir_ / lock).c_str(), 0600);
         },
         {lock},
         true},
        {"another user's lock file of mode 000",
         [&] {
             put(dir_ / lock, kMarker);
             ::chmod((dir_ / lock).c_str(), 0);
         },
         {lock},
         true},
        // Read-only to the user, it still takes the lock, and goes with it.
        {"another user's lock file of mode 644", [&] { put(dir_ / lock, ""); }, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.another_user && !rt_test::running_as_root()) continue;  // no other user to own it
        empty_folder();
        put_users(p, "old\n");
        c.plant();
        std::vector<std::string> before;
        for (const std::string& name : c.stays) before.push_back(what_is(dir_ / name));

        const std::string said = rt_test::as_unprivileged_user([&] {
            std::string all = save(p, "at", "new\n");
            all += "|" + save(p, "at", "more\n");
            return all + "|" + save(p, "wt", "saved\n");
        });
        EXPECT_EQ(said, "||");
        EXPECT_EQ(bytes(p), "saved\r\n");

        std::vector<std::string> after;
        for (const std::string& name : c.stays) after.push_back(what_is(dir_ / name));
        EXPECT_EQ(after, before);
        std::vector<std::string> known = c.stays;
        known.push_back("results.txt");
        EXPECT_EQ(rt_test::other_files(dir_, known), std::vector<std::string>{});
    }
}

// A save or append killed in the middle leaves its lock file and temporary
// file; the next save of that file (a long name too) works and removes both.
TEST_F(Replacement, TheNextSaveRemovesWhatAKilledSaveLeft) {
    for (const std::string& name : {std::string("results.txt"), name_of_length(255)}) {
        for (const char* mode : {"at", "w"}) {
            SCOPED_TRACE(std::string(mode) + " of a name of " + std::to_string(name.size()) + " bytes");
            empty_folder();
            const fs::path p = dir_ / name;
            put(p, "old\n");
            {
                WriterInTheMiddle killed(p, mode);
                ASSERT_TRUE(killed.started());
                killed.kill();
            }
            EXPECT_EQ(bytes(p), "old\n");
            EXPECT_EQ(rt_test::other_files(dir_, {name}).size(), 2u) << "a lock file and a temporary file";
            EXPECT_EQ(save(p, "at", "new\n"), "");
            EXPECT_EQ(bytes(p), "old\nnew\r\n");
            EXPECT_EQ(rt_test::other_files(dir_, {name}), std::vector<std::string>{});
        }
    }
    // Another user's save, killed under umask 077: its lock file may still be
    // opened by everyone, so the user's next save takes it and removes both.
    if (!rt_test::running_as_root()) return;
    empty_folder();
    const fs::path p = dir_ / "results.txt";
    put_users(p, "old\n");
    ::chmod(p.c_str(), 0666);
    const mode_t mask = ::umask(077);
    {
        WriterInTheMiddle killed(p, "at");
        ASSERT_TRUE(killed.started());
    }
    ::umask(mask);
    ASSERT_EQ(rt_test::other_files(dir_, {"results.txt"}).size(), 2u);
    EXPECT_EQ(rt_test::as_unprivileged_user([&] { return save(p, "at", "new\n"); }), "");
    EXPECT_EQ(bytes(p), "old\nnew\r\n");
    EXPECT_EQ(rt_test::other_files(dir_, {"results.txt"}), std::vector<std::string>{});
}

// Another program writing the same file is waited for as long work, which
// says so; the wait ends when that write ends (or its program dies), when
// the user stops it (nothing written), or, in a run without a window, at its
// bound.
TEST_F(Replacement, AnotherProgramsWriteIsWaitedForAndTheWaitCanBeStopped) {
    const fs::path p = dir_ / "results.txt";
    const std::string waiting = "Another program is writing " + p.string() + "; the save waits until it is done (0)";
    WithFrontEnd fe;

    // The user stops the wait.
    put(p, "old\n");
    std::optional<rt::File> first = rt::File::open_to_write(p, "at");
    first->write("first\n");
    fe->answer = [](int) { return true; };
    try {
        rt::write_whole(p, "at", "second\n");
        ADD_FAILURE() << "not stopped";
    } catch (const rt::WorkStopped& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Stopped waiting for another program to finish writing " + p.string() + "; nothing was written.");
    }
    EXPECT_EQ(fe->started, std::vector<std::string>{waiting});
    EXPECT_EQ(fe->ended, 1);
    first->close();
    EXPECT_EQ(bytes(p), "old\nfirst\r\n");
    EXPECT_EQ(rt_test::other_files(dir_, {"results.txt"}), std::vector<std::string>{});

    // The other write ends while this one waits: this one goes on after it.
    first = rt::File::open_to_write(p, "at");
    first->write("third\n");
    fe->reports = 0;
    fe->answer = [&](int report) {
        if (report == 3) first->close();
        return false;
    };
    EXPECT_EQ(save(p, "at", "fourth\n"), "");
    EXPECT_EQ(bytes(p), "old\nfirst\r\nthird\r\nfourth\r\n");
    EXPECT_EQ(fe->ended, 2);

    // The other program dies while this one waits: its leftovers go.
    {
        WriterInTheMiddle dies(p, "at");
        ASSERT_TRUE(dies.started());
        fe->reports = 0;
        fe->answer = [&](int report) {
            if (report == 3) dies.kill();
            return false;
        };
        EXPECT_EQ(save(p, "w", "after\n"), "");
    }
    EXPECT_EQ(bytes(p), "after\n");
    EXPECT_EQ(rt_test::other_files(dir_, {"results.txt"}), std::vector<std::string>{});

    // A run without a window gives up at its bound.
    {
        const Patience short_wait(std::chrono::milliseconds{50});
        fe->answer = nullptr;
        first = rt::File::open_to_write(p, "at");
        EXPECT_EQ(save(p, "at", "never\n"), "another program is writing it");
        first->write("last\n");
        first->close();
    }
    EXPECT_EQ(bytes(p), "after\nlast\r\n");
    EXPECT_EQ(rt_test::other_files(dir_, {"results.txt"}), std::vector<std::string>{});
}

// Any name the file system takes can be saved and appended to: the names
// beside a long one are shortened alike by every program (a hash of the
// whole name), never cutting a character of several bytes in two. A name
// longer than the file system takes is refused with that reason.
TEST_F(Replacement, NamesUpToTheFileSystemsLimitAreSavedAndAppendedTo) {
    std::vector<std::string> names;
    for (std::size_t length = 246; length <= 255; ++length) names.push_back(name_of_length(length));
    std::string accented;
    while (accented.size() < 250) accented += "\xc3\xa9";  // é
    names.push_back(accented.substr(0, 249) + "x.txt");    // 254 bytes, the cut inside a character
    // Two long names alike but for their ends: each has its own helper names.
    names.push_back(name_of_length(255, 'm'));
    names.push_back(std::string(250, 'm') + "2.txt");
    for (const std::string& name : names) {
        SCOPED_TRACE(std::to_string(name.size()) + " bytes");
        const fs::path p = dir_ / name;
        EXPECT_EQ(save(p, "w", "a\n"), "");
        EXPECT_EQ(save(p, "at", "b\n"), "");
        EXPECT_EQ(save(p, "at", "c\n"), "");
        EXPECT_EQ(bytes(p), "a\nb\r\nc\r\n");
    }
    std::vector<std::string> known = names;
    EXPECT_EQ(rt_test::other_files(dir_, known), std::vector<std::string>{});

    EXPECT_EQ(save(dir_ / name_of_length(256), "w", "a\n"), "its name is longer than the file system allows");
    EXPECT_EQ(rt_test::other_files(dir_, known), std::vector<std::string>{});
}

// A file the user may not write is refused with the reason and never
// replaced; so is a save into a folder the user may not write, or one that
// does not exist, or onto a folder. A file the user may write keeps its
// permissions.
TEST_F(Replacement, AFileTheUserMayNotWriteIsRefusedAndKept) {
    const fs::path p = dir_ / "results.txt";
    struct Case {
        const char* what;
        fs::path target;
        std::function<void()> make;
        const char* reason;  // "": written
        bool another_user = false;
    };
    const std::vector<Case> cases = {
        {"a file of mode 444", p,
         [&] {
             put_users(p, "old\n");
             ::chmod(p.c_str(), 0444);
         },
         "it is read-only"},
        {"another user's file", p, [&] { put(p, "old\n"); }, "it is read-only", true},
        {"a file in a folder the user may not write", dir_ / "locked" / "results.txt",
         [&] {
             fs::create_directory(dir_ / "locked");
             put_users(dir_ / "locked" / "results.txt", "old\n");
             rt_test::give_to_unprivileged(dir_ / "locked");
             ::chmod((dir_ / "locked").c_str(), 0555);
         },
         "its folder is read-only"},
        {"a folder that does not exist", dir_ / "absent" / "results.txt", [] {}, "its folder does not exist"},
        {"a folder of that name", p, [&] { fs::create_directory(p); }, "it is a folder"},
        {"a file the user may write, of mode 604", p,
         [&] {
             put_users(p, "old\n");
             ::chmod(p.c_str(), 0604);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.another_user && !rt_test::running_as_root()) continue;
        empty_folder();
        c.make();
        const std::string before = what_is(c.target), mode = mode_of(c.target);
        const std::string said = rt_test::as_unprivileged_user([&] {
            const std::string first = save(c.target, "w", "new\n");
            return first + "|" + save(c.target, "at", "more\n");
        });
        EXPECT_EQ(said, std::string(c.reason) + "|" + c.reason);
        if (*c.reason != '\0') {
            EXPECT_EQ(what_is(c.target), before);
        } else {
            EXPECT_EQ(bytes(c.target), "new\nmore\r\n");
            EXPECT_EQ(mode_of(c.target), mode);
        }
        EXPECT_EQ(rt_test::other_files(dir_, {"results.txt", "locked"}), std::vector<std::string>{});
        if (fs::exists(dir_ / "locked")) {
            EXPECT_EQ(rt_test::other_files(dir_ / "locked", {"results.txt"}), std::vector<std::string>{});
        }
    }
}

// A link is followed: the file it names is written (made, when the link
// leads to no file yet) and the link stays; a link that cannot be followed is
// refused with the reason, naming where it leads.
TEST_F(Replacement, LinksAreFollowedToTheFileTheyName) {
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;   // "": written
        const char* written;  // the file that holds the bytes
    };
    const fs::path link = dir_ / "link.txt";
    const std::vector<Case> cases = {
        {"a link to a file",
         [&] {
             put(dir_ / "real.txt", "old\n");
             fs::create_symlink("real.txt", link);
         },
         "", "real.txt"},
        {"a link that leads to no file yet", [&] { fs::create_symlink("made.txt", link); }, "", "made.txt"},
        {"links one after another",
         [&] {
             fs::create_symlink("second.txt", link);
             fs::create_symlink(dir_ / "made.txt", dir_ / "second.txt");
         },
         "", "made.txt"},
        {"links that lead round in a circle",
         [&] {
             fs::create_symlink("second.txt", link);
             fs::create_symlink("link.txt", dir_ / "second.txt");
         },
         "its links lead round in a circle", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        empty_folder();
        c.make();
        EXPECT_EQ(save(link, "wt", "new\n"), c.reason);
        EXPECT_TRUE(fs::is_symlink(link));
        if (*c.written != '\0') {
            EXPECT_EQ(bytes(dir_ / c.written), "new\r\n");
        }
    }
    empty_folder();
    fs::create_symlink(dir_ / "absent" / "made.txt", link);
    EXPECT_EQ(save(link, "wt", "new\n"),
              "it is a link to " + (dir_ / "absent" / "made.txt").string() + ": its folder does not exist");
    EXPECT_EQ(rt_test::other_files(dir_, {"link.txt"}), std::vector<std::string>{});
}

// Two programs appending to one file and saving it at once, many rounds:
// every operation is whole and none is lost. The file ends as the last save
// left it followed by every append made after it: the blocks of the program
// that saved last from just after its save, the other's a run of its own
// appends to its last, nothing torn, nothing twice. A long name too, whose
// lock both programs find under the same shortened name.
TEST_F(Replacement, TwoProgramsAppendingAndSavingAtOnceLoseNothing) {
    constexpr int kWriters = 2;
    constexpr int kRounds = 30;
    const auto is_save = [](int round) { return round % 6 == 3; };
    for (const std::string& name : {std::string("results.txt"), name_of_length(255)}) {
        SCOPED_TRACE(std::to_string(name.size()) + " bytes");
        empty_folder();
        const fs::path p = dir_ / name;
        std::vector<pid_t> writers;
        for (int writer = 0; writer < kWriters; ++writer) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                bool all = true;
                for (int round = 0; round < kRounds; ++round) {
                    const std::string line = std::to_string(writer) + " " + std::to_string(round) + " " +
                                             std::string(static_cast<std::size_t>(20 + round * 7), 'a') + "\n";
                    all = save(p, is_save(round) ? "w" : "a", (is_save(round) ? "save " : "") + line).empty() && all;
                }
                ::_exit(all ? 0 : 1);
            }
            writers.push_back(pid);
        }
        for (const pid_t pid : writers) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer was refused";
        }
        std::istringstream lines(bytes(p));
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        int saver = -1, saved_round = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "save %d %d", &saver, &saved_round), 2) << line;
        std::vector<std::vector<int>> appended(kWriters);
        while (std::getline(lines, line)) {
            int writer = -1, round = -1;
            ASSERT_EQ(std::sscanf(line.c_str(), "%d %d", &writer, &round), 2) << line;
            ASSERT_TRUE(writer >= 0 && writer < kWriters && !is_save(round)) << line;
            EXPECT_EQ(line, std::to_string(writer) + " " + std::to_string(round) + " " +
                                std::string(static_cast<std::size_t>(20 + round * 7), 'a'))
                << "torn";
            appended[static_cast<std::size_t>(writer)].push_back(round);
        }
        for (int writer = 0; writer < kWriters; ++writer) {
            // The other program may have ended before the last save.
            const std::vector<int>& in_file = appended[static_cast<std::size_t>(writer)];
            int first = kRounds;
            if (writer == saver) {
                first = saved_round + 1;
            } else if (!in_file.empty()) {
                first = in_file.front();
            }
            std::vector<int> wanted;
            for (int round = first; round < kRounds; ++round)
                if (!is_save(round)) wanted.push_back(round);
            EXPECT_EQ(in_file, wanted) << "writer " << writer;
        }
        EXPECT_EQ(rt_test::other_files(dir_, {name}), std::vector<std::string>{});
    }
}

// Memory running out at any allocation of an append, beside what a killed
// save left, beside the user's own file named like the lock, and for a long
// name: the old file whole or the append complete, and nothing beside it
// but what stood there before; the next append then works and removes the
// killed save's leftovers.
TEST_F(Replacement, AnAppendThatRunsOutOfMemoryLeavesNothingBehind) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
    // A lock left held would keep the next append waiting: it is refused at once.
    const Patience no_wait(std::chrono::milliseconds{0});
    struct Case {
        const char* what;
        std::string name;
        std::vector<std::pair<std::string, std::string>> beside;  // name, bytes
        std::vector<std::string> stays;
    };
    const std::vector<Case> cases = {
        {"alone", "results.txt", {}, {}},
        {"beside a killed save's leftovers",
         "results.txt",
         {{".results.txt.lock", kMarker + ".results.txt.Zz9Yy8\n"}, {".results.txt.Zz9Yy8", "half"}},
         {}},
        {"beside the user's own file named like the lock",
         "results.txt",
         {{".results.txt.lock", "my own notes\n"}},
         {".results.txt.lock"}},
        {"with a name of 255 bytes", name_of_length(255), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path p = dir_ / c.name;
        std::vector<std::string> may_stand{c.name};
        for (const auto& [name, content] : c.beside) may_stand.push_back(name);
        const std::size_t failures = rt_test::fail_each_allocation(
            [&] {
                empty_folder();
                put(p, "old\n");
                for (const auto& [name, content] : c.beside) put(dir_ / name, content);
            },
            [&] {
                try {
                    save(p, "at", "new\n");
                } catch (const std::bad_alloc&) {
                }
            },
            [&](std::size_t n) {
                const std::string now = bytes(p);
                EXPECT_TRUE(now == "old\n" || now == "old\nnew\r\n") << "allocation " << n << ": " << now;
                EXPECT_EQ(rt_test::other_files(dir_, may_stand), std::vector<std::string>{}) << "allocation " << n;
                for (const std::string& name : c.stays) EXPECT_TRUE(fs::exists(dir_ / name)) << "allocation " << n;
            });
        EXPECT_GT(failures, 0u);
        empty_folder();
        put(p, "old\n");
        for (const auto& [name, content] : c.beside) put(dir_ / name, content);
        EXPECT_EQ(save(p, "at", "new\n"), "");
        EXPECT_EQ(bytes(p), "old\nnew\r\n");
        std::vector<std::string> known = c.stays;
        known.push_back(c.name);
        EXPECT_EQ(rt_test::other_files(dir_, known), std::vector<std::string>{});
    }
}

}  // namespace
