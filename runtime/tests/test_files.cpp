#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "runtime/calls.hpp"
#include "runtime/error.hpp"
#include "runtime/files.hpp"
#include "runtime/program_run.hpp"
#include "runtime/tests/allocation_failure.hpp"
#include "runtime/tests/test_support.hpp"

namespace fs = std::filesystem;

namespace {

// rt::write_whole, true when the file was written.
bool saved(const fs::path& path, const std::string& mode, std::string_view text) {
    try {
        rt::write_whole(path, mode, text);
        return true;
    } catch (const rt::Error&) {
        return false;
    }
}

class Files : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("rt_files_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string bytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void put(const fs::path& p, const std::string& b) {
        std::ofstream out(p, std::ios::binary);
        out << b;
    }
    fs::path dir_;
};

TEST_F(Files, TextModesEndLinesWithCrLfBinaryWritesAsGiven) {
    struct Case {
        const char* mode;
        const char* before;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"w", "old", "1 2\n3\n"},
        {"wt", "old", "1 2\r\n3\r\n"},
        {"at", "old\r\n", "old\r\n1 2\r\n3\r\n"},
    };
    for (const auto& c : cases) {
        const fs::path p = dir_ / "out.txt";
        put(p, c.before);
        rt::FileWriter f = rt::FileWriter::open(p, c.mode);
        f.printf("%d %d\n", {rt::Value(rt::Matrix{{1, 2}})});
        f.write("3\n");
        f.commit();
        EXPECT_EQ(bytes(p), c.after) << c.mode;
    }
}

TEST_F(Files, GetsKeepsEveryKindOfLineEnd) {
    const fs::path p = dir_ / "in.txt";
    put(p, "a\nb\r\nc\rd");
    auto f = rt::FileReader::open(p);
    ASSERT_TRUE(f);
    for (const char* want : {"a\n", "b\r\n", "c\r", "d"}) EXPECT_EQ(f->gets(), want);
    EXPECT_EQ(f->gets(), std::nullopt);
    EXPECT_TRUE(f->at_end());
}

TEST_F(Files, ScanfStyleReads) {
    const fs::path p = dir_ / "tps.txt";
    put(p, "LM=3\r\n 1.5 -2e1\nIMAGE=wing one.jpg\r\n -Inf nan");
    auto f = rt::FileReader::open(p);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->read_number(), std::nullopt);  // "LM" is no number; nothing consumed
    EXPECT_EQ(f->gets(), "LM=3\r\n");
    EXPECT_EQ(f->read_number(), 1.5);
    EXPECT_EQ(f->read_number(), -20.0);
    EXPECT_EQ(f->gets(), "\n");  // the end of the number line
    EXPECT_EQ(f->gets(), "IMAGE=wing one.jpg\r\n");
    EXPECT_EQ(f->read_number(), -HUGE_VAL);
    EXPECT_TRUE(std::isnan(*f->read_number()));
    EXPECT_EQ(f->read_number(), std::nullopt);
    EXPECT_TRUE(f->at_end());
}

TEST_F(Files, FailuresAreReportedNotHidden) {
    EXPECT_FALSE(rt::FileReader::open(dir_ / "missing.txt"));
    EXPECT_THROW(rt::FileWriter::open(dir_ / "no_folder" / "x.txt", "w"), rt::OpenRefused);
    EXPECT_THROW(rt::FileWriter::open(dir_, "w"), rt::OpenRefused);
    try {
        rt::FileReader::open(dir_);
        ADD_FAILURE() << "a folder opened for reading";
    } catch (const rt::Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot read \"" + dir_.string() + "\": it is a folder, not a file.");
    }
    for (const char* mode : {"q", "r"}) {
        try {
            rt::FileWriter::open(dir_ / "x.txt", mode);
            ADD_FAILURE() << mode;
        } catch (const rt::OpenRefused&) {
            ADD_FAILURE() << mode << " taken for a file that cannot be opened";
        } catch (const rt::Error& e) {
            EXPECT_EQ(std::string(e.what()), "Invalid file mode \"" + std::string(mode) + "\" for writing.");
        }
    }
    EXPECT_FALSE(fs::exists(dir_ / "x.txt"));
    put(dir_ / "in.txt", "a\n");
    auto f = rt::FileReader::open(dir_ / "in.txt");
    ASSERT_TRUE(f);
    f->close();
    try {
        f->gets();
        ADD_FAILURE() << "a closed file was read";
    } catch (const rt::Error& e) {
        EXPECT_EQ(std::string(e.what()), "Invalid file identifier.");
    }
}

TEST_F(Files, BytesThatCannotBeWrittenAreAnError) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no device that is always full";
    rt::FileWriter f = rt::FileWriter::open("/dev/full", "w");
    f.write("1 2 3\n");  // buffered: the loss shows when the bytes go out
    EXPECT_THROW(f.commit(), rt::WriteError);
    EXPECT_FALSE(f.is_open());
    rt::FileWriter big = rt::FileWriter::open("/dev/full", "wt");
    EXPECT_THROW(big.write(std::string(1 << 20, 'x')), rt::WriteError);
}

// Reads stream through a buffer: lines and CR LF pairs across its
// boundaries come out whole, and an endless line is refused, not gathered.
TEST_F(Files, LongInputIsStreamed) {
    const fs::path p = dir_ / "long.txt";
    std::string text;
    std::vector<std::string> lines;
    for (int i = 0; text.size() < (std::size_t{5} << 20); ++i) {
        std::string line = std::string(static_cast<std::size_t>(i * 7919 % 3001), 'a' + i % 26);
        line += i % 3 == 0 ? "\r\n" : (i % 3 == 1 ? "\n" : "\r");
        lines.push_back(line);
        text += line;
    }
    put(p, text);
    auto f = rt::FileReader::open(p);
    ASSERT_TRUE(f);
    for (const std::string& want : lines) ASSERT_EQ(f->gets(), want);
    EXPECT_EQ(f->gets(), std::nullopt);

    // A file of zeros past the longest line (sparse: it takes no disk).
    const fs::path zeros = dir_ / "zeros.bin";
    put(zeros, "");
    fs::resize_file(zeros, rt::FileReader::kMaxLineLength + 4096);
    auto zero = rt::FileReader::open(zeros);
    ASSERT_TRUE(zero);
    try {
        zero->gets();
        ADD_FAILURE() << "an endless line was returned";
    } catch (const rt::Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot read \"" + zeros.string() + "\": line 1 is longer than 67108864 characters.");
    }
}

// Reads open regular files only: what else a path names is refused at once
// with what it is, never waited on (a pipe that nobody writes would block an
// ordinary open for ever).
TEST_F(Files, ReadsRefuseWhatIsNoRegularFileWithoutWaiting) {
    const fs::path fifo = dir_ / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        fs::path path;
        std::string what;
        std::string kind;
    };
    std::vector<Case> cases = {
        {fifo, "it is not a regular file (a named pipe).", "a named pipe"},
        {"/dev/null", "it is not a regular file (a device).", "a device"},
        {"/dev/zero", "it is not a regular file (a device).", "a device"},
        {dir_, "it is a folder, not a file.", "a folder"},
    };
    // A socket cannot even be opened; it is still named for what it is.
    const fs::path socket_path = dir_ / "socket";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socket_path.string().size() < sizeof(address.sun_path)) {
        std::strncpy(address.sun_path, socket_path.c_str(), sizeof(address.sun_path) - 1);
        if (::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
            cases.push_back({socket_path, "it is not a regular file (a socket).", "a socket"});
    }
    ::alarm(20);  // a read that waits ends the test here
    for (const Case& c : cases) {
        if (!fs::exists(fs::symlink_status(c.path))) continue;
        try {
            rt::FileReader::open(c.path);
            ADD_FAILURE() << c.path << " was opened";
        } catch (const rt::NotRegularFile& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot read \"" + c.path.string() + "\": " + c.what);
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(e.path(), c.path);
        }
    }
    // A pipe that nobody reads cannot take a save either.
    EXPECT_THROW(rt::FileWriter::open(fifo, "w"), rt::OpenRefused);
    EXPECT_THROW(rt::FileWriter::open(fifo, "at"), rt::OpenRefused);
    ::alarm(0);
    ::close(sock);
}

// Writes go to a temporary file that replaces the target at the commit.
TEST_F(Files, TheTargetChangesOnlyAtTheCommit) {
    const fs::path p = dir_ / "scores.txt";
    put(p, "old\n");
    ::chmod(p.c_str(), 0640);
    rt::FileWriter scores = rt::FileWriter::open(p, "wt");
    scores.write("1 2\n");
    EXPECT_EQ(bytes(p), "old\n");  // not yet
    scores.commit();
    EXPECT_EQ(bytes(p), "1 2\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);  // the old file's permissions
    EXPECT_TRUE(rt_test::other_files(dir_, {"scores.txt"}).empty());

    // A new file gets the mode the process allows.
    const mode_t mask = ::umask(022);
    rt::FileWriter::open(dir_ / "new.txt", "w").commit();
    ::umask(mask);
    ASSERT_EQ(::stat((dir_ / "new.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    // A link is followed: the file it points at changes, the link stays.
    fs::create_symlink("scores.txt", dir_ / "link.txt");
    rt::FileWriter via_link = rt::FileWriter::open(dir_ / "link.txt", "w");
    via_link.write("via link");
    via_link.commit();
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
    EXPECT_EQ(bytes(p), "via link");
}

// A writer that is not committed, whatever way it goes (an exception on its
// way, a return before the commit, a discard, another writer moved into it),
// leaves the old file's bytes and nothing beside them, in every mode.
TEST_F(Files, AWriterNotCommittedLeavesTheOldFile) {
    const fs::path p = dir_ / "scores.txt";
    const std::string old = "old 1\r\nold 2\n";
    struct Route {
        const char* name;
        std::function<void(rt::FileWriter&)> after_writing;
    };
    const Route routes[] = {
        {"an exception", [](rt::FileWriter&) { throw std::runtime_error("interrupted"); }},
        {"a return", [](rt::FileWriter&) {}},
        {"a discard", [](rt::FileWriter& f) { f.discard(); }},
        {"another writer moved into it", [&](rt::FileWriter& f) { f = rt::FileWriter::open(dir_ / "other.txt", "w"); }},
    };
    for (const Route& r : routes) {
        for (const char* mode : {"w", "wt", "at"}) {
            SCOPED_TRACE(std::string(r.name) + ", " + mode);
            put(p, old);
            try {
                rt::FileWriter f = rt::FileWriter::open(p, mode);
                f.write("new 1\nnew 2\n");
                r.after_writing(f);
            } catch (const std::runtime_error&) {
            }
            EXPECT_EQ(bytes(p), old);
            EXPECT_EQ(rt_test::other_files(dir_, {"scores.txt"}), std::vector<std::string>{});
        }
    }
}

// One commit puts the file in place. A second commit, a write after it, and
// a commit or write after a discard are the runtime's error for a closed
// file and change nothing.
TEST_F(Files, AWriterCommitsOnce) {
    const fs::path p = dir_ / "scores.txt";
    put(p, "old\n");
    rt::FileWriter f = rt::FileWriter::open(p, "at");
    f.write("new\n");
    f.commit();
    EXPECT_EQ(bytes(p), "old\nnew\r\n");
    EXPECT_FALSE(f.is_open());
    f.discard();  // too late to drop it
    rt::FileWriter dropped = rt::FileWriter::open(p, "w");
    dropped.write("dropped\n");
    dropped.discard();
    const std::vector<std::pair<const char*, std::function<void()>>> too_late = {
        {"a second commit", [&] { f.commit(); }},
        {"a write after the commit", [&] { f.write("more\n"); }},
        {"a commit after a discard", [&] { dropped.commit(); }},
        {"a write after a discard", [&] { dropped.write("more\n"); }},
    };
    for (const auto& [name, act] : too_late) {
        std::string said = "no error";
        try {
            act();
        } catch (const rt::WriteError& e) {
            said = std::string("a write error: ") + e.what();
        } catch (const rt::Error& e) {
            said = e.what();
        }
        EXPECT_EQ(said, "Invalid file identifier.") << name;
        EXPECT_EQ(bytes(p), "old\nnew\r\n") << name;
    }
    EXPECT_EQ(rt_test::other_files(dir_, {"scores.txt"}), std::vector<std::string>{});
}

// Every way a write fails says why, in the system's terms put in words, and
// leaves the old file as it was with no temporary file beside it: a disk
// that fills up (here the process's file size limit), the copy of an append
// cut short, a rename that cannot be made, a full device, a pipe whose reader
// went away. A failure that the caller passed over is said again by the
// commit: it is never taken for a file saved.
TEST_F(Files, AFailedWriteSaysWhyAndLeavesTheOldFile) {
    const fs::path p = dir_ / "scores.txt";
    const fs::path fifo = dir_ / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string old(6000, '5');
    const auto hundred_lines = [](rt::FileWriter& f) {
        for (int i = 0; i < 100; ++i) f.write(std::string(100, '7') + "\n");
    };
    const auto past_limit = [&](const char* mode, rlim_t limit) {
        return [&, mode, limit] {
            rt_test::FileSizeLimit full(limit);
            rt::FileWriter f = rt::FileWriter::open(p, mode);
            hundred_lines(f);
            f.commit();
        };
    };
    struct Case {
        const char* name;
        fs::path path;
        std::function<void()> write;  // throws the WriteError
        const char* reason;
    };
    std::vector<Case> cases = {
        {"w past the size limit", p, past_limit("w", 8192), "the file is larger than this system allows"},
        {"wt past the size limit", p, past_limit("wt", 8192), "the file is larger than this system allows"},
        {"at past the size limit", p, past_limit("at", 8192), "the file is larger than this system allows"},
        {"at whose copy is cut", p, past_limit("at", 4096), "the file is larger than this system allows"},
        {"a failure passed over", p,
         [&] {
             rt_test::FileSizeLimit full(4096);
             rt::FileWriter f = rt::FileWriter::open(p, "w");
             try {
                 hundred_lines(f);
             } catch (const rt::WriteError&) {
             }
             f.commit();
         },
         "the file is larger than this system allows"},
        {"the target became a folder", p,
         [&] {
             rt::FileWriter f = rt::FileWriter::open(p, "w");
             f.write("new scores\n");
             fs::remove(p);
             fs::create_directories(p / "inside");
             f.commit();
         },
         "a folder now has its name"},
        {"a pipe whose reader went away", fifo,
         [&] {
             const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
             rt::FileWriter f = rt::FileWriter::open(fifo, "w");
             ::close(reader);
             struct sigaction ignore {
             }, saved{};
             ignore.sa_handler = SIG_IGN;
             ::sigaction(SIGPIPE, &ignore, &saved);
             try {
                 hundred_lines(f);
                 f.commit();
             } catch (...) {
                 ::sigaction(SIGPIPE, &saved, nullptr);
                 throw;
             }
             ::sigaction(SIGPIPE, &saved, nullptr);
         },
         "the program reading it has stopped"},
    };
    if (fs::exists("/dev/full"))
        cases.push_back({"a full device", "/dev/full",
                         [&] {
                             rt::FileWriter f = rt::FileWriter::open("/dev/full", "w");
                             f.write("1 2 3\n");  // buffered: the loss shows when the bytes go out
                             f.commit();
                         },
                         "the disk is full"});
    for (const Case& c : cases) {
        if (fs::is_directory(p)) fs::remove_all(p);
        put(p, old);
        std::string said = "no error";
        try {
            c.write();
        } catch (const rt::WriteError& e) {
            said = e.what();
            EXPECT_EQ(e.reason(), c.reason) << c.name;
        } catch (const std::exception& e) {
            said = std::string("another error: ") + e.what();
        }
        EXPECT_EQ(said, "Cannot write to the file \"" + c.path.string() + "\": " + c.reason + ".") << c.name;
        if (fs::is_directory(p)) {
            EXPECT_TRUE(fs::is_directory(p / "inside")) << c.name;  // the folder that took the name stays
        } else {
            EXPECT_EQ(bytes(p), old) << c.name;
        }
        EXPECT_EQ(rt_test::other_files(dir_, {"scores.txt", "pipe"}), std::vector<std::string>{}) << c.name;
    }
}

// Two programs appending to one file at once, many times: every block of
// each is there exactly once, in its program's order, and nothing else is
// (no block torn or lost, no lock or temporary file left beside the file).
TEST_F(Files, AppendsOfTwoProgramsAtOnceAreAllKept) {
    const fs::path p = dir_ / "results.txt";
    constexpr int kWriters = 2;
    constexpr int kBlocks = 25;
    const auto block = [](int writer, int i) {
        return "writer " + std::to_string(writer) + " block " + std::to_string(i) + " " +
               std::string(static_cast<std::size_t>(40 + i % 5 * 30), static_cast<char>('a' + writer)) + "\n";
    };
    std::vector<pid_t> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool all = true;
            for (int i = 0; i < kBlocks; ++i) all = saved(p, "a", block(writer, i)) && all;
            ::_exit(all ? 0 : 1);
        }
        writers.push_back(pid);
    }
    for (const pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer reported a failed append";
    }
    std::vector<std::string> of_writer(kWriters), wanted(kWriters);
    std::size_t total = 0;
    const std::string written = bytes(p);
    for (std::size_t at = 0; at < written.size();) {
        const std::size_t end = written.find('\n', at);
        ASSERT_NE(end, std::string::npos) << "a torn block at the end";
        const std::string line = written.substr(at, end + 1 - at);
        const int writer = line.rfind("writer ", 0) == 0 ? line[7] - '0' : -1;
        ASSERT_TRUE(writer >= 0 && writer < kWriters) << line;
        of_writer[static_cast<std::size_t>(writer)] += line;
        at = end + 1;
    }
    for (int writer = 0; writer < kWriters; ++writer) {
        for (int i = 0; i < kBlocks; ++i) wanted[static_cast<std::size_t>(writer)] += block(writer, i);
        EXPECT_EQ(of_writer[static_cast<std::size_t>(writer)], wanted[static_cast<std::size_t>(writer)]);
        total += wanted[static_cast<std::size_t>(writer)].size();
    }
    EXPECT_EQ(written.size(), total);
    EXPECT_EQ(rt_test::other_files(dir_, {"results.txt"}), std::vector<std::string>{});
}

// Memory running out at any allocation of an append (open, copy, write,
// close) leaves the old file whole, or the append complete where the C
// library got round the failure, and no temporary or lock file beside it, so
// the next append is neither refused nor kept waiting.
TEST_F(Files, AnAppendThatRunsOutOfMemoryLeavesTheFileAndNoLock) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
    const fs::path p = dir_ / "results.txt";
    const auto patience = rt::write_lock_patience();
    rt::write_lock_patience() = std::chrono::milliseconds{0};
    const std::size_t failures = rt_test::fail_each_allocation(
        [&] { put(p, "old\n"); },
        [&] {
            try {
                saved(p, "at", "new\n");
            } catch (const std::bad_alloc&) {
            }
        },
        [&](std::size_t n) {
            const std::string now = bytes(p);
            EXPECT_TRUE(now == "old\n" || now == "old\nnew\r\n") << "allocation " << n << ": " << now;
            EXPECT_EQ(rt_test::other_files(dir_, {"results.txt"}), std::vector<std::string>{}) << "allocation " << n;
        });
    rt::write_lock_patience() = patience;
    EXPECT_GT(failures, 0u);
    put(p, "old\n");
    EXPECT_TRUE(saved(p, "at", "new\n"));
    EXPECT_EQ(bytes(p), "old\nnew\r\n");
}

// Every program starts through a main loop that makes a write past the file
// size limit a failed write; without it SIGXFSZ would end the process.
TEST(FileSizeLimitDeathTest, AHeadlessRunOutlivesAWritePastTheLimit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const fs::path dir = fs::temp_directory_path() / ("rt_files_limit_" + std::to_string(::getpid()));
            fs::create_directories(dir);
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 4096;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            bool written = true;
            const rt::RegistrationRecord record;
            rt::run_headless(
                [&](int, const rt::List&) {
                    written = saved(dir / "big.txt", "w", std::string(1 << 16, '7'));
                    return rt::List{};
                },
                record, nullptr);
            const bool nothing_left = fs::is_empty(dir);
            fs::remove_all(dir);
            std::exit(!written && nothing_left ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A reader that goes away while a file is written to its pipe costs the
// write, not the process (SIGPIPE).
TEST(FileSizeLimitDeathTest, AWriteToAClosedPipeFailsWithoutEndingTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::signal(SIGPIPE, SIG_DFL);
            rt::make_cut_writes_fail();
            const fs::path fifo = fs::temp_directory_path() / ("rt_files_pipe_" + std::to_string(::getpid()));
            if (::mkfifo(fifo.c_str(), 0600) != 0) std::exit(2);
            const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
            std::optional<rt::FileWriter> f;
            try {
                f.emplace(rt::FileWriter::open(fifo, "w"));
            } catch (const rt::OpenRefused&) {
            }
            fs::remove(fifo);
            if (reader < 0 || !f) std::exit(3);
            ::close(reader);
            bool failed = false;
            try {
                f->write(std::string(1 << 17, '7'));
                f->commit();
            } catch (const rt::Error&) {
                failed = true;
            }
            std::exit(failed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Files, CurrentFolderAndJoinedPaths) {
    const fs::path before = rt::pwd();
    rt::cd(dir_);
    EXPECT_EQ(fs::canonical(rt::pwd()), fs::canonical(dir_));
    rt::FileWriter::open("relative.txt", "w").commit();
    EXPECT_TRUE(fs::exists(dir_ / "relative.txt"));
    EXPECT_THROW(rt::cd(dir_ / "absent"), rt::Error);
    // A current folder that no longer exists is the runtime's error, not a crash.
    fs::create_directories(dir_ / "gone");
    rt::cd(dir_ / "gone");
    fs::remove(dir_ / "gone");
    EXPECT_THROW(rt::pwd(), rt::Error);
    rt::cd(before);
    // Folder and name are joined exactly; trailing blanks of a name are kept.
    EXPECT_EQ(rt::join_path("/data/", "wing .txt").string(), "/data/wing .txt");
    EXPECT_EQ(rt::join_path("/data", "a.txt").string(), "/data/a.txt");
    EXPECT_EQ(rt::join_path("", "a.txt").string(), "a.txt");
}

}  // namespace
