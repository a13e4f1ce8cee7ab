/*
 * Reads and writes the kernel's binary access-ACL value, and works out the ACL a replacement file
 * needs so that its former owner and group keep their access. parse checks the byte layout, the
 * tags, the ids and the entry order; value_of writes entries back in the order given.
 * keeping_access turns parsed entries into a Classes record, limits it by the old mask, moves the
 * owner's and group's rights into named entries, computes a new mask and writes the result out
 * through entries_of and value_of. lost_access and the *_in_words helpers build the status-line
 * sentence for disks without ACLs, looking names up through a retrying getpwuid_r or getgrgid_r
 * call.
 */
#include "runtime/access_acl.hpp"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <tuple>

namespace rt::acl {

namespace {

constexpr std::uint32_t kVersion = 2;
// The header is the u32 version alone; each entry is a u16 tag, a u16 perm and a u32 id, so three
// entries make 4 + 3 * 8 = 28 bytes.
constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kEntrySize = 8;

// Folds bytes from the last one down to `at`, so the bytes 02 00 00 00 read as 2. The caller keeps
// at + size within `bytes`; parse checks the total size before any read.
std::uint32_t little_endian(std::string_view bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Writes the lowest byte first, the layout little_endian reads back: the value 2 with size 4
// becomes 02 00 00 00.
void append_little_endian(std::string& bytes, std::uint32_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i, value >>= 8) bytes.push_back(static_cast<char>(value & 0xFF));
}

// The cast lets any number through, but only the six listed tags return true; a combined value
// such as 0x03 falls out of the switch and is refused.
bool known(std::uint16_t tag) {
    switch (static_cast<Tag>(tag)) {
        case Tag::user_obj:
        case Tag::user:
        case Tag::group_obj:
        case Tag::group:
        case Tag::mask:
        case Tag::other:
            return true;
    }
    return false;
}

bool named(Tag tag) { return tag == Tag::user || tag == Tag::group; }

// Orders by tag number, then by id, which is the kernel's order; parse requires each entry to come
// strictly after the previous one, so a duplicate entry is refused too.
bool comes_before(const Entry& a, const Entry& b) {
    return std::tuple(static_cast<std::uint16_t>(a.tag), a.id) < std::tuple(static_cast<std::uint16_t>(b.tag), b.id);
}

// An ACL by its classes; the maps keep the named entries in the kernel's order.
struct Classes {
    std::uint16_t owner = 0;
    std::uint16_t owning_group = 0;
    std::uint16_t other = 0;
    // Empty when the ACL has no mask entry; limit_by_the_mask then treats the mask as 7, letting
    // everything through.
    std::optional<std::uint16_t> mask;
    // Keyed by id, so iterating the map gives ascending ids, the order entries_of must write.
    std::map<std::uint32_t, std::uint16_t> users;
    std::map<std::uint32_t, std::uint16_t> groups;
};

// A later entry of the same tag overwrites an earlier one; input that has passed parse holds none
// twice.
Classes classes_of(const Entries& entries) {
    Classes c;
    for (const Entry& e : entries) switch (e.tag) {
            case Tag::user_obj:
                c.owner = e.perm;
                break;
            case Tag::user:
                c.users[e.id] = e.perm;
                break;
            case Tag::group_obj:
                c.owning_group = e.perm;
                break;
            case Tag::group:
                c.groups[e.id] = e.perm;
                break;
            case Tag::mask:
                c.mask = e.perm;
                break;
            case Tag::other:
                c.other = e.perm;
                break;
        }
    return c;
}

// The entries of `c`, with a mask exactly when there are named entries.
Entries entries_of(const Classes& c) {
    // Writes user_obj, named users, group_obj, named groups, mask, then other: ascending tag
    // numbers, so the output passes parse's order check.
    Entries entries{{Tag::user_obj, c.owner, kNoId}};
    for (const auto& [id, perm] : c.users) entries.push_back({Tag::user, perm, id});
    entries.push_back({Tag::group_obj, c.owning_group, kNoId});
    for (const auto& [id, perm] : c.groups) entries.push_back({Tag::group, perm, id});
    if (c.mask) entries.push_back({Tag::mask, *c.mask, kNoId});
    entries.push_back({Tag::other, c.other, kNoId});
    return entries;
}

// Every entry the mask limits keeps only what the mask let through, so that
// the mask can grow without giving any of them more.
void limit_by_the_mask(Classes& c) {
    // With a mask of 5, a named group entry of 7 keeps 5; the bits it lost were never effective
    // anyway.
    const std::uint16_t mask = c.mask.value_or(7);
    c.owning_group &= mask;
    for (auto& [id, perm] : c.users) perm &= mask;
    for (auto& [id, perm] : c.groups) perm &= mask;
}

// The mask that takes nothing away, where there are named entries.
void set_the_mask(Classes& c) {
    // With group_obj 4 and one named user of 6, the mask becomes 6. Without named entries no mask
    // is written, which parse also accepts.
    c.mask.reset();
    if (c.users.empty() && c.groups.empty()) return;
    std::uint16_t mask = c.owning_group;
    for (const auto& [id, perm] : c.users) mask |= perm;
    for (const auto& [id, perm] : c.groups) mask |= perm;
    c.mask = mask;
}

// The system's record of `id` by `lookup` (getpwuid_r or getgrgid_r), whose
// texts live in `buffer`; false when it has none or cannot say.
template <typename Record, typename Lookup>
bool record_of(std::uint32_t id, Lookup lookup, Record& record, std::string& buffer) {
    // Starts at 1024 bytes and multiplies by 4 on each ERANGE, for at most 8 tries; a zero return
    // with no record found means the id is unknown.
    buffer.resize(1024);
    for (int attempt = 0; attempt < 8; ++attempt) {
        Record* found = nullptr;
        const int failure = lookup(id, &record, buffer.data(), buffer.size(), &found);
        if (failure == 0) return found != nullptr;
        if (failure != ERANGE) return false;
        buffer.resize(buffer.size() * 4);
    }
    return false;
}

// "" for a user or group without a name.
std::string user_name(uid_t user) {
    passwd record{};
    std::string buffer;
    // An unknown user, a lookup error or a null name all give "".
    return record_of(user, ::getpwuid_r, record, buffer) && record.pw_name != nullptr ? record.pw_name : "";
}

std::string group_name(gid_t group) {
    struct group record {};
    std::string buffer;
    return record_of(group, ::getgrgid_r, record, buffer) && record.gr_name != nullptr ? record.gr_name : "";
}

}  // namespace

std::optional<Entries> parse(std::string_view value) {
    // Rejects a value shorter than the header, or one whose body is not a whole number of 8-byte
    // entries.
    if (value.size() < kHeaderSize || (value.size() - kHeaderSize) % kEntrySize != 0) return std::nullopt;
    if (little_endian(value, 0, 4) != kVersion) return std::nullopt;
    Entries entries;
    entries.reserve((value.size() - kHeaderSize) / kEntrySize);
    for (std::size_t at = kHeaderSize; at < value.size(); at += kEntrySize) {
        const auto tag = static_cast<std::uint16_t>(little_endian(value, at, 2));
        const auto perm = static_cast<std::uint16_t>(little_endian(value, at + 2, 2));
        const std::uint32_t id = little_endian(value, at + 4, 4);
        if (!known(tag) || perm > 7) return std::nullopt;
        const Entry entry{static_cast<Tag>(tag), perm, id};
        // A named entry must carry a real id and any other entry must carry kNoId; the two flags
        // being equal catches both wrong cases.
        if (named(entry.tag) == (id == kNoId)) return std::nullopt;
        if (!entries.empty() && !comes_before(entries.back(), entry)) return std::nullopt;
        entries.push_back(entry);
    }
    const auto has = [&](Tag tag) {
        for (const Entry& e : entries)
            if (e.tag == tag) return true;
        return false;
    };
    // The owner, owning group and other entries are required, and a mask is required once any
    // named entry exists.
    if (!has(Tag::user_obj) || !has(Tag::group_obj) || !has(Tag::other)) return std::nullopt;
    if ((has(Tag::user) || has(Tag::group)) && !has(Tag::mask)) return std::nullopt;
    return entries;
}

std::string value_of(const Entries& entries) {
    std::string value;
    value.reserve(kHeaderSize + entries.size() * kEntrySize);
    append_little_endian(value, kVersion, 4);
    for (const Entry& e : entries) {
        append_little_endian(value, static_cast<std::uint16_t>(e.tag), 2);
        append_little_endian(value, e.perm, 2);
        append_little_endian(value, e.id, 4);
    }
    return value;
}

Entries of_mode(mode_t mode) {
    // A mode of 0754 gives user_obj 7, group_obj 5 and other 4.
    const auto bits = [&](int shift) { return static_cast<std::uint16_t>((mode >> shift) & 7); };
    return {{Tag::user_obj, bits(6), kNoId}, {Tag::group_obj, bits(3), kNoId}, {Tag::other, bits(0), kNoId}};
}

std::optional<std::string> keeping_access(Owners before, mode_t mode, std::string_view acl, Owners now) {
    // An empty `acl` means the file had no ACL, so its entries are rebuilt from the mode bits.
    const std::optional<Entries> old = acl.empty() ? std::optional(of_mode(mode)) : parse(acl);
    if (!old) return std::nullopt;
    // Checked only after parsing, so a malformed `acl` still gives nullopt even when the owners
    // are unchanged.
    if (now == before) return std::string(acl);
    Classes c = classes_of(*old);
    // Masking first makes the bits moved into named entries the effective ones, not whatever the
    // raw entries held.
    limit_by_the_mask(c);
    if (now.user != before.user) {
        // The new owner's named entry goes, since user_obj now speaks for them; the former owner
        // takes user_obj's bits, and user_obj itself keeps them.
        c.users.erase(now.user);
        c.users[before.user] = c.owner;
    }
    if (now.group != before.group) {
        // The former group's rights are group_obj's joined with its own named entry: 4 and 2 give
        // 6.
        std::uint16_t former = c.owning_group;
        if (const auto own = c.groups.find(before.group); own != c.groups.end()) former |= own->second;
        if (const auto next = c.groups.find(now.group); next != c.groups.end()) {
            c.owning_group = next->second;
            c.groups.erase(next);
        } else {
            // The new group had no entry of its own, so its members had been getting other's bits.
            c.owning_group = c.other;
        }
        c.groups[before.group] = former;
    }
    // The mask is computed after every move, so it lets through exactly what the new entries give.
    set_the_mask(c);
    return value_of(entries_of(c));
}

std::vector<LostAccess> lost_access(Owners before, mode_t before_mode, Owners now, mode_t now_mode,
                                    bool former_owner_in_new_group) {
    const auto bits = [](mode_t mode, int shift) { return static_cast<std::uint16_t>((mode >> shift) & 7); };
    std::vector<LostAccess> lost;
    const auto lose = [&](LostAccess::Who who, std::uint32_t id, std::uint16_t had, std::uint16_t has) {
        // Only bits that were there before and are gone now count: had 6 and has 4 leave 2, the
        // write bit.
        if (const auto gone = static_cast<std::uint16_t>(had & ~has); gone != 0) lost.push_back({who, id, gone});
    };
    if (now.user != before.user)
        lose(LostAccess::Who::user, before.user, bits(before_mode, 6),
             former_owner_in_new_group ? bits(now_mode, 3) : bits(now_mode, 0));
    if (now.group != before.group) lose(LostAccess::Who::group, before.group, bits(before_mode, 3), bits(now_mode, 0));
    return lost;
}

bool is_member(uid_t user, gid_t group) {
    passwd record{};
    std::string buffer;
    // A user the system cannot look up is a member of nothing.
    if (!record_of(user, ::getpwuid_r, record, buffer) || record.pw_name == nullptr) return false;
    if (record.pw_gid == group) return true;
    // Starts with 32 slots; when getgrouplist fails, the list grows to the count it reported or to
    // double its size, whichever is larger, for at most 8 tries.
    std::vector<gid_t> groups(32);
    for (int attempt = 0; attempt < 8; ++attempt) {
        int count = static_cast<int>(groups.size());
        if (::getgrouplist(record.pw_name, record.pw_gid, groups.data(), &count) >= 0) {
            // Clamped to the vector's size so a reported count larger than the buffer cannot make
            // the search run past it.
            groups.resize(std::min(groups.size(), static_cast<std::size_t>(std::max(count, 0))));
            return std::find(groups.begin(), groups.end(), group) != groups.end();
        }
        groups.resize(std::max(static_cast<std::size_t>(std::max(count, 0)), groups.size() * 2));
    }
    return false;
}

std::string user_in_words(uid_t user) {
    const std::string name = user_name(user);
    // A user gets a bare name, while group_in_words always adds "group ", so the two can be told
    // apart in one sentence.
    return name.empty() ? "user " + std::to_string(user) : name;
}

std::string group_in_words(gid_t group) {
    const std::string name = group_name(group);
    return "group " + (name.empty() ? std::to_string(group) : name);
}

std::string access_in_words(std::uint16_t perm) {
    std::vector<const char*> words;
    if ((perm & kRead) != 0) words.push_back("read");
    if ((perm & kWrite) != 0) words.push_back("write");
    if ((perm & kRun) != 0) words.push_back("run");
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Commas go between words and " or " before the last one, so 7 gives "read, write or run".
        if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
        text += words[i];
    }
    return text;
}

std::string words_for_lost_access(const std::vector<LostAccess>& lost, std::string_view shown, Owners before,
                                  Owners now) {
    // An empty list yields "", so nothing is shown when no access was lost.
    if (lost.empty()) return "";
    std::string text(shown);
    text += " now belongs to ";
    // Names the new owner when the user changed, otherwise the new group.
    text += now.user != before.user ? user_in_words(now.user) : group_in_words(now.group);
    text += ", and this disk keeps no access lists, so ";
    for (std::size_t i = 0; i < lost.size(); ++i) {
        if (i > 0) text += " and ";
        const LostAccess& l = lost[i];
        text += l.who == LostAccess::Who::user ? user_in_words(l.id) : group_in_words(l.id);
        text += " can no longer " + access_in_words(l.perm) + " it";
    }
    return text;
}

}  // namespace rt::acl
