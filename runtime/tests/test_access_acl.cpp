// Access ACL values read and written as the kernel keeps them, the ACL a
// replacement gets where it cannot keep the old file's owner or group, and
// the words for who lost what on a disk without ACLs.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/access_acl.hpp"
#include "runtime/tests/replacement_support.hpp"
#include "runtime/tests/test_support.hpp"

namespace {

namespace acl = rt::acl;
using acl::Owners;
using replacement_test::fs::path;

// Appends the low `size` bytes of `value`, least significant first, as the little-endian fields of
// an ACL value need, and drops any higher bits. For example, value 0x0106 with size 2 appends 0x06
// and then 0x01.
void append_le(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i, value >>= 8) bytes.push_back(static_cast<char>(value & 0xFF));
}

// A value byte by byte: the version, then {tag, perm, id} each.
std::string raw_value(std::uint32_t version, std::initializer_list<std::array<std::uint32_t, 3>> entries) {
    std::string bytes;
    // A 4-byte version opens the value, and each entry then takes 8 bytes (2 for the tag, 2 for
    // the perm, 4 for the id), so the three-entry minimal ACL below is 28 bytes long.
    append_le(bytes, version, 4);
    for (const auto& [tag, perm, id] : entries) {
        append_le(bytes, tag, 2);
        append_le(bytes, perm, 2);
        append_le(bytes, id, 4);
    }
    return bytes;
}

// The value of getfacl-like lines ("user::rw-", "user:2:rw-", "mask::r--"),
// in the order given.
std::string value_of_text(std::string_view text) {
    std::string bytes;
    // The version is always 2, the one parse accepts; RefusesWhatIsNotAWholeAcl shows version 1
    // refused.
    append_le(bytes, 2, 4);
    while (!text.empty()) {
        // When no newline is left, find gives npos and substr takes the rest as the last line.
        const std::string_view line = text.substr(0, text.find('\n'));
        // min keeps a last line without a newline from removing one byte past the end. A text that
        // ends in a newline leaves nothing behind, so no empty entry is added.
        text.remove_prefix(std::min(text.size(), line.size() + 1));
        // A line splits at its first two colons into kind, id and perm, so "user:2:rw-" gives
        // "user", "2" and "rw-".
        const std::size_t first = line.find(':'), second = line.find(':', first + 1);
        const std::string_view kind = line.substr(0, first), id = line.substr(first + 1, second - first - 1),
                               perm = line.substr(second + 1);
        // Any kind other than user, group or mask, such as "other", keeps tag 0x20. An empty id
        // picks the owner's or owning group's tag instead of the named one.
        std::uint32_t tag = 0x20;
        if (kind == "user") tag = id.empty() ? 0x01 : 0x02;
        if (kind == "group") tag = id.empty() ? 0x04 : 0x08;
        if (kind == "mask") tag = 0x10;
        append_le(bytes, tag, 2);
        // Letters map to bits by position (r=4, w=2, x=1), so "rw-" gives 6 and "r-x" gives 5.
        append_le(bytes, (perm[0] == 'r' ? 4 : 0) | (perm[1] == 'w' ? 2 : 0) | (perm[2] == 'x' ? 1 : 0), 2);
        // An entry without an id carries 0xFFFFFFFF, the same id the hand-written raw_value calls
        // use.
        append_le(bytes, id.empty() ? 0xFFFFFFFF : static_cast<std::uint32_t>(std::stoul(std::string(id))), 4);
    }
    return bytes;
}

// Entries as getfacl -cn writes them, without its "#effective" notes.
std::string text_of(const acl::Entries& entries) {
    std::string text;
    for (const acl::Entry& e : entries) {
        // Named and unnamed tags print the same word, and only the id that follows tells them
        // apart: user_obj prints "user::" and a named user 3 prints "user:3:".
        switch (e.tag) {
            case acl::Tag::user_obj:
            case acl::Tag::user:
                text += "user:";
                break;
            case acl::Tag::group_obj:
            case acl::Tag::group:
                text += "group:";
                break;
            case acl::Tag::mask:
                text += "mask:";
                break;
            case acl::Tag::other:
                text += "other:";
                break;
        }
        // An entry whose id is kNoId gets an empty id field, as in getfacl's "user::rw-".
        if (e.id != acl::kNoId) text += std::to_string(e.id);
        text += ':';
        // Perm bits 4, 2 and 1 become r, w and x in that order, with '-' where a bit is unset, so
        // perm 5 shows as "r-x".
        text += (e.perm & 4) != 0 ? 'r' : '-';
        text += (e.perm & 2) != 0 ? 'w' : '-';
        text += (e.perm & 1) != 0 ? 'x' : '-';
        text += '\n';
    }
    return text;
}

std::string text_of_value(std::string_view value) {
    // A value that parse refuses reads as "not an ACL", so a bad result shows up as a text
    // mismatch rather than a dereferenced nullopt.
    const std::optional<acl::Entries> entries = acl::parse(value);
    return entries ? text_of(*entries) : "not an ACL";
}

// Values the kernel writes come back entry by entry, and are written back
// byte for byte.
TEST(AccessAcl, ReadsAndWritesTheKernelsValues) {
    // Owner rw, group r and other nothing: the smallest whole ACL, with no mask because it has no
    // named entries.
    const std::string minimal = raw_value(2, {{0x01, 6, 0xFFFFFFFF}, {0x04, 4, 0xFFFFFFFF}, {0x20, 0, 0xFFFFFFFF}});
    // Ids 3, 70000 and 0 check that all four id bytes survive, including an id past 16 bits and
    // group 0. The named users sit right after the owner, the named group after the owning group,
    // and the mask just before other.
    const std::string named = raw_value(2, {{0x01, 7, 0xFFFFFFFF},
                                            {0x02, 6, 3},
                                            {0x02, 4, 70000},
                                            {0x04, 5, 0xFFFFFFFF},
                                            {0x08, 1, 0},
                                            {0x10, 7, 0xFFFFFFFF},
                                            {0x20, 4, 0xFFFFFFFF}});
    EXPECT_EQ(text_of_value(minimal), "user::rw-\ngroup::r--\nother::---\n");
    EXPECT_EQ(text_of_value(named),
              "user::rwx\nuser:3:rw-\nuser:70000:r--\ngroup::r-x\ngroup:0:--x\nmask::rwx\nother::r--\n");
    // parse followed by value_of must give back the very same bytes, so nothing is reordered or
    // rewritten on the way.
    for (const std::string& value : {minimal, named}) EXPECT_EQ(acl::value_of(*acl::parse(value)), value);
    // of_mode takes a full st_mode. For 0100751 it gives owner 7, group 5 and other 1, and the
    // file-type bits leave no trace in the value.
    EXPECT_EQ(acl::value_of(acl::of_mode(0100751)),
              raw_value(2, {{1, 7, 0xFFFFFFFF}, {4, 5, 0xFFFFFFFF}, {0x20, 1, 0xFFFFFFFF}}));
}

TEST(AccessAcl, RefusesWhatIsNotAWholeAcl) {
    constexpr std::uint32_t none = 0xFFFFFFFF;
    // A whole five-entry ACL with a named user and its mask. Each case below breaks a whole ACL in
    // the one way its name says.
    const std::string good = raw_value(2, {{1, 6, none}, {2, 6, 3}, {4, 4, none}, {0x10, 6, none}, {0x20, 0, none}});
    struct Case {
        const char* what;
        std::string value;
    };
    const std::vector<Case> cases = {
        {"nothing", ""},
        {"a header cut short", good.substr(0, 3)},
        {"a header without entries", raw_value(2, {})},
        {"a cut entry", good.substr(0, good.size() - 1)},
        {"a byte more", good + '\0'},
        {"version 1", raw_value(1, {{1, 6, none}, {4, 4, none}, {0x20, 0, none}})},
        {"an unknown tag", raw_value(2, {{1, 6, none}, {4, 4, none}, {0x40, 0, none}, {0x20, 0, none}})},
        {"two tags at once", raw_value(2, {{1, 6, none}, {4, 4, none}, {0x30, 0, none}})},
        {"a perm above rwx", raw_value(2, {{1, 8, none}, {4, 4, none}, {0x20, 0, none}})},
        {"a named user without an id",
         raw_value(2, {{1, 6, none}, {2, 6, none}, {4, 4, none}, {0x10, 6, none}, {0x20, 0, none}})},
        {"an id on the owner's entry", raw_value(2, {{1, 6, 0}, {4, 4, none}, {0x20, 0, none}})},
        {"the owner twice", raw_value(2, {{1, 6, none}, {1, 6, none}, {4, 4, none}, {0x20, 0, none}})},
        {"a named user twice",
         raw_value(2, {{1, 6, none}, {2, 6, 3}, {2, 4, 3}, {4, 4, none}, {0x10, 6, none}, {0x20, 0, none}})},
        {"named users out of order",
         raw_value(2, {{1, 6, none}, {2, 6, 5}, {2, 4, 3}, {4, 4, none}, {0x10, 6, none}, {0x20, 0, none}})},
        {"the group before the owner", raw_value(2, {{4, 4, none}, {1, 6, none}, {0x20, 0, none}})},
        {"no owner", raw_value(2, {{4, 4, none}, {0x20, 0, none}})},
        {"no group", raw_value(2, {{1, 6, none}, {0x20, 0, none}})},
        {"no other", raw_value(2, {{1, 6, none}, {4, 4, none}})},
        {"a named group without a mask", raw_value(2, {{1, 6, none}, {4, 4, none}, {8, 4, 9}, {0x20, 0, none}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(acl::parse(c.value), std::nullopt);
        // An empty value is skipped here because keeping_access reads "" as a file without an ACL,
        // which is valid (see KeptOwnersKeepTheAclAsItWas).
        if (!c.value.empty()) {
            // With the owners changed from {1,1} to {2,2}, a broken old value must give nullopt
            // rather than an ACL built from it.
            EXPECT_EQ(acl::keeping_access({1, 1}, 0644, c.value, {2, 2}), std::nullopt);
        }
    }
    // The unchanged value still parses, so each refusal above comes only from what its case
    // changed.
    EXPECT_EQ(text_of_value(good), "user::rw-\nuser:3:rw-\ngroup::r--\nmask::rw-\nother::---\n");
}

// Users 1 and 2 stand for daemon and bin, groups 1 and 2 for theirs.
TEST(AccessAcl, TheFormerOwnerAndGroupKeepTheirAccess) {
    // before and now are the owners of the old file and of the replacement. old_acl and acl are
    // written as getfacl lines and converted by value_of_text and text_of_value.
    struct Case {
        const char* what;
        Owners before;
        mode_t mode;
        const char* old_acl;  // getfacl's lines; "": none
        Owners now;
        const char* acl;
    };
    // In the first case the former owner 1 gets user:1:rw- in place of their user::rw-, and the
    // former group 1 keeps r-- as group:1. Bin's own named entry goes now that bin owns the file,
    // and the new owning group 2 gets --- because it had no entry before.
    const std::vector<Case> cases = {
        {"daemon's file a named entry lets bin write, saved by bin, who keeps neither",
         {1, 1},
         0660,
         "user::rw-\nuser:2:rw-\ngroup::r--\nmask::rw-\nother::---\n",
         {2, 2},
         "user::rw-\nuser:1:rw-\ngroup::---\ngroup:1:r--\nmask::rw-\nother::---\n"},
        {"a file without an ACL saved by a member of its group, who cannot keep the owner",
         {1, 100},
         0664,
         "",
         {2, 100},
         "user::rw-\nuser:1:rw-\ngroup::rw-\nmask::rw-\nother::r--\n"},
        {"a file without an ACL whose owner is kept but not its group",
         {1, 100},
         0640,
         "",
         {1, 1},
         "user::rw-\ngroup::---\ngroup:100:r--\nmask::r--\nother::---\n"},
        {"a file that runs, saved by a stranger",
         {1, 1},
         0751,
         "",
         {2, 2},
         "user::rwx\nuser:1:rwx\ngroup::--x\ngroup:1:r-x\nmask::rwx\nother::--x\n"},
        // Named entries that gave more than the mask let through give no
        // more under the wider mask the former owner's entry needs.
        {"an old mask that limited named entries",
         {1, 1},
         0644,
         "user::rw-\nuser:3:rwx\ngroup::rw-\ngroup:7:rwx\nmask::r--\nother::r--\n",
         {2, 2},
         "user::rw-\nuser:1:rw-\nuser:3:r--\ngroup::r--\ngroup:1:r--\ngroup:7:r--\nmask::rw-\nother::r--\n"},
        {"a named entry for the new group becomes the owning group's",
         {1, 1},
         0660,
         "user::rw-\ngroup::r--\ngroup:2:rw-\nmask::rw-\nother::---\n",
         {2, 2},
         "user::rw-\nuser:1:rw-\ngroup::rw-\ngroup:1:r--\nmask::rw-\nother::---\n"},
        // The owner's own named entry never counted; the new owner's no longer does.
        {"named entries of the former and the new owner",
         {1, 1},
         0664,
         "user::rw-\nuser:1:---\nuser:2:rw-\ngroup::r--\nmask::rw-\nother::r--\n",
         {2, 1},
         "user::rw-\nuser:1:rw-\ngroup::r--\nmask::rw-\nother::r--\n"},
        // A member of both matched both entries.
        {"a named entry for the former group",
         {1, 1},
         0660,
         "user::rw-\ngroup::r--\ngroup:1:-w-\nmask::rw-\nother::---\n",
         {1, 2},
         "user::rw-\ngroup::---\ngroup:1:rw-\nmask::rw-\nother::---\n"},
        {"an owner without access",
         {1, 1},
         0044,
         "",
         {2, 2},
         "user::---\nuser:1:---\ngroup::r--\ngroup:1:r--\nmask::r--\nother::r--\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty old_acl stays "" for no ACL; any other text is encoded as a version-2 value.
        const std::string old = *c.old_acl == '\0' ? "" : value_of_text(c.old_acl);
        const std::optional<std::string> value = acl::keeping_access(c.before, c.mode, old, c.now);
        // ASSERT ends this case before *value is read when keeping_access refuses.
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(text_of_value(*value), c.acl);
    }
}

TEST(AccessAcl, KeptOwnersKeepTheAclAsItWas) {
    // An ACL with named entries for the owner's own id and for another user; while the owners stay
    // the same, neither entry changes.
    const std::string old = value_of_text("user::rw-\nuser:1:r--\nuser:2:rw-\ngroup::r--\nmask::rw-\nother::---\n");
    // Unchanged owners give the old value back byte for byte.
    EXPECT_EQ(acl::keeping_access({1, 1}, 0660, old, {1, 1}), old);
    // No ACL and unchanged owners give "", meaning nothing needs to be set.
    EXPECT_EQ(acl::keeping_access({1, 1}, 0640, "", {1, 1}), "");
}

// The kernel takes the value, getfacl shows it, and every user and group
// has the access they had on the old file: the former owner and group by
// their named entries.
class AccessAclOnDisk : public ::testing::Test {
protected:
    // Each test gets a fresh TempFolder of kind memory, and acls_work checks that it keeps ACLs
    // before the test relies on them.
    rt_test::TempFolder folder_{rt_test::TempFolder::Where::memory};
};

// What a process of `user` and `group` alone may do with `file`: "rw",
// "r-", "-w" or "--"; "?" when the child could not become them.
std::string access_of(const path& file, uid_t user, gid_t group) {
    // The check runs in a forked child, so taking on another user and group leaves this process as
    // it was.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Supplementary groups go first, then the group, then the user, because after setuid to an
        // unprivileged id the process could no longer change its groups. Exit code 4 marks this
        // failure and lies outside the 0..3 range of real answers.
        if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0) ::_exit(4);
        int may = 0;
        // Bit 1 is set when the file opens for reading and bit 2 when it opens for writing. open
        // has no O_CREAT, so it only tests the access the kernel grants.
        for (const auto& [flags, bit] : {std::pair{O_RDONLY, 1}, std::pair{O_WRONLY, 2}}) {
            const int fd = ::open(file.c_str(), flags);
            if (fd >= 0) may |= bit;
            if (fd >= 0) ::close(fd);
        }
        ::_exit(may);
    }
    int status = 0;
    // A failed fork or wait, a signal, or an exit code above 3 all read as "?".
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 3) return "?";
    const int may = WEXITSTATUS(status);
    // Exit code 3 becomes "rw", 1 becomes "r-", 2 becomes "-w" and 0 becomes "--".
    return std::string((may & 1) != 0 ? "r" : "-") + ((may & 2) != 0 ? "w" : "-");
}

std::string access_acl_of(const path& file) {
    char value[1024];
    // Reads the raw access ACL extended attribute into the buffer. Up to 1024 bytes fit, which is
    // 127 entries after the 4-byte header.
    const ssize_t size = ::getxattr(file.c_str(), "system.posix_acl_access", value, sizeof value);
    // Any failure, including a file with no ACL, gives "", which keeping_access treats as no ACL.
    return size > 0 ? std::string(value, static_cast<std::size_t>(size)) : "";
}

TEST_F(AccessAclOnDisk, TheKernelGivesTheFormerOwnerAndGroupWhatTheyHad) {
    using replacement_test::acl_of;
    using replacement_test::mode_of;
    // chown to other users needs root.
    if (!rt_test::running_as_root()) GTEST_SKIP() << "needs to give files to other users";
    if (!replacement_test::acls_work(folder_.path()))
        GTEST_SKIP() << "setfacl (package acl) is missing or this disk keeps no ACLs";
    // The former owner, the saver who becomes the new owner, a member and a stranger. Neither the
    // member nor the stranger holds a named entry in any ACL here.
    constexpr uid_t owner = rt_test::kUnprivileged, saver = rt_test::kOtherUnprivileged;
    constexpr uid_t member = 65532, stranger = 65531;
    struct Case {
        const char* what;
        Owners before;
        mode_t mode;
        const char* setfacl;  // "": no ACL
        Owners now;
        const char* acl;
        const char* new_mode;
        const char* owner_may;
    };
    // Each expected acl ends in an empty line because getfacl prints a blank line after each file.
    // new_mode is 0660 where mode was 0640 because, once a file has a mask, the group bits of its
    // mode report the mask rw-.
    const std::vector<Case> cases = {
        {"a file a named entry lets the saver write, who keeps neither owner nor group",
         {owner, owner},
         0640,
         "u:65533:rw",
         {saver, saver},
         "user::rw-\nuser:65534:rw-\ngroup::---\ngroup:65534:r--\nmask::rw-\nother::---\n\n",
         "0660",
         "rw"},
        {"a file without an ACL saved by a member of its group",
         {owner, saver},
         0660,
         "",
         {saver, saver},
         "user::rw-\nuser:65534:rw-\ngroup::rw-\nmask::rw-\nother::---\n\n",
         "0660",
         "rw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with a fresh old.txt and new.txt, and both are removed at its end so no
        // case sees another's files.
        const path old = folder_.write("old.txt", "old\n"), made = folder_.write("new.txt", "new\n");
        ASSERT_EQ(::chown(old.c_str(), c.before.user, c.before.group), 0);
        ASSERT_EQ(::chmod(old.c_str(), c.mode), 0);
        // setfacl -m with a named user also sets a mask, so in that case the old file holds a full
        // ACL.
        if (*c.setfacl != '\0') {
            ASSERT_TRUE(
                replacement_test::run("setfacl -m " + std::string(c.setfacl) + " " + replacement_test::quoted(old)));
        }
        // The replacement starts as a new temporary file would: owned by the new owners, with mode
        // 0600.
        ASSERT_EQ(::chown(made.c_str(), c.now.user, c.now.group), 0);
        ASSERT_EQ(::chmod(made.c_str(), 0600), 0);
        const std::optional<std::string> value = acl::keeping_access(c.before, c.mode, access_acl_of(old), c.now);
        ASSERT_TRUE(value.has_value());
        // As a save gives it: by the new owner, the mode first.
        const std::string said = rt_test::as_unprivileged_user(
            [&]() -> std::string {
                const int fd = ::open(made.c_str(), O_WRONLY);
                if (fd < 0) return std::strerror(errno);
                // fchmod comes before fsetxattr because a chmod of a file with an ACL rewrites the
                // mask from the group bits, which would undo the mask just set. Both calls go
                // through the descriptor the new owner opened.
                const bool done = ::fchmod(fd, c.mode) == 0 &&
                                  ::fsetxattr(fd, "system.posix_acl_access", value->data(), value->size(), 0) == 0;
                const std::string reason = done ? "" : std::strerror(errno);
                ::close(fd);
                return reason;
            },
            c.now.user);
        // "" means both calls succeeded as the new owner.
        EXPECT_EQ(said, "");
        EXPECT_EQ(acl_of(made), c.acl);
        EXPECT_EQ(mode_of(made), c.new_mode);
        // The former owner, in the stranger's group, which has no entry, can reach the file only
        // through the named entry the new ACL gave them; "rw" shows that entry took effect.
        EXPECT_EQ(access_of(made, c.before.user, stranger), c.owner_may);
        // Five user and group pairs: the former owner, the new owner, members of the old and of
        // the new group, and an outsider. Each must get the same access to both files, tested by
        // real opens in a child.
        const std::vector<std::pair<uid_t, gid_t>> everyone = {
            {c.before.user, stranger}, {c.now.user, c.now.group}, {member, c.before.group},
            {member, c.now.group},     {stranger, stranger},
        };
        for (const auto& [user, group] : everyone) {
            SCOPED_TRACE("user " + std::to_string(user) + " of group " + std::to_string(group));
            EXPECT_EQ(access_of(made, user, group), access_of(old, user, group));
        }
        replacement_test::fs::remove(old);
        replacement_test::fs::remove(made);
    }
}

// Users and groups 1 and 2 are daemon and bin on every Debian system.
TEST(AccessLost, SaysWhoLostWhatOnADiskWithoutAcls) {
    using Who = acl::LostAccess::Who;
    // in_new_group says whether the former owner belongs to the file's new group. lost lists who
    // lost access, their id and the permission bits they lost, and shown is the name the words use
    // for the file.
    struct Case {
        const char* what;
        Owners before;
        mode_t before_mode;
        Owners now;
        mode_t now_mode;
        bool in_new_group;
        std::vector<acl::LostAccess> lost;
        const char* shown;
        const char* words;
    };
    // In the third case the group stays 100, and the former owner is a member of it, so user 1
    // keeps read through the group and loses only write, bit 2.
    const std::vector<Case> cases = {
        {"daemon's file saved by bin",
         {1, 1},
         0640,
         {2, 2},
         0640,
         false,
         {{Who::user, 1, 6}, {Who::group, 1, 4}},
         "/data/grp.txt",
         "/data/grp.txt now belongs to bin, and this disk keeps no access lists, so daemon can no longer read or write "
         "it and group daemon can no longer read it"},
        {"a shared group's file saved by a member", {1, 100}, 0660, {2, 100}, 0660, true, {}, "/data/grp.txt", ""},
        {"a file the former owner's group may read",
         {1, 100},
         0640,
         {2, 100},
         0640,
         true,
         {{Who::user, 1, 2}},
         "notes.txt",
         "notes.txt now belongs to bin, and this disk keeps no access lists, so daemon can no longer write it"},
        {"a program whose group changed",
         {1, 1},
         0750,
         {1, 2},
         0750,
         false,
         {{Who::group, 1, 5}},
         "/data/run.sh",
         "/data/run.sh now belongs to group bin, and this disk keeps no access lists, so group daemon can no longer "
         "read or run it"},
        {"a user and group without names",
         {3999999999, 3999999999},
         0770,
         {0, 0},
         0770,
         false,
         {{Who::user, 3999999999, 7}, {Who::group, 3999999999, 7}},
         "a b.txt",
         "a b.txt now belongs to root, and this disk keeps no access lists, so user 3999999999 can no longer read, "
         "write or run it and group 3999999999 can no longer read, write or run it"},
        {"a file everyone may write", {1, 1}, 0666, {2, 2}, 0666, false, {}, "x", ""},
        {"owners kept", {1, 1}, 0600, {1, 1}, 0600, false, {}, "x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // lost_access gives each former party the bits they had and no longer have. The words name
        // each party by its user or group name, or by "user N" or "group N" when the id has no
        // name.
        const std::vector<acl::LostAccess> lost =
            acl::lost_access(c.before, c.before_mode, c.now, c.now_mode, c.in_new_group);
        EXPECT_EQ(lost, c.lost);
        // An empty list gives no words, as the shared-group, everyone-may-write and owners-kept
        // cases show.
        EXPECT_EQ(acl::words_for_lost_access(lost, c.shown, c.before, c.now), c.words);
    }
}

TEST(AccessLost, WordsForAccessAndMembership) {
    EXPECT_EQ(acl::access_in_words(4), "read");
    EXPECT_EQ(acl::access_in_words(2), "write");
    EXPECT_EQ(acl::access_in_words(1), "run");
    // Several bits are joined with "or", so 3 gives "write or run", and 0 gives "".
    EXPECT_EQ(acl::access_in_words(3), "write or run");
    EXPECT_EQ(acl::access_in_words(0), "");
    // is_member takes a user and a group: it is true for 0,0 and 1,1 here, and false for 1,2 and
    // for ids that have no names.
    EXPECT_TRUE(acl::is_member(0, 0));
    EXPECT_TRUE(acl::is_member(1, 1));
    EXPECT_FALSE(acl::is_member(1, 2));
    EXPECT_FALSE(acl::is_member(3999999999, 3999999999));
}

}  // namespace
