/*
 * Supplies Dorvane's function table with the routines of its linked libraries, registered into the
 * shared catalogue, and with isvarname and iskeyword entries. Any other name gets an entry whose
 * call throws the unknown-function error. The name check applies length, first-letter, character
 * and keyword rules in turn.
 */
#include "programs/dorvane/platform_routines.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include "core/register_routines.hpp"
#include "display/register_routines.hpp"
#include "runtime/graphics/register_routines.hpp"

namespace dorvane {

namespace {

bool keyword(const std::string& s) {
    static const std::array<const char*, 20> words = {
        "break", "case", "catch", "classdef", "continue", "else", "elseif", "end", "for", "function",
        "global", "if", "otherwise", "parfor", "persistent", "return", "spmd", "switch", "try", "while"};
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return s == w; });
}

// A letter, then letters, digits and underscores, at most 63 characters, and no keyword.
bool valid_name(const std::string& s) {
    // The char is passed as unsigned char because a negative value is undefined for isalpha and
    // isalnum. A name of 64 characters fails on length before its characters are checked.
    if (s.empty() || s.size() > 63 || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }) &&
           !keyword(s);
}

}  // namespace

void register_library_routines() {
    rt::register_graphics_routines(rt::catalogue());
    core::register_routines(rt::catalogue());
    display::register_routines(rt::catalogue());
}

rt::FunctionEntry platform_routine(const std::string& name) {
    if (name == "isvarname") return rt::make_entry(name, 1, 1, [](const std::string& s) { return valid_name(s); });
    if (name == "iskeyword") return rt::make_entry(name, 1, 1, [](const std::string& s) { return keyword(s); });
    rt::FunctionEntry e;
    e.name = name;
    // The error is raised only when the entry is called, so building the table never fails on an
    // unknown name.
    e.entry = [name](int, const rt::List&) -> rt::List { throw rt::Error("Undefined function '" + name + "'."); };
    return e;
}

}  // namespace dorvane
