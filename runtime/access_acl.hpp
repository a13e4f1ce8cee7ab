#pragma once
// Access ACLs as the kernel keeps them in the "system.posix_acl_access"
// attribute, and what a replacement does where it cannot keep the old file's
// owner or group: the former owner and group keep the access they had, by
// named entries, or the user is told who lost what on a disk without ACLs.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt::acl {

// An entry's kind, by its number in the attribute; entries sort by it.
enum class Tag : std::uint16_t {
    user_obj = 0x01,   // the owner
    user = 0x02,       // a named user
    group_obj = 0x04,  // the owning group
    group = 0x08,      // a named group
    mask = 0x10,       // the most any entry but user_obj and other gives
    other = 0x20,
};

inline constexpr std::uint16_t kRead = 4;
inline constexpr std::uint16_t kWrite = 2;
inline constexpr std::uint16_t kRun = 1;

// The id of an entry that names nobody (user_obj, group_obj, mask, other).
inline constexpr std::uint32_t kNoId = 0xFFFFFFFF;

struct Entry {
    Tag tag = Tag::other;
    std::uint16_t perm = 0;  // kRead | kWrite | kRun
    std::uint32_t id = kNoId;
    friend bool operator==(const Entry&, const Entry&) = default;
};

using Entries = std::vector<Entry>;

// The entries of an attribute value (a little-endian u32 version 2, then
// {u16 tag, u16 perm, u32 id} each), or nullopt when it is not a whole ACL:
// a size that is not the header and whole entries, another version, an
// unknown tag, a perm above 7, an id on an entry that names nobody or none
// on one that names someone, entries out of order or twice, user_obj,
// group_obj or other missing, or named entries without a mask. Throws
// std::bad_alloc.
std::optional<Entries> parse(std::string_view value);

// The attribute value of `entries`, in the order given (parse's order is the
// kernel's). Throws std::bad_alloc.
std::string value_of(const Entries& entries);

// The ACL of user_obj, group_obj and other that says what the permission
// bits of `mode` say.
Entries of_mode(mode_t mode);

struct Owners {
    uid_t user = 0;
    gid_t group = 0;
    friend bool operator==(const Owners&, const Owners&) = default;
};

// The access ACL value to give a new file of owners `now` that replaces one
// of owners `before`, mode `mode` and access ACL value `acl` ("": it had
// none, and `mode` says who had what), so that every user and group has the
// access they had wherever the ACL can say so:
// - owners kept: `acl` as it is ("" stays "");
// - user_obj keeps the former owner's bits;
// - a new owner: the former owner gets a named entry with what user_obj gave
//   them, in place of any named entry of theirs, and the new owner's named
//   entry goes (user_obj speaks for them now);
// - a new group: the former group gets a named entry with what group_obj
//   gave its members, joined with what its own named entry gave; group_obj
//   gets what the new group's members had as that group: its named entry,
//   which then goes, else what other gave;
// - every entry a mask limited keeps only what the old mask let through, and
//   the new mask is what the group_obj, user and group entries give together,
//   so that no entry gives more or less than before.
// A user in several groups gets what any of its group entries gives, as the
// kernel decides it; an old ACL where one group's entry gave a member less
// than other would have cannot be said for the new group's members.
// nullopt when `acl` is not a whole ACL. Throws std::bad_alloc.
std::optional<std::string> keeping_access(Owners before, mode_t mode, std::string_view acl, Owners now);

// Access the permission bits of a new file no longer give a former owner or
// the members of a former group.
struct LostAccess {
    enum class Who : std::uint8_t { user, group };
    Who who = Who::user;
    std::uint32_t id = 0;
    std::uint16_t perm = 0;  // kRead | kWrite | kRun
    friend bool operator==(const LostAccess&, const LostAccess&) = default;
};

// On a disk without ACLs: what the file of owners `now` and mode `now_mode`
// no longer gives the former owner and the former group's members that the
// file of owners `before` and mode `before_mode` gave them, the former owner
// first. The former owner has the new group's bits when
// `former_owner_in_new_group` (see is_member), else other's; the former
// group's members have other's.
std::vector<LostAccess> lost_access(Owners before, mode_t before_mode, Owners now, mode_t now_mode,
                                    bool former_owner_in_new_group);

// Whether `user` is in `group`, by the user's own group or the group list;
// false for a user the system does not know.
bool is_member(uid_t user, gid_t group);

// "daemon", or "user 65533" for a user without a name.
std::string user_in_words(uid_t user);
// "group daemon", or "group 65533" for a group without a name.
std::string group_in_words(gid_t group);

// "read", "read or write", "read, write or run", ...; "" for 0.
std::string access_in_words(std::uint16_t perm);

// The status line's sentence of `lost` for the file `shown`, which now has
// owners `now` in place of `before`: "/data/grp.txt now belongs to bin, and
// this disk keeps no access lists, so daemon can no longer read or write it
// and group daemon can no longer read it"; "" when nobody lost anything.
std::string words_for_lost_access(const std::vector<LostAccess>& lost, std::string_view shown, Owners before,
                                  Owners now);

}  // namespace rt::acl
