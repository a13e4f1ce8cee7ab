#pragma once
// A tag naming an object of a program's windows. Every program gets one
// constant per tag of its layout files, generated at build time from
// figures/<Name>.json (programs/<name>/tags.hpp, namespace
// <name>::tags). The kit's window calls take a Tag, never a bare text, so a
// tag that no layout holds is a compile error.
#include <array>
#include <cstddef>
#include <string_view>

namespace kit {

class Tag {
public:
    explicit constexpr Tag(const char* name) : name_(name) {}
    constexpr const char* name() const { return name_; }
    friend constexpr bool operator==(Tag a, Tag b) { return std::string_view(a.name_) == std::string_view(b.name_); }

private:
    const char* name_;
};

constexpr std::string_view tag_name(Tag t) { return t.name(); }
constexpr std::string_view tag_name(const char* t) { return t; }

// Controls an action switches on or off together (kit::set_enable(group,
// on), window.hpp), named once by their program:
//     inline constexpr kit::ControlGroup saves{tags::Save, tags::SaveLog};
template <std::size_t N>
struct ControlGroup {
    std::array<Tag, N> tags;
};
template <class... T>
ControlGroup(T...) -> ControlGroup<sizeof...(T)>;

// Every tag of `wanted` (Tags, the names display/ reads, or a control group)
// is among `present`: a program asserts at compile time that its layouts
// hold the tags a kit feature or a display routine reads.
template <std::size_t N>
consteval bool holds_tag(const Tag (&present)[N], std::string_view wanted) {
    for (const Tag& p : present)
        if (tag_name(p) == wanted) return true;
    return false;
}
template <std::size_t N, class Wanted, std::size_t M>
consteval bool holds_tags(const Tag (&present)[N], const Wanted (&wanted)[M]) {
    for (const Wanted& w : wanted)
        if (!holds_tag(present, tag_name(w))) return false;
    return true;
}
template <std::size_t N, std::size_t M>
consteval bool holds_tags(const Tag (&present)[N], const ControlGroup<M>& wanted) {
    for (const Tag& w : wanted.tags)
        if (!holds_tag(present, tag_name(w))) return false;
    return true;
}

}  // namespace kit
