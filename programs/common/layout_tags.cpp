/*
 * Collects every tag a layout file declares and checks that a program's required tags appear
 * across its layouts. A missing tag throws an error that names the tag and the files searched.
 */
#include "programs/common/layout_tags.hpp"

#include "runtime/error.hpp"
#include "graphics/layout/layout_file.hpp"
#include "graphics/layout/openfig.hpp"

namespace kit {

namespace {

// Recurses into children, so submenus at any depth count; untagged items are skipped.
void add_menu_tags(const std::vector<rt::layout::MenuSpec>& menus, std::set<std::string>& tags) {
    for (const rt::layout::MenuSpec& m : menus) {
        if (!m.tag.empty()) tags.insert(m.tag);
        add_menu_tags(m.children, tags);
    }
}

}  // namespace

std::set<std::string> layout_tags(const std::string& layout) {
    const rt::layout::LayoutSpec spec = rt::layout::read_layout(rt::layout_file(layout));
    std::set<std::string> tags;
    if (!spec.tag.empty()) tags.insert(spec.tag);
    add_menu_tags(spec.menus, tags);
    for (const rt::layout::GroupSpec& g : spec.groups)
        for (const auto& row : g.rows)
            for (const rt::layout::ControlSpec& c : row)
                if (!c.tag.empty()) tags.insert(c.tag);
    tags.insert(spec.axes_tags.begin(), spec.axes_tags.end());
    return tags;
}

// Tags from all layouts are pooled, so each required tag needs to appear in only one of them. The
// layouts' file names are joined with ", " for the error text.
void check_tags(const std::vector<std::string>& tags, const std::vector<std::string>& layouts) {
    std::set<std::string> present;
    std::string files;
    for (const std::string& layout : layouts) {
        const std::set<std::string> t = layout_tags(layout);
        present.insert(t.begin(), t.end());
        files += (files.empty() ? "" : ", ") + rt::layout_file(layout).filename().string();
    }
    // Tags are checked in the order given, so the first missing one is the one named.
    for (const std::string& tag : tags)
        if (!present.contains(tag))
            throw rt::Error("No object of the window layout (" + files + ") is tagged \"" + tag + "\".");
}

}  // namespace kit
