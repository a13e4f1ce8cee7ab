/*
 * Opens windows from layout files and keeps data with them. figures_folder picks the layout
 * folder, and layout_file checks a name and builds its path there. openfig either finds an open
 * window with the same layout name or reads the file and builds a new one. guihandles and guidata
 * first go from any object to its window, then work on that window.
 */
#include "graphics/layout/openfig.hpp"

#include <cctype>
#include <cstdlib>

#include "graphics/figures.hpp"
#include "graphics/layout/layout_engine.hpp"
#include "graphics/layout/layout_file.hpp"
#include "graphics/objects.hpp"
#include "runtime/error.hpp"

namespace rt {

namespace {

// A function-local static, so it exists before its first use and starts empty, which means the
// default folder.
std::filesystem::path& folder_override() {
    static std::filesystem::path p;
    return p;
}

bool valid_field_name(const std::string& s) {
    // The first character must be a letter, and every character after it a letter, digit or
    // underscore: "ok_1" passes, while "1ok" and "a-b" fail.
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// A layout name is a bare file name: no folders, so a name from a control or
// a file can never reach outside the layout folder.
void check_name(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." ||
        name == "..")
        throw Error("Invalid figure file name \"" + name + "\".");
}

}  // namespace

std::filesystem::path figures_folder() {
    if (!folder_override().empty()) return folder_override();
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("SHAPES_FIGURES"); env && *env) return env;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "figures";
    return exe.parent_path() / "figures";
}

void set_figures_folder(const std::filesystem::path& folder) { folder_override() = folder; }

std::filesystem::path layout_file(const std::string& name) {
    check_name(name);
    std::string file = name;
    // Adds ".json" unless the name already ends in it: "main" becomes "main.json", and "main.json"
    // stays as it is.
    if (file.size() < 5 || file.substr(file.size() - 5) != ".json") file += ".json";
    return figures_folder() / file;
}

Handle openfig(const std::string& name, std::string_view policy) {
    check_name(name);
    std::string p(policy);
    // The policy is compared case-insensitively, so "Reuse" and "NEW" are both accepted.
    for (char& c : p) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (p != "reuse" && p != "new") throw Error("Unknown openfig policy \"" + std::string(policy) + "\".");
    // The window returned comes forward: the one already open, over the
    // windows that may have covered it since, and a new one as it opens.
    if (p == "reuse")
        for (Handle f : graphics().figures())
            if (graphics().figure(f).layout_name == name) {
                // The found window becomes the current figure before it is brought forward.
                figure(f);
                bring_forward(f);
                return f;
            }
    // This runs for "new", and for "reuse" when no open window has this layout name.
    layout::LayoutSpec spec = layout::read_layout(layout_file(name));
    const Handle f = layout::build_window(spec, name);
    bring_forward(f);
    return f;
}

Record guihandles(Handle h) {
    Handle fig = graphics().figure_of(h);
    if (fig == 0) throw Error("guihandles needs an object of a window.");
    Record r;
    for (Handle o : findobj(fig, {})) {
        const std::string& tag = graphics().object(o).tag;
        // When two objects share a tag, the first in findobj order keeps the field.
        if (valid_field_name(tag) && !r.has(tag)) r.set(tag, Value(o));
    }
    return r;
}

void guidata(Handle h, const Value& data) {
    Handle fig = graphics().figure_of(h);
    if (fig == 0) throw Error("guidata needs an object of a window.");
    graphics().mutable_as<FigureObject>(fig).app_data = data;
}

Value guidata(Handle h) {
    Handle fig = graphics().figure_of(h);
    if (fig == 0) throw Error("guidata needs an object of a window.");
    const Value& v = graphics().figure(fig).app_data;
    // A window where nothing was stored reads as a 0-by-0 matrix.
    return v.is_none() ? Value(Matrix(0, 0)) : v;
}

}  // namespace rt
