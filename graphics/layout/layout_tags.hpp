#pragma once
// The tags a layout file gives its objects.
#include <string>
#include <vector>

#include "graphics/layout/layout_file.hpp"

namespace rt::layout {

// Every tag of the layout, each once, in file order: the window's, its
// menus' (at every depth), its controls' and its axes'.
std::vector<std::string> layout_tags(const LayoutSpec& spec);

}  // namespace rt::layout
