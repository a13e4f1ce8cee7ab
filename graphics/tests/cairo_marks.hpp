#pragma once
// The marks by which the EPS and SVG writers find the runs of markers in the
// text Cairo writes of a page, and the ways another Cairo might write them or
// lose them, as rewrites for rt::render::testing::CairoTextRewrite. Header
// only, for the tests of every library and program that exports.
#include <cstddef>
#include <string>

namespace cairo_marks {

inline const std::string kEpsMark = "0.125 0.125 0.5 0.25 re f";
inline const std::string kSvgMark = "M 0.125 0.125 L 0.625 0.125 L 0.625 0.375 L 0.125 0.375 Z";

// The marks as another Cairo might write them, or lose them.
inline void rewrite_every_mark(std::string& drawn, bool eps) {
    const std::string& mark = eps ? kEpsMark : kSvgMark;
    const std::string other =
        eps ? "0.125 0.125 m 0.625 0.125 l 0.625 0.375 l 0.125 0.375 l h f" : "M 0.125 0.125 H 0.625 V 0.375 H 0.125 Z";
    for (std::size_t at = drawn.find(mark); at != std::string::npos; at = drawn.find(mark, at + other.size()))
        drawn.replace(at, mark.size(), other);
}

inline void lose_the_first_mark(std::string& drawn, bool eps) {
    const std::size_t at = drawn.find(eps ? kEpsMark : kSvgMark);
    if (at != std::string::npos) drawn.replace(at, 5, "0.126");
}

// Cairo's text without a single mark (the runs' places all lost).
inline void lose_every_mark(std::string& drawn, bool eps) {
    if (eps) {
        for (std::size_t at = drawn.find(kEpsMark); at != std::string::npos; at = drawn.find(kEpsMark))
            drawn.erase(at, kEpsMark.size());
        return;
    }
    for (std::size_t at = drawn.find(kSvgMark); at != std::string::npos; at = drawn.find(kSvgMark)) {
        const std::size_t begin = drawn.rfind("<path", at), end = drawn.find("/>", at) + 2;
        drawn.erase(begin, end - begin);
    }
}

// A mark more than there are runs: a rectangle of the page's corner drawn
// the way a mark is.
inline void one_mark_too_many(std::string& drawn, bool eps) {
    if (eps) {
        const std::size_t at = drawn.find(kEpsMark);
        drawn.insert(at, kEpsMark + "\n");
        return;
    }
    const std::size_t at = drawn.find(kSvgMark);
    const std::size_t begin = drawn.rfind("<path", at), end = drawn.find("/>", at) + 2;
    drawn.insert(begin, drawn.substr(begin, end - begin) + "\n");
}

struct Rewrite {
    const char* name;
    void (*rewrite)(std::string&, bool);
};
inline const Rewrite kRewrites[] = {
    {"every mark in another form", rewrite_every_mark},
    {"the first mark lost", lose_the_first_mark},
    {"every mark lost", lose_every_mark},
    {"one mark too many", one_mark_too_many},
};

}  // namespace cairo_marks
