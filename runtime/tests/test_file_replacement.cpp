// What can stand beside a file that is saved, and what a save leaves: no
// leftover blocks a save for good or is taken for the target, a save removes
// what an earlier save of the same user left, and no file a save did not make
// is ever removed, whatever another user writes beside it. Programs and users
// saving one file at once take turns on one lock. Cases where permissions
// matter run as users without privileges (rt_test::as_unprivileged_user).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
#include "runtime/tests/replacement_support.hpp"
#include "runtime/tests/test_support.hpp"

namespace fs = std::filesystem;

namespace {

using namespace replacement_test;

// Each kind of thing that can stand beside a target: after an append and a
// save, the target holds what they wrote; a leftover of a save is gone,
// anything else stands as it stood, and nothing new is left beside it. A
// regular file under the lock's name is the lock, whatever it holds: one
// that holds nothing of anyone's goes with the save that held it.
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
        {"a save of this user killed after it made its temporary file",
         [&] {
             put_users(dir_ / lock, "");
             plant_killed_save(dir_, "results.txt", ".results.txt.Ab3dE9",
                               rt_test::running_as_root() ? kUser : ::geteuid());
         },
         {}},
        // Anyone could have written the name into an earlier version's lock
        // file, so it names nothing the save may remove.
        {"an earlier version's lock file naming its temporary file",
         [&] {
             put_users(dir_ / lock, kMarker + ".results.txt.Ab3dE9\n");
             put_users(dir_ / ".results.txt.Ab3dE9", std::string(5000, '7'));
         },
         {".results.txt.Ab3dE9"}},
        {"an empty lock file, as an earlier version left it", [&] { put_users(dir_ / lock, ""); }, {}},
        // A lock file names only what its holder made: any other name in it is no leftover.
        {"a lock file that names a file no save made",
         [&] {
             put_users(dir_ / lock, kMarker + "notes.txt\n");
             put_users(dir_ / "notes.txt", "my notes\n");
         },
         {"notes.txt"}},
        {"the user's own file named like the lock, the lock all the same",
         [&] { put_users(dir_ / lock, "my own notes\n"); },
         {lock}},
        // A record names only what was made under its own lock.
        {"a killed save's record under the lock .results.txt.lock1, which is free",
         [&] {
             plant_killed_save(dir_, "results.txt", ".results.txt.Ab3dE9",
                               rt_test::running_as_root() ? kUser : ::geteuid(), 1);
         },
         {".results.txt.Ab3dE9", record_name("results.txt", rt_test::running_as_root() ? kUser : ::geteuid(), 1)}},
        {"the user's own file named like a temporary file",
         [&] { put_users(dir_ / ".results.txt.abc123", "mine\n"); },
         {".results.txt.abc123"}},
        // The lock, and empty: its name goes, the file keeps its other one.
        {"the user's empty file linked under the lock's name too",
         [&] {
             put_users(dir_ / "empty.txt", "");
             fs::create_hard_link(dir_ / "empty.txt", dir_ / lock);
         },
         {"empty.txt"}},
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
        {"every name of the row but the last holding something that is not a file",
         [&] {
             fs::create_directory(dir_ / lock);
             fs::create_symlink("notes.txt", dir_ / (lock + "1"));
             ::mkfifo((dir_ / (lock + "2")).c_str(), 0644);
             for (int place = 3; place < 7; ++place) fs::create_directory(dir_ / (lock + std::to_string(place)));
         },
         {lock, lock + "1", lock + "2", lock + "3", lock + "4", lock + "5", lock + "6"}},
        // Read-only to the user, it still takes the lock, and goes with it.
        {"another user's lock file of mode 644", [&] { put(dir_ / lock, ""); }, {}, true},
        {"another user's file of this user's record's name",
         [&] { put(dir_ / record_name("results.txt", kUser), "Shapes save record\n"); },
         {record_name("results.txt", kUser)},
         true},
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

// A save or append killed in the middle leaves its lock file, temporary file
// and record; the next save of that file (a long name too, and one holding a
// line end, reached through a link) works and removes all three, whether or
// not the file system makes files without a name first.
TEST_F(Replacement, TheNextSaveRemovesWhatAKilledSaveLeft) {
    WithSeams seams;
    for (const bool named_only : {false, true}) {
        seams.named_files_only(named_only);
        for (const std::string& name :
             {std::string("results.txt"), name_of_length(255), std::string("two\nlines.txt")}) {
            for (const char* mode : {"at", "w"}) {
                SCOPED_TRACE(std::string(mode) + " of a name of " + std::to_string(name.size()) + " bytes" +
                             (named_only ? ", files made under their names" : ""));
                empty_folder();
                const fs::path real = dir_ / name;
                put(real, "old\n");
                const fs::path p = dir_ / "link.txt";
                fs::create_symlink(name, p);
                {
                    WriterInTheMiddle killed(p, mode);
                    ASSERT_TRUE(killed.started());
                    killed.kill();
                }
                EXPECT_EQ(bytes(real), "old\n");
                EXPECT_EQ(rt_test::other_files(dir_, {name, "link.txt"}).size(), 3u)
                    << "a lock file, a temporary file and a record";
                EXPECT_EQ(save(p, "at", "new\n"), "");
                EXPECT_EQ(bytes(real), "old\nnew\r\n");
                EXPECT_EQ(rt_test::other_files(dir_, {name, "link.txt"}), std::vector<std::string>{});
            }
        }
    }
}

// What a killed save leaves goes with the next save of that file wherever it
// can be told for a dead save's: on a disk that keeps no locks (its record
// names a process that is gone); where the first of the user's record names
// holds a folder someone put there (the record takes the next name); and
// where a file was made by its name after its record said it would be
// (left empty by a kill in between). A file such a record names that holds
// bytes is not that save's, and stays.
TEST_F(Replacement, WhatAKilledSaveLeftGoesWhereverItCanBeTold) {
    const fs::path p = dir_ / "results.txt";
    const std::string record = record_name("results.txt", ::geteuid());
    WithSeams seams;
    WithFrontEnd fe;
    struct Case {
        const char* what;
        std::function<void()> before;  // the killed save starts
        std::vector<std::string> stays;
    };
    // A record of a gone save that was about to make `name` by its name.
    const auto about_to_make = [&](const std::string& name, const std::string& bytes_in_it) {
        put(dir_ / name, bytes_in_it);
        put(dir_ / record, record_text(::geteuid(), {}, name));
        ::chmod((dir_ / record).c_str(), 0600);
    };
    const std::vector<Case> cases = {
        {"a disk that keeps no locks", [&] { seams.locks_fail_with(ENOLCK); }, {}},
        {"a folder at the user's first record name", [&] { fs::create_directory(dir_ / record); }, {record}},
        {"a record of a file about to be made, which the kill left empty",
         [&] { about_to_make(".results.txt.Ab3dE9", ""); },
         {}},
        {"a record of a file about to be made, and a file of that name that holds bytes",
         [&] { about_to_make(".results.txt.Ab3dE9", "not the save's"); },
         {".results.txt.Ab3dE9"}},
    };
    for (const Case& c : cases) {
        for (const char* mode : {"at", "w"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + mode);
            empty_folder();
            seams.locks_work();
            put(p, "old\n");
            c.before();
            {
                WriterInTheMiddle killed(p, mode);
                ASSERT_TRUE(killed.started());
            }
            EXPECT_EQ(bytes(p), "old\n");
            EXPECT_EQ(save(p, "at", "new\n"), "");
            EXPECT_EQ(bytes(p), "old\nnew\r\n");
            std::vector<std::string> known = c.stays;
            known.push_back("results.txt");
            EXPECT_EQ(rt_test::other_files(dir_, known), std::vector<std::string>{});
        }
    }
}

// Where the disk makes files without a name but will not link one (a
// sandbox or security module refuses linkat), lock files and temporary
// files are made by their names instead: saves, appends and new files work,
// and nothing stays beside the file.
TEST_F(Replacement, WhereLinksAreRefusedFilesAreMadeByTheirNames) {
    const fs::path p = dir_ / "results.txt";
    WithSeams seams;
    for (const int error : {EPERM, EACCES, EOPNOTSUPP, EMLINK, EXDEV}) {
        SCOPED_TRACE(error);
        seams.links_refused_with(error);
        empty_folder();
        EXPECT_EQ(save(p, "w", "new\n"), "");
        EXPECT_EQ(save(p, "at", "more\n"), "");
        EXPECT_EQ(bytes(p), "new\nmore\r\n");
        EXPECT_EQ(rt_test::other_files(dir_, {"results.txt"}), std::vector<std::string>{});
    }
}

// Two users, one after the other: a save of one that was killed leaves its
// lock file, which everyone may read, so the other's save takes it; that
// save cannot tell the first user's temporary file and record from anything
// else and leaves them, and the first user's next save removes them.
TEST_F(Replacement, OnlyTheSameUsersNextSaveRemovesWhatAKilledSaveLeft) {
    if (!rt_test::running_as_root()) GTEST_SKIP() << "needs a second user";
    const fs::path p = dir_ / "results.txt";
    put_users(p, "old\n");
    ::chmod(p.c_str(), 0666);
    const mode_t mask = ::umask(077);
    {
        WriterInTheMiddle killed(p, "at");
        ASSERT_TRUE(killed.started());
    }
    ::umask(mask);
    std::vector<std::string> left = rt_test::other_files(dir_, {"results.txt"});
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(rt_test::as_unprivileged_user([&] { return save(p, "at", "new\n"); }), "");
    EXPECT_EQ(bytes(p), "old\nnew\r\n");
    // Of the three, the first user's lock file alone is gone.
    std::vector<std::string> kept = rt_test::other_files(dir_, {"results.txt"});
    std::erase(left, ".results.txt.lock");
    std::sort(left.begin(), left.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, left);
    EXPECT_EQ(left.size(), 2u);
    EXPECT_EQ(save(p, "at", "more\n"), "");
    EXPECT_EQ(bytes(p), "old\nnew\r\nmore\r\n");
    EXPECT_EQ(rt_test::other_files(dir_, {"results.txt"}), std::vector<std::string>{});
}

// A record another user wrote, or could have written, or one that names a
// file its save did not make, removes nothing: in a shared folder (sticky,
// as /tmp), another user plants records naming the user's own file
// ".pca.txt.keep01" (named like a temporary file), and the user's saves of
// pca.txt keep it and write nothing into what the other user planted. A
// record of the user's own of a temporary file the user's save made is the
// one that removes its file.
TEST_F(Replacement, RecordsAnotherUserCouldHaveWrittenRemoveNothing) {
    if (!rt_test::running_as_root()) GTEST_SKIP() << "needs a second user";
    const fs::path shared = dir_ / "shared";
    const fs::path p = shared / "pca.txt", keep = shared / ".pca.txt.keep01";
    const std::string record = record_name("pca.txt", kUser);
    struct Case {
        const char* what;
        std::function<void()> plant;
        std::vector<std::string> stays;  // as planted, besides pca.txt and .pca.txt.keep01
        std::vector<std::string> removed;
    };
    // A file of `owner` of mode `mode` holding `text`.
    const auto plant = [&](const std::string& name, const std::string& text, uid_t owner, mode_t mode) {
        put(shared / name, text);
        rt_test::give_to_unprivileged(shared / name, owner);
        ::chmod((shared / name).c_str(), mode);
    };
    const std::vector<Case> cases = {
        {"the other user's name of the keep file in the user's earlier-version lock file of mode 666",
         [&] { plant(".pca.txt.lock", kMarker + ".pca.txt.keep01\n", kUser, 0666); },
         {},
         {}},
        {"the other user's file of the user's record's name",
         [&] { plant(record, record_of(keep, kUser), kOtherUser, 0644); },
         {record},
         {}},
        {"the user's record file of mode 666, which the other user wrote",
         [&] { plant(record, record_of(keep, kUser), kUser, 0666); },
         {},
         {}},
        {"a link of the record's name to the other user's record",
         [&] {
             plant("theirs", record_of(keep, kUser), kOtherUser, 0644);
             fs::create_symlink("theirs", shared / record);
             rt_test::give_to_unprivileged(shared / record, kOtherUser);
         },
         {record, "theirs"},
         {}},
        {"the user's own record naming the keep file by another inode",
         [&] {
             struct stat another {};
             ::lstat(p.c_str(), &another);
             plant(record, record_text(kUser, another, ".pca.txt.keep01"), kUser, 0600);
         },
         {},
         {}},
        {"the user's own record of a temporary file its save made",
         [&] {
             plant(".pca.txt.Zz9Yy8", "half", kUser, 0600);
             plant(record, record_of(shared / ".pca.txt.Zz9Yy8", kUser), kUser, 0600);
         },
         {},
         {".pca.txt.Zz9Yy8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(shared);
        fs::create_directory(shared);
        ::chmod(shared.c_str(), 01777);
        plant("pca.txt", "old\n", kUser, 0644);
        plant(".pca.txt.keep01", "kept\n", kUser, 0644);
        c.plant();
        const std::string kept = what_is(keep);
        std::vector<std::string> before;
        for (const std::string& name : c.stays) before.push_back(what_is(shared / name));

        EXPECT_EQ(rt_test::as_unprivileged_user([&] {
                      std::string said = save(p, "at", "new\n");
                      return said + "|" + save(p, "w", "saved\n");
                  }),
                  "|");
        EXPECT_EQ(bytes(p), "saved\n");
        EXPECT_EQ(what_is(keep), kept);
        std::vector<std::string> after;
        for (const std::string& name : c.stays) after.push_back(what_is(shared / name));
        EXPECT_EQ(after, before);
        for (const std::string& name : c.removed) EXPECT_FALSE(fs::exists(shared / name)) << name;
        std::vector<std::string> known = c.stays;
        known.insert(known.end(), {"pca.txt", ".pca.txt.keep01"});
        EXPECT_EQ(rt_test::other_files(shared, known), std::vector<std::string>{});
    }
}

// Another program writing the same file is waited for as long work, which
// says so; the wait ends when that write ends (or its program dies), when
// the user stops it (nothing written), or, in a run without a window, at its
// bound.
TEST_F(Replacement, AnotherProgramsWriteIsWaitedForAndTheWaitCanBeStopped) {
    const fs::path p = dir_ / "results.txt";
    const std::string waiting =
        "Another program is writing " + p.string() + "; the save waits until it is done (Escape stops the wait) (0)";
    WithFrontEnd fe;

    // The user stops the wait.
    put(p, "old\n");
    std::optional<rt::FileWriter> first = rt::FileWriter::open(p, "at");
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
    first->commit();
    EXPECT_EQ(bytes(p), "old\nfirst\r\n");
    EXPECT_EQ(rt_test::other_files(dir_, {"results.txt"}), std::vector<std::string>{});

    // The other write ends while this one waits: this one goes on after it.
    first = rt::FileWriter::open(p, "at");
    first->write("third\n");
    fe->reports = 0;
    fe->answer = [&](int report) {
        if (report == 3) first->commit();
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
        first = rt::FileWriter::open(p, "at");
        EXPECT_EQ(save(p, "at", "never\n"), "another program is writing it");
        first->write("last\n");
        first->commit();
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
        // The rename could not put a new file in its place: refused before
        // anything is written.
        {"another user's file of mode 666 in a shared folder", dir_ / "shared" / "results.txt",
         [&] {
             fs::create_directory(dir_ / "shared");
             ::chmod((dir_ / "shared").c_str(), 01777);
             put(dir_ / "shared" / "results.txt", "old\n");
             ::chmod((dir_ / "shared" / "results.txt").c_str(), 0666);
         },
         "it is another user's file in a shared folder", true},
        {"the user's own file in a shared folder", dir_ / "shared" / "results.txt",
         [&] {
             fs::create_directory(dir_ / "shared");
             ::chmod((dir_ / "shared").c_str(), 01777);
             put_users(dir_ / "shared" / "results.txt", "old\n");
         },
         ""},
        {"another user's file of mode 666 in a shared folder of the user's", dir_ / "shared" / "results.txt",
         [&] {
             fs::create_directory(dir_ / "shared");
             rt_test::give_to_unprivileged(dir_ / "shared");
             ::chmod((dir_ / "shared").c_str(), 01777);
             put(dir_ / "shared" / "results.txt", "old\n");
             ::chmod((dir_ / "shared" / "results.txt").c_str(), 0666);
         },
         "", true},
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
        EXPECT_EQ(rt_test::other_files(dir_, {"results.txt", "locked", "shared"}), std::vector<std::string>{});
        for (const char* folder : {"locked", "shared"}) {
            if (fs::exists(dir_ / folder)) {
                EXPECT_EQ(rt_test::other_files(dir_ / folder, {"results.txt"}), std::vector<std::string>{});
            }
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

// Four programs appending to one file at once, many rounds, then four
// appending and saving it at once: every operation is whole and none is
// lost. Appends alone: every block of every program is there once, in its
// program's order. With saves: the file ends as the last save left it
// followed by every append made after it, the blocks of the program that
// saved last from just after its save, each other's a run of its own appends
// to its last, nothing torn, nothing twice. A long name too, whose lock all
// programs find under the same shortened name.
TEST_F(Replacement, ProgramsAppendingAndSavingAtOnceLoseNothing) {
    constexpr int kWriters = 4;
    constexpr int kRounds = 60;
    const auto block = [](int writer, int round) {
        return std::to_string(writer) + " " + std::to_string(round) + " " +
               std::string(static_cast<std::size_t>(20 + round % 13 * 7), static_cast<char>('a' + writer)) + "\n";
    };
    const auto is_save = [](int round) { return round % 6 == 3; };
    // In memory: every save syncs its file to the disk.
    const rt_test::TempFolder memory(rt_test::TempFolder::Where::memory);
    for (const std::string& name : {std::string("results.txt"), name_of_length(255)}) {
        SCOPED_TRACE(std::to_string(name.size()) + " bytes");
        const fs::path folder = memory.path() / std::to_string(name.size());
        fs::create_directory(folder);
        const fs::path p = folder / name;

        EXPECT_TRUE(all_at_once(kWriters, [&](int writer) {
            bool all = true;
            for (int round = 0; round < kRounds; ++round) all = save(p, "a", block(writer, round)).empty() && all;
            return all;
        })) << "an append was refused";
        std::vector<std::vector<int>> appended;
        ASSERT_TRUE(blocks_by_writer(bytes(p), kWriters, appended, block));
        std::vector<int> every(kRounds);
        for (int round = 0; round < kRounds; ++round) every[static_cast<std::size_t>(round)] = round;
        for (int writer = 0; writer < kWriters; ++writer)
            EXPECT_EQ(appended[static_cast<std::size_t>(writer)], every) << "writer " << writer;

        EXPECT_TRUE(all_at_once(kWriters, [&](int writer) {
            bool all = true;
            for (int round = 0; round < kRounds; ++round)
                all = save(p, is_save(round) ? "w" : "a", (is_save(round) ? "save " : "") + block(writer, round))
                          .empty() &&
                      all;
            return all;
        })) << "a write was refused";
        const std::string text = bytes(p);
        int saver = -1, saved_round = -1;
        ASSERT_EQ(std::sscanf(text.c_str(), "save %d %d", &saver, &saved_round), 2) << text.substr(0, 80);
        const std::string saved = "save " + block(saver, saved_round);
        ASSERT_EQ(text.substr(0, saved.size()), saved);
        ASSERT_TRUE(blocks_by_writer(text.substr(saved.size()), kWriters, appended, block));
        for (int writer = 0; writer < kWriters; ++writer) {
            // The others may have ended before the last save.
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
        EXPECT_EQ(rt_test::other_files(folder, {name}), std::vector<std::string>{});
    }
}

// The holder of the lock ends its write and removes its lock file, and
// another program makes a new one under the same name, just as a third has
// opened the old one: the third opens the name again and waits for the new
// holder, so it never passes the lock by for a name of its own, and no
// append is lost.
TEST_F(Replacement, ALockFileRemovedAndMadeAgainAsItIsOpenedIsOpenedAgain) {
    const fs::path p = dir_ / "results.txt";
    put(p, "old\n");
    WithFrontEnd fe;
    WithSeams seams;
    std::optional<rt::FileWriter> first = rt::FileWriter::open(p, "at");
    first->write("first\n");
    std::optional<rt::FileWriter> second;
    std::vector<std::string> opened;
    seams.when_lock_opened([&](const fs::path& lock) {
        opened.push_back(lock.filename().string());
        if (opened.size() != 1) return;
        first->commit();
        second = rt::FileWriter::open(p, "at");
        second->write("second\n");
    });
    fe->answer = [&](int report) {
        if (report == 2) second->commit();
        return false;
    };
    EXPECT_EQ(save(p, "at", "third\n"), "");
    EXPECT_EQ(bytes(p), "old\nfirst\r\nsecond\r\nthird\r\n");
    EXPECT_EQ(fe->reports, 2) << "the third waited for the second";
    EXPECT_EQ(opened, std::vector<std::string>(opened.size(), ".results.txt.lock"));
    EXPECT_EQ(rt_test::other_files(dir_, {"results.txt"}), std::vector<std::string>{});
}

// A lock file another user left, read-only to the user, is still the lock.
// In a shared folder (sticky) where the user may not remove it, an append of
// the user's killed beside it leaves its temporary file and record, and the
// user's next save removes them and leaves the other user's lock file as it
// was. Two users appending to one file at once over such a lock take turns
// on one lock: every block of both is there.
TEST_F(Replacement, AStaleLockOfAnotherUserIsStillTheLock) {
    if (!rt_test::running_as_root()) GTEST_SKIP() << "needs two users";
    const fs::path shared = dir_ / "shared";
    const fs::path p = shared / "results.txt";
    const std::string lock = ".results.txt.lock";
    const auto make_shared = [&](mode_t mode, mode_t target_mode) {
        fs::remove_all(shared);
        fs::create_directory(shared);
        ::chmod(shared.c_str(), mode);
        put(shared / lock, "");
        rt_test::give_to_unprivileged(shared / lock, kOtherUser);
        put(p, "old\n");
        rt_test::give_to_unprivileged(p, kUser);
        ::chmod(p.c_str(), target_mode);
    };

    make_shared(01777, 0644);
    const std::string stale = what_is(shared / lock);
    {
        WriterInTheMiddle killed(p, "at", kUser);
        ASSERT_TRUE(killed.started());
    }
    EXPECT_EQ(rt_test::other_files(shared, {"results.txt", lock}).size(), 2u) << "a temporary file and a record";
    EXPECT_EQ(rt_test::as_unprivileged_user([&] { return save(p, "at", "new\n"); }), "");
    EXPECT_EQ(bytes(p), "old\nnew\r\n");
    EXPECT_EQ(rt_test::other_files(shared, {"results.txt"}), std::vector<std::string>{lock});
    EXPECT_EQ(what_is(shared / lock), stale);

    constexpr int kBlocks = 60;
    const auto block = [](int writer, int i) {
        return std::to_string(writer) + " " + std::to_string(i) + " " +
               std::string(static_cast<std::size_t>(30 + i % 7 * 20), static_cast<char>('a' + writer)) + "\n";
    };
    make_shared(0777, 0666);
    put(p, "");
    EXPECT_TRUE(all_at_once(2,
                            [&](int writer) {
                                bool all = true;
                                for (int i = 0; i < kBlocks; ++i) all = save(p, "a", block(writer, i)).empty() && all;
                                return all;
                            },
                            {kUser, kOtherUser}))
        << "an append was refused";
    std::vector<std::vector<int>> appended;
    ASSERT_TRUE(blocks_by_writer(bytes(p), 2, appended, block));
    std::vector<int> every(kBlocks);
    for (int i = 0; i < kBlocks; ++i) every[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(appended, (std::vector<std::vector<int>>{every, every}));
    EXPECT_EQ(rt_test::other_files(shared, {"results.txt"}), std::vector<std::string>{});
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
        bool killed_save = false;  // a temporary file and record beside it too
    };
    const std::vector<Case> cases = {
        {"alone", "results.txt", {}, {}},
        {"beside a killed save's leftovers", "results.txt", {{".results.txt.lock", ""}}, {}, true},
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
        const auto plant = [&] {
            empty_folder();
            put(p, "old\n");
            for (const auto& [name, content] : c.beside) put(dir_ / name, content);
            if (c.killed_save) plant_killed_save(dir_, c.name, ".results.txt.Zz9Yy8", ::geteuid());
        };
        if (c.killed_save) may_stand.insert(may_stand.end(), {".results.txt.Zz9Yy8", record_name(c.name, ::geteuid())});
        const std::size_t failures = rt_test::fail_each_allocation(
            plant,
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
        plant();
        EXPECT_EQ(save(p, "at", "new\n"), "");
        EXPECT_EQ(bytes(p), "old\nnew\r\n");
        std::vector<std::string> known = c.stays;
        known.push_back(c.name);
        EXPECT_EQ(rt_test::other_files(dir_, known), std::vector<std::string>{});
    }
}

}  // namespace
