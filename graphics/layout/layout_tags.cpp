/*
 * Collects the layout's non-empty tags in file order: the window's, its menus' depth first, its
 * controls' group by group and row by row, then its axes'.
 */
#include "graphics/layout/layout_tags.hpp"

namespace rt::layout {

namespace {

// Depth first, so a menu's tag comes before its submenus' tags, as the file nests them.
void add_menu_tags(const std::vector<MenuSpec>& menus, std::vector<std::string>& tags) {
    for (const MenuSpec& m : menus) {
        if (!m.tag.empty()) tags.push_back(m.tag);
        add_menu_tags(m.children, tags);
    }
}

}  // namespace

std::vector<std::string> layout_tags(const LayoutSpec& spec) {
    // read_layout refuses a tag given twice, so the list needs no merging.
    std::vector<std::string> tags;
    if (!spec.tag.empty()) tags.push_back(spec.tag);
    add_menu_tags(spec.menus, tags);
    for (const GroupSpec& g : spec.groups)
        for (const auto& row : g.rows)
            for (const ControlSpec& c : row)
                if (!c.tag.empty()) tags.push_back(c.tag);
    for (const std::string& t : spec.axes_tags)
        if (!t.empty()) tags.push_back(t);
    return tags;
}

}  // namespace rt::layout
