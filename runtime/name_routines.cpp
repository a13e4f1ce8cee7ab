/*
 * Decides whether a string is a reserved word of the language or a valid variable name, and
 * registers both checks in a catalogue under those names. The variable-name check uses the keyword
 * check as its last step.
 */
#include "runtime/name_routines.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace rt {

bool iskeyword(const std::string& s) {
    static const std::array<const char*, 20> words = {
        "break",  "case", "catch",     "classdef", "continue",   "else",   "elseif", "end",    "for", "function",
        "global", "if",   "otherwise", "parfor",   "persistent", "return", "spmd",   "switch", "try", "while"};
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return s == w; });
}

bool isvarname(const std::string& s) {
    // The first-character test runs before the scan, so an empty string or a leading digit or
    // underscore fails at once. The cast keeps bytes above 127 from reaching isalpha as negative
    // values.
    if (s.empty() || s.size() > 63 || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }) &&
           !iskeyword(s);
}

void register_name_routines(Catalogue& catalogue) {
    catalogue.add(make_entry("isvarname", 1, 1, [](const std::string& s) { return isvarname(s); }));
    catalogue.add(make_entry("iskeyword", 1, 1, [](const std::string& s) { return iskeyword(s); }));
}

}  // namespace rt
