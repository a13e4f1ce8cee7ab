// What a replaced file keeps of the old one: its owner and group, its mode
// bits exactly, its access ACL and its extended attributes; and what a new
// file gets: what any new file in its folder gets.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/tests/replacement_support.hpp"
#include "runtime/tests/test_support.hpp"

namespace {

using namespace replacement_test;

// The user.* attributes of a file, "NAME=VALUE" each, in the order listed.
std::string user_attributes(const fs::path& p) {
    char names[4096];
    const ssize_t size = ::llistxattr(p.c_str(), names, sizeof names);
    std::string all;
    for (ssize_t at = 0; at < size;) {
        const std::string name(names + at);
        at += static_cast<ssize_t>(name.size()) + 1;
        if (!name.starts_with("user.")) continue;
        char value[256];
        const ssize_t n = ::lgetxattr(p.c_str(), name.c_str(), value, sizeof value);
        all += name + "=" + std::string(value, static_cast<std::size_t>(std::max<ssize_t>(n, 0))) + "\n";
    }
    return all;
}

std::string owners_of(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid);
}

// Saves and appends to files that carry an ACL, attributes, set-id bits or
// another group, and saves new files in folders with a default ACL: each
// ends with the ACL, mode, owners and attributes written out for it. A
// colleague given write access by an ACL may still append after the
// owner's save.
TEST_F(Replacement, AReplacementKeepsOwnersModeAclAndAttributes) {
    if (!rt_test::running_as_root()) GTEST_SKIP() << "needs two users";
    if (!acls_work(dir_)) GTEST_SKIP() << "setfacl (package acl) is missing or this disk keeps no ACLs";
    ::chmod(dir_.c_str(), 0777);
    const std::string user = std::to_string(kUser), colleague = std::to_string(kOtherUser);
    const fs::path lab = dir_ / "lab";
    struct Case {
        const char* what;
        std::function<fs::path()> make;  // the file to save
        uid_t saver;
        const char* acl;
        const char* mode;
        std::string owners;
        const char* attributes = "";
    };
    const auto plant = [&](const fs::path& p, mode_t mode) {
        put_users(p, "old\n");
        ::chmod(p.c_str(), mode);
        return p;
    };
    const std::vector<Case> cases = {
        // The group's bits of the mode are the ACL's mask (rw-); the group
        // itself may only read.
        {"a file a colleague may write by an ACL",
         [&] {
             const fs::path p = plant(dir_ / "shared.txt", 0640);
             EXPECT_TRUE(run("setfacl -m u:" + colleague + ":rw- " + quoted(p)));
             return p;
         },
         kUser, "user::rw-\nuser:65533:rw-\ngroup::r--\nmask::rw-\nother::---\n\n", "0660", user + ":" + user},
        {"a file with attributes of the user's",
         [&] {
             const fs::path p = plant(dir_ / "tagged.txt", 0644);
             EXPECT_EQ(::setxattr(p.c_str(), "user.origin", "scanner 3", 9, 0), 0);
             EXPECT_EQ(::setxattr(p.c_str(), "user.empty", "", 0, 0), 0);
             return p;
         },
         kUser, "user::rw-\ngroup::r--\nother::r--\n\n", "0644", user + ":" + user,
         "user.origin=scanner 3\nuser.empty=\n"},
        {"a file without an ACL in a folder whose default ACL lets a colleague write",
         [&] {
             const fs::path p = plant(lab / "plain.txt", 0640);
             EXPECT_TRUE(run("setfacl -b " + quoted(p)));
             return p;
         },
         kUser, "user::rw-\ngroup::r--\nother::---\n\n", "0640", user + ":" + user},
        // The change of owner clears the set-group-ID bit; the mode gives it back.
        {"a file of the set-group-ID bit and another group, saved by root",
         [&] {
             const fs::path p = plant(dir_ / "setgid.txt", 0);
             (void)!::chown(p.c_str(), kUser, kOtherUser);
             ::chmod(p.c_str(), 02664);
             return p;
         },
         0, "user::rw-\ngroup::rw-\nother::r--\n\n", "2664", user + ":" + colleague},
        {"a new file in a folder whose default ACL lets a colleague write", [&] { return lab / "new.txt"; }, kUser,
         "user::rw-\nuser:65533:rw-\ngroup::r-x\t#effective:r--\nmask::rw-\nother::r--\n\n", "0664", user + ":" + user},
    };
    fs::create_directory(lab);
    rt_test::give_to_unprivileged(lab);
    ASSERT_TRUE(run("setfacl -d -m u:" + colleague + ":rw- " + quoted(lab)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path p = c.make();
        const std::string said = rt_test::as_unprivileged_user(
            [&] {
                const std::string first = save(p, "w", "new\n");
                return first + "|" + save(p, "at", "more\n");
            },
            c.saver);
        EXPECT_EQ(said, "|");
        EXPECT_EQ(bytes(p), "new\nmore\r\n");
        EXPECT_EQ(acl_of(p), c.acl);
        EXPECT_EQ(mode_of(p), c.mode);
        EXPECT_EQ(owners_of(p), c.owners);
        EXPECT_EQ(user_attributes(p), c.attributes);
    }
    // The colleague's ACL entry still lets the colleague write.
    EXPECT_EQ(rt_test::as_unprivileged_user([&] { return save(dir_ / "shared.txt", "at", "theirs\n"); }, kOtherUser),
              "");
    EXPECT_EQ(bytes(dir_ / "shared.txt"), "new\nmore\r\ntheirs\r\n");
    // A new file gets what any new file there gets.
    const std::string reference = rt_test::as_unprivileged_user([&] {
        const int fd = ::open((lab / "made.txt").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        ::close(fd);
        return acl_of(lab / "made.txt") + mode_of(lab / "made.txt");
    });
    EXPECT_EQ(acl_of(lab / "new.txt") + mode_of(lab / "new.txt"), reference);
}

// A user who may write another user's file saves it, and the system will
// not give the file back to its owner (nor, where the user is not in it, to
// its group): the former owner and the former group's members keep the
// access they had, by named entries of the ACL, and may still append. On a
// disk that keeps no ACLs (bindfs --xattr-none) the save goes on, and the
// status line says who lost what.
TEST_F(Replacement, WhereTheOwnerCannotBeKeptTheFormerOwnersKeepTheirAccess) {
    if (!rt_test::running_as_root()) GTEST_SKIP() << "needs two users";
    if (!acls_work(dir_)) GTEST_SKIP() << "setfacl (package acl) is missing or this disk keeps no ACLs";
    ::chmod(dir_.c_str(), 0777);
    WithFrontEnd fe;
    struct Case {
        const char* what;
        gid_t group;
        mode_t mode;
        const char* setfacl;  // "": none
        const char* acl;
        const char* owners;
    };
    const std::vector<Case> cases = {
        {"the other user's file of mode 640, which an ACL entry lets the user write", kOtherUser, 0640, "u:65534:rw-",
         "user::rw-\nuser:65533:rw-\ngroup::---\ngroup:65533:r--\nmask::rw-\nother::---\n\n", "65534:65534"},
        {"the other user's file of mode 664 in the user's group", kUser, 0664, "",
         "user::rw-\nuser:65533:rw-\ngroup::rw-\nmask::rw-\nother::r--\n\n", "65534:65534"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path p = dir_ / "grp.txt";
        put(p, "old\n");
        (void)!::chown(p.c_str(), kOtherUser, c.group);
        ::chmod(p.c_str(), c.mode);
        if (*c.setfacl != '\0') {
            ASSERT_TRUE(run(std::string("setfacl -m ") + c.setfacl + " " + quoted(p)));
        }
        EXPECT_EQ(rt_test::as_unprivileged_user([&] {
                      const std::string saved = save(p, "w", "new\n");
                      return saved + "|" + save(p, "at", "more\n");
                  }),
                  "|");
        EXPECT_EQ(acl_of(p), c.acl);
        EXPECT_EQ(owners_of(p), c.owners);
        EXPECT_EQ(rt_test::as_unprivileged_user([&] { return save(p, "at", "theirs\n"); }, kOtherUser), "")
            << "the former owner may still write it";
        EXPECT_EQ(bytes(p), "new\nmore\r\ntheirs\r\n");
        fs::remove(p);
    }

    if (const std::string missing = FuseMount::missing(); !missing.empty()) GTEST_SKIP() << missing;
    const rt_test::TempFolder memory(rt_test::TempFolder::Where::memory);
    const fs::path source = memory.path() / "disk", point = memory.path() / "mount";
    fs::create_directory(source);
    ::chmod(source.c_str(), 0777);
    FuseMount disk("--xattr-none", source, point);
    if (!disk.mounted()) GTEST_SKIP() << "bindfs could not mount a FUSE disk here";
    const fs::path p = point / "grp.txt";
    put(p, "old\n");
    (void)!::chown(p.c_str(), kOtherUser, kOtherUser);
    ::chmod(p.c_str(), 0602);
    const std::string said = rt_test::as_unprivileged_user([&] {
        const std::string saved = save(p, "w", "new\n");
        return saved + "|" + (fe->statuses().empty() ? std::string() : fe->statuses().back());
    });
    EXPECT_EQ(said, "|" + p.string() +
                        " now belongs to nobody, and this disk keeps no access lists, so user 65533 can no longer "
                        "read it");
    EXPECT_EQ(bytes(p), "new\n");
    EXPECT_EQ(mode_of(p), "0602");
}

// On a disk that ignores chmod (bindfs --chmod-ignore) but keeps the mode a
// file is made with, and wherever chmod fails or does nothing, a saved or
// appended file keeps its mode exactly, under any umask.
TEST_F(Replacement, WhereChmodIsIgnoredOrRefusedTheModeIsKept) {
    WithSeams seams;
    const rt_test::TempFolder memory(rt_test::TempFolder::Where::memory);
    std::optional<FuseMount> disk;
    struct Case {
        const char* what;
        // Readies the case: the folder the file is saved in, and the one it is
        // given its mode in (a disk that ignores chmod is given it from below);
        // none where the case cannot be tried here.
        std::function<std::pair<fs::path, fs::path>()> folders;
    };
    const std::vector<Case> cases = {
        {"chmod refused",
         [&] {
             seams.modes_unchangeable(EPERM);
             return std::pair(dir_, dir_);
         }},
        {"chmod that does nothing",
         [&] {
             seams.modes_unchangeable(0);
             return std::pair(dir_, dir_);
         }},
        {"a disk that ignores chmod",
         [&] {
             seams.modes_change();
             const fs::path source = memory.path() / "disk", point = memory.path() / "mount";
             if (!FuseMount::missing().empty()) return std::pair(fs::path(), fs::path());
             fs::create_directories(source);
             disk.emplace("--chmod-ignore", source, point);
             return disk->mounted() ? std::pair(point, source) : std::pair(fs::path(), fs::path());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [folder, below] = c.folders();
        if (folder.empty()) continue;  // no FUSE disk here
        for (const mode_t mode : {mode_t{0664}, mode_t{0640}, mode_t{0604}, mode_t{0755}}) {
            for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
                char expected[8];
                std::snprintf(expected, sizeof expected, "%04o", static_cast<unsigned>(mode));
                SCOPED_TRACE(std::string(expected) + " under umask " + std::to_string(mask));
                const fs::path p = folder / "results.txt";
                put(p, "old\n");
                ASSERT_EQ(::chmod((below / "results.txt").c_str(), mode), 0);
                const mode_t saved = ::umask(mask);
                const std::string saved_said = save(p, "w", "new\n");
                const std::string appended_said = save(p, "at", "more\n");
                ::umask(saved);
                EXPECT_EQ(saved_said + "|" + appended_said, "|");
                EXPECT_EQ(mode_of(p), expected);
                EXPECT_EQ(bytes(p), "new\nmore\r\n");
            }
        }
        EXPECT_EQ(rt_test::other_files(folder, {"results.txt"}), std::vector<std::string>{});
    }
}

// On a disk whose extended attributes are read-only (bindfs --xattr-ro),
// files without an ACL or attributes are saved, appended to and made as
// anywhere. A file with an attribute of the user's that the disk will not
// give the new file is refused in words that say so, and kept.
TEST_F(Replacement, ADiskWithReadOnlyAttributesSaves) {
    if (const std::string missing = FuseMount::missing(); !missing.empty()) GTEST_SKIP() << missing;
    const rt_test::TempFolder memory(rt_test::TempFolder::Where::memory);
    const fs::path source = memory.path() / "disk", point = memory.path() / "mount";
    fs::create_directory(source);
    FuseMount disk("--xattr-ro", source, point);
    if (!disk.mounted()) GTEST_SKIP() << "bindfs could not mount a FUSE disk here";
    const fs::path p = point / "results.txt";
    EXPECT_EQ(save(p, "w", "new\n"), "");
    EXPECT_EQ(save(p, "at", "more\n"), "");
    EXPECT_EQ(bytes(p), "new\nmore\r\n");
    put(source / "tagged.txt", "old\n");
    ASSERT_EQ(::setxattr((source / "tagged.txt").c_str(), "user.origin", "scanner 3", 9, 0), 0);
    EXPECT_EQ(save(point / "tagged.txt", "at", "more\n"),
              "its extended attribute user.origin could not be kept: permission denied");
    EXPECT_EQ(bytes(point / "tagged.txt"), "old\n");
    EXPECT_EQ(rt_test::other_files(source, {"results.txt", "tagged.txt"}), std::vector<std::string>{});
}

// A new file gets the mode a new file gets under the user's umask.
TEST_F(Replacement, ANewFileGetsTheModeOfTheUmask) {
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{077}, mode_t{002}}) {
        char expected[8];
        std::snprintf(expected, sizeof expected, "%04o", static_cast<unsigned>(0666 & ~mask));
        SCOPED_TRACE(expected);
        const fs::path p = dir_ / ("new" + std::string(expected) + ".txt");
        const mode_t saved = ::umask(mask);
        const std::string said = save(p, "w", "new\n");
        ::umask(saved);
        EXPECT_EQ(said, "");
        EXPECT_EQ(mode_of(p), expected);
    }
}

}  // namespace
