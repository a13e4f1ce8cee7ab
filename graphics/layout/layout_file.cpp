/*
 * Turns a JSON layout text into a LayoutSpec, and throws rt::Error for any unknown field, wrong
 * type, out-of-range value or tag used twice, with a message that names the file and the place in
 * it. read_layout reads a file's bytes and hands them to parse_layout. parse_layout parses into a
 * Document, whose destructor empties the tree from its leaves up without allocating, then walks
 * the figure, menus, axes and panel sections with one Reader. The Reader holds the file name for
 * messages and the set of tags claimed so far, so a tag must be unique across the whole file,
 * whether on the figure, a menu item, an axes or a control. A field that is absent or null takes
 * its default.
 */
#include "graphics/layout/layout_file.hpp"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <new>
#include <set>

#include <nlohmann/json.hpp>

#include "graphics/figures.hpp"
#include "runtime/error.hpp"

namespace rt::layout {

namespace {

using json = nlohmann::json;

// Whether v is the text t. Not v == t: the library's comparison makes a json
// of t inside a function that may not throw, so running out of memory there
// would end the program.
bool is_text(const json& v, const char* t) { return v.is_string() && v.get_ref<const std::string&>() == t; }

// Empties the arrays and objects of j from its leaves up, down to `depth`
// levels, allocating nothing.
void dismantle(json& j, int depth) noexcept {
    // Zero levels left: whatever nests below this is left to the library's destructor.
    if (depth == 0) return;
    if (j.is_array()) {
        // The children are emptied first, so clearing the container destroys only values with
        // nothing nested inside.
        for (json& e : j.get_ref<json::array_t&>()) dismantle(e, depth - 1);
        j.get_ref<json::array_t&>().clear();
    } else if (j.is_object()) {
        for (auto& e : j.get_ref<json::object_t&>()) dismantle(e.second, depth - 1);
        j.get_ref<json::object_t&>().clear();
    }
}

// A parsed document, taken apart from its leaves up when it goes. The
// library's own destructor first moves the tree into a list it allocates,
// in a function that may not throw: a document that went while memory ran
// out would end the program. A layout is a few levels deep; a deeper part
// is left to the library.
struct Document {
    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    // Sixty-four levels from the root, which is far more than a layout uses.
    ~Document() { dismantle(doc, 64); }
    // Mutable, so that parse_layout can fill a const Document.
    mutable json doc;
};

// One Reader serves a whole parse; its tag set grows as sections are read.
struct Reader {
    std::string file;
    std::set<std::string> tags;

    // Always throws; being noreturn lets flag end without a return after it.
    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw Error("Layout file " + file + ": " + where + ": " + what);
    }

    // A key outside the list fails, so a misspelt field such as "lable" is reported rather than
    // silently ignored.
    void only_keys(const json& j, const std::string& where, std::initializer_list<const char*> keys) const {
        if (!j.is_object()) fail(where, "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) fail(where, "unknown field \"" + it.key() + "\"");
        }
    }

    // A missing or null key gives the default; a number or list in its place fails.
    std::string text(const json& j, const char* key, const std::string& where, const std::string& dflt = "") const {
        if (!j.contains(key) || j[key].is_null()) return dflt;
        if (!j[key].is_string()) fail(where, std::string("\"") + key + "\" must be a text");
        return j[key].get<std::string>();
    }

    // Any JSON number is taken, and integers are read as doubles.
    double number(const json& j, const char* key, const std::string& where, double dflt) const {
        if (!j.contains(key) || j[key].is_null()) return dflt;
        if (!j[key].is_number()) fail(where, std::string("\"") + key + "\" must be a number");
        return j[key].get<double>();
    }

    // True/false and "on"/"off" are both accepted; "yes" or 1 fails.
    bool flag(const json& j, const char* key, const std::string& where, bool dflt) const {
        if (!j.contains(key) || j[key].is_null()) return dflt;
        const json& v = j[key];
        if (v.is_boolean()) return v.get<bool>();
        if (is_text(v, "on") || is_text(v, "off")) return is_text(v, "on");
        fail(where, std::string("\"") + key + "\" must be true/false or \"on\"/\"off\"");
    }

    // An empty tag is never claimed, so any number of untagged objects may share the file.
    void claim_tag(const std::string& tag, const std::string& where) {
        if (tag.empty()) return;
        if (!tags.insert(tag).second) fail(where, "duplicate tag \"" + tag + "\"");
    }

    // Reads itself recursively for children, and the place grows with each level, as in menu >
    // File > item, where "item" stands for an unlabelled parent.
    MenuSpec menu(const json& j, const std::string& where) {
        only_keys(j, where, {"label", "tag", "callback", "checked", "enable", "separator", "children"});
        MenuSpec m;
        m.label = text(j, "label", where);
        m.tag = text(j, "tag", where);
        claim_tag(m.tag, where);
        m.callback = text(j, "callback", where);
        m.checked = flag(j, "checked", where, false);
        m.enable = flag(j, "enable", where, true);
        m.separator = flag(j, "separator", where, false);
        if (j.contains("children")) {
            if (!j["children"].is_array()) fail(where, "\"children\" must be a list");
            for (std::size_t i = 0; i < j["children"].size(); ++i)
                m.children.push_back(menu(j["children"][i], where + " > " + (m.label.empty() ? "item" : m.label)));
        }
        return m;
    }

    // Fails on the first bad field, in the order the fields are read below.
    ControlSpec control(const json& j, const std::string& where) {
        only_keys(j, where,
                  {"style", "tag", "string", "value", "enable", "callback", "max", "min", "tooltip", "width", "lines"});
        ControlSpec c;
        std::string style = text(j, "style", where);
        if (style.empty()) fail(where, "a control needs a \"style\"");
        // style_from_name throws rt::Error for an unknown name, and that error is replaced here by
        // one that gives the place.
        try {
            c.style = style_from_name(style);
        } catch (const Error&) {
            fail(where, "unknown style \"" + style + "\"");
        }
        // Frames are refused here: the only frames are the ones build_window makes for group
        // titles.
        if (c.style == ControlStyle::Frame) fail(where, "unknown style \"" + style + "\"");
        c.tag = text(j, "tag", where);
        // The place gains the tag, as in group "Data" "load".
        claim_tag(c.tag, where + " \"" + c.tag + "\"");
        if (j.contains("string") && !j["string"].is_null()) {
            const json& s = j["string"];
            // A single text becomes a one-item list with string_is_list left false, so
            // build_window passes it as a plain text.
            if (s.is_string()) {
                c.string = {s.get<std::string>()};
            } else if (s.is_array()) {
                for (const json& e : s) {
                    if (!e.is_string()) fail(where, "\"string\" items must be texts");
                    c.string.push_back(e.get<std::string>());
                }
                // Set for an array even when it is empty, so build_window passes an empty list.
                c.string_is_list = true;
            } else {
                fail(where, "\"string\" must be a text or a list of texts");
            }
        }
        // Popup menus and list boxes default to Value 1, and every other style defaults to 0.
        bool is_list = c.style == ControlStyle::PopupMenu || c.style == ControlStyle::ListBox;
        c.value = number(j, "value", where, is_list ? 1 : 0);
        // This check comes first to give its own message for a text other than "on"/"off";
        // booleans still pass through flag.
        if (j.contains("enable") && j["enable"].is_string() && !is_text(j["enable"], "on") &&
            !is_text(j["enable"], "off"))
            fail(where, "\"enable\" must be \"on\" or \"off\"");
        c.enable = flag(j, "enable", where, true);
        c.callback = text(j, "callback", where);
        c.tooltip = text(j, "tooltip", where);
        c.min = number(j, "min", where, 0);
        c.max = number(j, "max", where, 1);
        // Zero means no fixed width: the layout engine uses layout_width only when it is positive.
        c.width = number(j, "width", where, 0);
        if (c.width < 0) fail(where, "\"width\" must not be negative");
        // Bounded before the int cast; a fraction is cut, so 2.7 gives 2 lines.
        double lines = number(j, "lines", where, 0);
        if (lines < 0 || lines > 1000) fail(where, "\"lines\" out of range");
        c.lines = static_cast<int>(lines);
        return c;
    }
};

}  // namespace

LayoutSpec parse_layout(const std::string& json_text, const std::string& file_name) {
    Reader r{file_name, {}};
    // Declared before the try block, so that a tree only partly read when the parse fails is still
    // taken apart by its destructor.
    const Document document;
    json& doc = document.doc;
    try {
        // Read into a document of ours, so that a part read before memory
        // ran out is taken apart as any other.
        std::istringstream in(json_text);
        in >> doc;
        // operator>> reads one value only, so text such as "{} x" is caught here by looking past
        // trailing whitespace.
        if (!(in >> std::ws).eof()) throw Error("Layout file " + file_name + " is not valid JSON: text after its end");
    } catch (const json::exception& e) {
        // parse_error, and out_of_range for a number beyond a double.
        throw Error("Layout file " + file_name + " is not valid JSON: " + e.what());
    }
    // The top level must be an object holding only these sections.
    r.only_keys(doc, "top level", {"figure", "menus", "axes", "panel"});
    LayoutSpec spec;
    // Only "figure" is required; menus, axes and panel may be left out.
    if (!doc.contains("figure")) r.fail("top level", "no \"figure\"");
    const json& f = doc["figure"];
    r.only_keys(f, "figure", {"tag", "name", "title", "size", "color", "close"});
    spec.tag = r.text(f, "tag", "figure");
    r.claim_tag(spec.tag, "figure");
    spec.name = r.text(f, "name", "figure");
    spec.title = r.text(f, "title", "figure");
    // A null close reads as "" and fails; build_window turns "end" into the CloseRequestFcn
    // "closeall".
    if (f.contains("close")) {
        spec.close = r.text(f, "close", "figure");
        if (spec.close != "hide" && spec.close != "end")
            r.fail("figure", "\"close\" must be \"hide\", \"end\" or left out");
    }
    // Each side must lie from 1 to 20000; with no size, LayoutSpec's own defaults are kept.
    if (f.contains("size")) {
        const json& s = f["size"];
        if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_number() || s[0].get<double>() < 1 ||
            s[1].get<double>() < 1 || s[0].get<double>() > 20000 || s[1].get<double>() > 20000)
            r.fail("figure", "\"size\" must be [width, height] in pixels");
        spec.width = s[0].get<double>();
        spec.height = s[1].get<double>();
    }
    // A null color counts as absent and leaves spec.color empty, so build_window keeps the
    // figure's color.
    if (f.contains("color") && !f["color"].is_null()) {
        const json& c = f["color"];
        if (!c.is_array() || c.size() != 3) r.fail("figure", "\"color\" must be null or [r, g, b]");
        double v[3];
        // Every component is checked against 0 to 1 before it is stored.
        for (int i = 0; i < 3; ++i) {
            if (!c[i].is_number() || c[i].get<double>() < 0 || c[i].get<double>() > 1)
                r.fail("figure", "\"color\" values must be numbers from 0 to 1");
            v[i] = c[i].get<double>();
        }
        spec.color = Color{v[0], v[1], v[2]};
    }
    if (doc.contains("menus")) {
        if (!doc["menus"].is_array()) r.fail("menus", "must be a list");
        // Every top-level item starts with the place "menu".
        for (const json& m : doc["menus"]) spec.menus.push_back(r.menu(m, "menu"));
    }
    if (doc.contains("axes")) {
        if (!doc["axes"].is_array()) r.fail("axes", "must be a list");
        for (const json& a : doc["axes"]) {
            // An entry may hold only a tag; an untagged entry still adds one axes.
            r.only_keys(a, "axes", {"tag"});
            std::string tag = r.text(a, "tag", "axes");
            r.claim_tag(tag, "axes");
            spec.axes_tags.push_back(tag);
        }
    }
    if (doc.contains("panel")) {
        const json& p = doc["panel"];
        r.only_keys(p, "panel", {"width", "groups"});
        // A missing width keeps the spec's default; zero is allowed, a negative width is not.
        spec.panel_width = r.number(p, "width", "panel", spec.panel_width);
        if (spec.panel_width < 0) r.fail("panel", "\"width\" must not be negative");
        if (p.contains("groups")) {
            if (!p["groups"].is_array()) r.fail("panel", "\"groups\" must be a list");
            for (const json& g : p["groups"]) {
                r.only_keys(g, "group", {"title", "rows"});
                GroupSpec gs;
                gs.title = r.text(g, "title", "group");
                // Names the group by its title in messages about its rows and controls.
                std::string where = "group \"" + gs.title + "\"";
                if (g.contains("rows")) {
                    if (!g["rows"].is_array()) r.fail(where, "\"rows\" must be a list");
                    for (const json& row : g["rows"]) {
                        // An empty row is kept, and the layout engine still gives it one row's
                        // height.
                        if (!row.is_array()) r.fail(where, "each row must be a list of controls");
                        std::vector<ControlSpec> rs;
                        for (const json& c : row) rs.push_back(r.control(c, where));
                        gs.rows.push_back(std::move(rs));
                    }
                }
                spec.groups.push_back(std::move(gs));
            }
        }
    }
    return spec;
}

LayoutSpec read_layout(const std::filesystem::path& file) {
    // Cleared so that a stale errno is not taken for ENOMEM below.
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // The stream's FILE could not be allocated: memory running out, not a
        // missing layout.
        if (errno == ENOMEM) throw std::bad_alloc();
        throw Error("Cannot open layout file " + file.string() + ".");
    }
    // Read through iterators rather than `<< rdbuf()`, which catches memory
    // running out and leaves a cut text that would be reported as bad JSON.
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // bad() means a read failed; reaching the end alone sets only eof and fail.
    if (in.bad()) throw Error("Cannot read layout file " + file.string() + ".");
    // The path's text names the file in every message parse_layout throws.
    return parse_layout(text, file.string());
}

}  // namespace rt::layout
