#include "programs/dorvane/platform_routines.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include "core/register_routines.hpp"
#include "display/register_routines.hpp"
#include "runtime/frontend.hpp"
#include "runtime/graphics/graphics.hpp"
#include "runtime/layout/openfig.hpp"

namespace dorvane {

namespace {

bool valid_name(const std::string& s) {
    if (s.empty() || s.size() > 63 || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

bool keyword(const std::string& s) {
    static const std::array<const char*, 20> words = {
        "break", "case", "catch", "classdef", "continue", "else", "elseif", "end", "for", "function",
        "global", "if", "otherwise", "parfor", "persistent", "return", "spmd", "switch", "try", "while"};
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return s == w; });
}

const rt::Value& item(const rt::List& l, std::size_t i) {
    static const rt::Value none;
    return i < l.size() ? l[i] : none;
}

// A table of local functions that lives as long as the process.
const rt::LocalTable* locals(std::vector<rt::FunctionEntry> entries) {
    struct Kept {
        std::vector<rt::FunctionEntry> entries;
        rt::LocalTable table;
    };
    static std::vector<std::unique_ptr<Kept>> keep;
    for (rt::FunctionEntry& e : entries) e.locals = nullptr;
    auto k = std::make_unique<Kept>();
    k->entries = std::move(entries);
    k->table = {static_cast<int>(k->entries.size()), k->entries.data()};
    keep.push_back(std::move(k));
    return &keep.back()->table;
}

rt::FunctionEntry parent_figure_entry(const std::string& name) {
    return rt::make_entry(name, 1, 1, [](double h) { return rt::graphics().figure_of(h); });
}

std::map<std::string, rt::FunctionEntry> make_standins() {
    std::map<std::string, rt::FunctionEntry> m;
    auto add = [&](rt::FunctionEntry e) { m[e.name] = std::move(e); };

    rt::FunctionEntry guidata = rt::make_entry("guidata", 2, 1, [](double h, const rt::Value& data) -> rt::Value {
        if (data.is_none()) return rt::guidata(h);
        rt::guidata(h, data);
        return rt::Value();
    });
    guidata.locals = locals({parent_figure_entry("getParentFigure")});
    add(std::move(guidata));

    rt::FunctionEntry guihandles = rt::make_entry("guihandles", 1, 1, [](double h) { return rt::guihandles(h); });
    guihandles.locals = locals({parent_figure_entry("getParentFigure"),
                                rt::make_entry("createHandles", 1, 1, [](double h) { return rt::guihandles(h); })});
    add(std::move(guihandles));

    add(rt::make_entry("openfig", 2, 1, [](const std::string& name, std::optional<std::string> policy) {
        return rt::openfig(name, policy.value_or("reuse"));
    }));
    add(rt::make_entry("cla", -1, 1, [](const rt::List&) -> rt::Value {
        rt::cla();
        return rt::Value(rt::gca());
    }));

    rt::FunctionEntry msgboxd = rt::make_entry("msgboxd", -1, -1, [](const rt::List& args) -> rt::List {
        const std::string text = item(args, 0).is_text() ? item(args, 0).text() : std::string();
        const std::string title = item(args, 1).is_text() ? item(args, 1).text() : std::string();
        rt::frontend().msgbox(text, title);
        return {rt::List{}};
    });
    msgboxd.locals = locals({rt::make_entry("InternalCreateFlag", 1, 3, [](const rt::Value&) {
        return std::tuple<double, double, double>(0, 0, 0);
    })});
    add(std::move(msgboxd));

    add(rt::make_entry("title", -2, 1, [](const std::string& text, const rt::List&) { return rt::title(text); }));
    add(rt::make_entry("isvarname", 1, 1, [](const std::string& s) { return valid_name(s) && !keyword(s); }));

    rt::FunctionEntry movegui = rt::make_entry("movegui", -1, 0, [](const rt::List&) {});
    movegui.locals = locals({parent_figure_entry("get_parent_fig")});
    add(std::move(movegui));

    add(rt::make_entry("contourf", -1, 3, [](const rt::List& a) -> rt::List {
        const rt::Handles h = rt::contourf(item(a, 0).matrix(), item(a, 1).matrix(), item(a, 2).matrix());
        rt::Matrix handles(static_cast<rt::Index>(h.size()), 1);
        for (std::size_t i = 0; i < h.size(); ++i) handles(static_cast<rt::Index>(i)) = h[i];
        return {rt::Value(), rt::Value(handles), rt::List{}};
    }));
    add(rt::make_entry("quiver", -1, 1, [](const rt::List& a) {
        const rt::Handles h = rt::quiver(item(a, 0).matrix(), item(a, 1).matrix(), item(a, 2).matrix(),
                                         item(a, 3).matrix());
        return h.empty() ? 0.0 : h.front();
    }));
    add(rt::make_entry("iskeyword", 1, 1, [](const std::string& s) { return keyword(s); }));

    rt::FunctionEntry contours = rt::make_entry("contours", -1, 2, [](const rt::List&) -> rt::List {
        throw rt::Error("contours is not available in this program.");
    });
    contours.locals = locals({rt::make_entry("veryclose", 2, 1, [](const rt::Matrix& a, const rt::Matrix& b) {
        return (a - b).cwiseAbs().maxCoeff() < 1e-12;
    })});
    add(std::move(contours));
    return m;
}

}  // namespace

void register_library_routines() {
    core::register_routines(rt::catalogue());
    display::register_routines(rt::catalogue());
}

rt::FunctionEntry platform_routine(const std::string& name) {
    static const std::map<std::string, rt::FunctionEntry> standins = make_standins();
    if (auto it = standins.find(name); it != standins.end()) return it->second;
    rt::FunctionEntry e;
    e.name = name;
    e.entry = [name](int, const rt::List&) -> rt::List {
        throw rt::Error("Undefined function '" + name + "'.");
    };
    return e;
}

}  // namespace dorvane
