#pragma once
// A tag naming an object of a program's windows. Every program gets one
// constant per tag of its layout files, generated at build time from
// figures/<Name>.json (programs/<name>/tags.hpp, namespace
// <name>::tags). The kit's window calls take a Tag, never a bare text, so a
// tag that no layout holds is a compile error.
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

// Every tag of `wanted` (Tags, or the names display/ reads) is among
// `present`: a program asserts at compile time that its layouts hold the
// tags a kit feature or a display routine reads.
template <std::size_t N, class Wanted, std::size_t M>
consteval bool holds_tags(const Tag (&present)[N], const Wanted (&wanted)[M]) {
    for (const Wanted& w : wanted) {
        bool found = false;
        for (const Tag& p : present) found = found || tag_name(p) == tag_name(w);
        if (!found) return false;
    }
    return true;
}

}  // namespace kit
