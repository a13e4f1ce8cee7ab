#pragma once
// The tags a program's code finds its controls by, checked against its
// layout files, so a tag missing from a layout is an error when the program
// starts, naming the tag, instead of an action that quietly finds nothing.
#include <set>
#include <string>
#include <vector>

namespace kit {

// Every tag of the layout file openfig(layout) reads: the window's, its
// menus' (at every depth), its controls' and its axes'.
std::set<std::string> layout_tags(const std::string& layout);

// Throws rt::Error naming the first tag that none of the layouts holds.
void check_tags(const std::vector<std::string>& tags, const std::vector<std::string>& layouts);

}  // namespace kit
