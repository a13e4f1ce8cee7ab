#pragma once
// Window layout files (figures/NAME.json): what they hold, read into plain
// structures. figures/README.md documents the schema.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "graphics/types.hpp"

namespace rt::layout {

struct MenuSpec {
    std::string label, tag, callback;
    bool checked = false, enable = true, separator = false;
    std::vector<MenuSpec> children;
};

struct ControlSpec {
    ControlStyle style = ControlStyle::PushButton;
    std::string tag;
    std::vector<std::string> string;  // a text, or the items / lines of a list
    bool string_is_list = false;      // given as a list
    double value = 0;
    bool enable = true;
    std::string callback, tooltip;
    double min = 0, max = 1;
    double width = 0;  // pixels; 0 shares the row's free width
    int lines = 0;     // height in text lines (multi-line edits, list boxes)
};

struct GroupSpec {
    std::string title;
    std::vector<std::vector<ControlSpec>> rows;
};

struct LayoutSpec {
    std::string tag, name, title;
    double width = 1180, height = 780;
    std::optional<Color> color;  // nullopt: the default window colour
    // What the window system's close does: "hide" keeps the window with what
    // it shows, for when it is shown again; "end" (a program's main window)
    // closes every window of the program, which ends it; empty closes it.
    std::string close;
    std::vector<MenuSpec> menus;
    std::vector<std::string> axes_tags;  // one entry per axes
    double panel_width = 380;
    std::vector<GroupSpec> groups;
};

// Reads and checks a layout file; throws rt::Error naming the file for text
// that is not JSON or does not follow the schema (unknown style, a value of
// the wrong kind, a duplicate tag).
LayoutSpec read_layout(const std::filesystem::path& file);
LayoutSpec parse_layout(const std::string& json_text, const std::string& file_name);

}  // namespace rt::layout
