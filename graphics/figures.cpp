/*
 * Tracks the current figure, axes and callback object, creates figures, axes, controls and menus,
 * and searches the object tree. gcf and gca create a figure or axes when none valid is current.
 * Each creation function fills its defaults on the new object before applying the caller's
 * properties through set, so the caller's properties override the defaults. findobj walks depth
 * first from a handle, visiting children last to first. A query made only of a text Tag limits
 * that walk to indexed candidates lying under the start. CallbackScope swaps the callback object
 * in and restores it, so nested scopes unwind in order.
 */
#include "graphics/figures.hpp"

#include <algorithm>
#include <unordered_set>

#include "graphics/objects.hpp"
#include "graphics/properties.hpp"
#include "graphics/property_values.hpp"
#include "runtime/error.hpp"
#include "runtime/frontend.hpp"

namespace rt {

namespace {

// Set only through CallbackScope. gcbo reports 0 once this object is deleted.
Handle g_callback_object = 0;

using property_values::lower;

void check_figure(const GraphicsStore& g, Handle h) {
    if (!g.valid(h) || g.type(h) != ObjectType::Figure) throw Error("Invalid figure handle.");
}

// Properties whose texts are the user's own, compared exactly by findobj;
// every other text property holds an enumerated value.
bool free_text_property(std::string_view name) {
    static const char* names[] = {"tag",      "string",        "label",    "text",        "name",
                                  "callback", "tooltipstring", "filename", "accelerator", "displayname"};
    // Names are compared in lower case, so "Tag" and "TAG" both count as free text.
    std::string l = lower(name);
    for (const char* n : names)
        if (l == n) return true;
    return false;
}

bool value_matches(const Value& actual, const Value& wanted, bool exact_text) {
    // Free texts must match exactly, while enumerated values ignore case. Visible "ON" matches
    // "on", but Tag "Ok" does not match "ok".
    if (actual.is_text() && wanted.is_text())
        return exact_text ? actual.text() == wanted.text() : lower(actual.text()) == lower(wanted.text());
    if (actual.is_numeric() && wanted.is_numeric()) {
        const Matrix& a = actual.matrix();
        const Matrix& b = wanted.matrix();
        // The shape is checked first, so [1 2] never matches [1;2].
        return a.rows() == b.rows() && a.cols() == b.cols() && a == b;
    }
    return actual == wanted;
}

bool matches(Handle h, const PropertyList& match) {
    for (const auto& [name, wanted] : match) {
        // An object that lacks the property fails the match instead of throwing from get.
        if (!has_property(h, name)) return false;
        if (!value_matches(get(h, name), wanted, free_text_property(name))) return false;
    }
    return true;
}

void walk(Handle h, const PropertyList& match, const std::unordered_set<Handle>* only, Handles& out) {
    const GraphicsStore& g = graphics();
    // With a candidate set, membership alone decides and the properties are not checked again.
    if (only ? only->count(h) != 0 : matches(h, match)) out.push_back(h);
    const auto& kids = g.children(h);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) walk(*it, match, only, out);
}

FigureObject& fig_mut(Handle h) { return graphics().mutable_as<FigureObject>(h); }

}  // namespace

Handle current_figure() {
    Handle f = graphics().root().current_figure;
    // A deleted current figure counts as none.
    return graphics().valid(f) ? f : 0;
}

Handle gcf() {
    Handle f = current_figure();
    return f != 0 ? f : figure();
}

Handle gca() {
    Handle f = gcf();
    Handle a = graphics().figure(f).current_axes;
    if (a != 0 && graphics().valid(a)) return a;
    // A figure without valid current axes gets new axes, which become current.
    return create_axes(f);
}

Handle gcbo() { return graphics().valid(g_callback_object) ? g_callback_object : 0; }

Handle gcbf() {
    Handle o = gcbo();
    return o == 0 ? 0 : graphics().figure_of(o);
}

Handle figure(const PropertyList& props) {
    GraphicsStore& g = graphics();
    Handle h = g.create(ObjectType::Figure, root_handle).handle;
    // The new figure is current before its properties are set.
    g.mutable_as<RootObject>(root_handle).current_figure = h;
    set(h, props);
    return h;
}

void figure(Handle h) {
    GraphicsStore& g = graphics();
    check_figure(g, h);
    g.mutable_as<RootObject>(root_handle).current_figure = h;
    // Only this selection of an existing figure sends a CurrentFigure notification.
    g.notify_changed(root_handle, "CurrentFigure");
}

void bring_forward(Handle h) {
    check_figure(graphics(), h);
    // A hidden figure is shown through set, so the usual property path runs, before the front end
    // raises it.
    if (!graphics().figure(h).visible) set(h, "Visible", Value("on"));
    frontend().bring_forward(h);
}

Handle create_axes(Handle figure_handle, const PropertyList& props) {
    GraphicsStore& g = graphics();
    const FigureObject& f = g.figure(figure_handle);
    auto& ax = static_cast<AxesObject&>(g.create(ObjectType::Axes, figure_handle));
    // The runtime's default box: [0.13 0.11 0.775 0.815] of the window.
    ax.position =
        Rect{0.13 * f.position.width, 0.11 * f.position.height, 0.775 * f.position.width, 0.815 * f.position.height};
    fig_mut(figure_handle).current_axes = ax.handle;
    Handle h = ax.handle;
    set(h, props);
    return h;
}

void axes(Handle h) {
    GraphicsStore& g = graphics();
    if (!g.valid(h) || g.type(h) != ObjectType::Axes) throw Error("Invalid axes handle.");
    Handle f = g.figure_of(h);
    fig_mut(f).current_axes = h;
    // Selecting axes also makes their figure current.
    g.mutable_as<RootObject>(root_handle).current_figure = f;
}

Handle uicontrol(Handle figure_handle, ControlStyle style, const PropertyList& props) {
    GraphicsStore& g = graphics();
    auto& c = static_cast<ControlObject&>(g.create(ObjectType::UiControl, figure_handle));
    c.style = style;
    c.background = g.root().default_uicontrol_background;
    // Edit boxes, list boxes and popups get white instead of the root's default.
    if (style == ControlStyle::Edit || style == ControlStyle::ListBox || style == ControlStyle::PopupMenu)
        c.background = Color{1, 1, 1};
    if (style == ControlStyle::Text || style == ControlStyle::Frame) c.halign = HAlign::Left;
    // Items count from 1, so popups and list boxes start on the first item.
    if (style == ControlStyle::PopupMenu || style == ControlStyle::ListBox) c.value = 1;
    Handle h = c.handle;
    set(h, props);
    return h;
}

Handle uimenu(Handle parent, std::string_view label, const PropertyList& props) {
    auto& m = static_cast<MenuObject&>(graphics().create(ObjectType::UiMenu, parent));
    m.label = std::string(label);
    Handle h = m.handle;
    set(h, props);
    return h;
}

const char* style_name(ControlStyle s) {
    switch (s) {
        case ControlStyle::PushButton:
            return "pushbutton";
        case ControlStyle::ToggleButton:
            return "togglebutton";
        case ControlStyle::CheckBox:
            return "checkbox";
        case ControlStyle::RadioButton:
            return "radiobutton";
        case ControlStyle::Edit:
            return "edit";
        case ControlStyle::Text:
            return "text";
        case ControlStyle::PopupMenu:
            return "popupmenu";
        case ControlStyle::ListBox:
            return "listbox";
        case ControlStyle::Frame:
            return "frame";
    }
    return "";
}

ControlStyle style_from_name(std::string_view name) {
    std::string l = lower(name);
    // Each style from 0 up to Frame is tried against the lowered name, so "Edit" finds the edit
    // style.
    for (int i = 0; i <= static_cast<int>(ControlStyle::Frame); ++i)
        if (l == style_name(static_cast<ControlStyle>(i))) return static_cast<ControlStyle>(i);
    throw Error("Unknown control style \"" + std::string(name) + "\".");
}

Handles findobj(const PropertyList& match) { return findobj(root_handle, match); }

Handles findobj(Handle from, const PropertyList& match) {
    GraphicsStore& g = graphics();
    g.type(from);  // throws for an invalid handle
    Handles out;
    // Tags are indexed: search the tree only for the few candidates.
    if (match.size() == 1 && lower(match[0].first) == "tag" && match[0].second.is_text()) {
        Handles cands = g.with_tag(match[0].second.text());
        // From the root, at most one candidate can be returned without walking, since every object
        // lies under the root.
        if (from == root_handle && cands.size() <= 1) return cands;
        std::unordered_set<Handle> only;
        for (Handle c : cands)
            for (Handle a = c;; a = g.parent(a)) {
                if (a == from) {
                    only.insert(c);
                    break;
                }
                if (a == root_handle) break;
            }
        if (only.empty()) return out;
        // The walk still runs so the result keeps the same order as a full search.
        walk(from, match, &only, out);
        return out;
    }
    walk(from, match, nullptr, out);
    return out;
}

Handles findobj_tag(std::string_view tag) { return findobj({{"Tag", Value(std::string(tag))}}); }

Handle find_tag(std::string_view tag) {
    Handles h = findobj_tag(tag);
    // The first match in walk order is returned, or 0 when nothing has the tag.
    return h.empty() ? 0 : h.front();
}

bool ishandle(Handle h) { return graphics().valid(h); }

void close() {
    Handle f = current_figure();
    if (f != 0) close(f);
}

void close(Handle f) {
    GraphicsStore& g = graphics();
    if (f == root_handle) return;  // an empty handle (gcbf outside a callback) closes nothing
    check_figure(g, f);
    g.destroy(f);
}

void request_close(Handle f) {
    check_figure(graphics(), f);
    // The text "hide" hides the figure and "closeall" closes every figure; any other value closes
    // only this one.
    const Value how = get(f, "CloseRequestFcn");
    if (how.is_text() && how.text() == "hide")
        set(f, "Visible", Value("off"));
    else if (how.is_text() && how.text() == "closeall")
        close_all();
    else
        close(f);
}

void close_all() {
    for (Handle f : graphics().figures()) graphics().destroy(f);
}

// The outer object is saved so that it is back in place when a nested scope ends.
CallbackScope::CallbackScope(Handle object) : previous_(g_callback_object) { g_callback_object = object; }
CallbackScope::~CallbackScope() { g_callback_object = previous_; }

}  // namespace rt
