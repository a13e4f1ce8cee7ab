/*
 * Every graphics object lives in one map keyed by a numeric id, and callers see it only through a
 * double handle. A figure's handle is its small whole number, mapped to its id by figure_ids_; any
 * other object's handle is its id plus 1/4096, so find tells the two kinds apart by whether the
 * handle is whole. create checks the parent-child rules, adds the child to its parent's children
 * and tells every listener. destroy removes it from its parent, erases the subtree and keeps the
 * tag index and the current figure and axes in step before reporting the Children change.
 */
#include "runtime/graphics/objects.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include "runtime/error.hpp"

namespace rt {

namespace {

// Objects other than the root and figures get the handle id + 1/4096: never
// a whole number, exact in binary, and id is recovered with floor.
constexpr double handle_fraction = 1.0 / 4096.0;

// Returns a bare object of the concrete class; create sets its type, parent and handle afterwards.
// A value outside the listed types reaches the throw.
std::unique_ptr<GraphicsObject> make_object(ObjectType t) {
    switch (t) {
    case ObjectType::Root: return std::make_unique<RootObject>();
    case ObjectType::Figure: return std::make_unique<FigureObject>();
    case ObjectType::Axes: return std::make_unique<AxesObject>();
    case ObjectType::Line: return std::make_unique<LineObject>();
    case ObjectType::Text: return std::make_unique<TextObject>();
    case ObjectType::Patch: return std::make_unique<PatchObject>();
    case ObjectType::UiControl: return std::make_unique<ControlObject>();
    case ObjectType::UiMenu: return std::make_unique<MenuObject>();
    }
    throw Error("Unknown graphics object type.");
}

// Which children each parent type may have.
bool allowed_child(ObjectType parent, ObjectType child) {
    switch (child) {
    case ObjectType::Root: return false;
    case ObjectType::Figure: return parent == ObjectType::Root;
    case ObjectType::Axes:
    case ObjectType::UiControl: return parent == ObjectType::Figure;
    case ObjectType::UiMenu: return parent == ObjectType::Figure || parent == ObjectType::UiMenu;
    case ObjectType::Line:
    case ObjectType::Text:
    case ObjectType::Patch: return parent == ObjectType::Axes;
    }
    return false;
}

}  // namespace

// The words used in the error messages of typed and create.
const char* type_name(ObjectType t) {
    switch (t) {
    case ObjectType::Root: return "root";
    case ObjectType::Figure: return "figure";
    case ObjectType::Axes: return "axes";
    case ObjectType::Line: return "line";
    case ObjectType::Text: return "text";
    case ObjectType::Patch: return "patch";
    case ObjectType::UiControl: return "uicontrol";
    case ObjectType::UiMenu: return "uimenu";
    }
    return "";
}

GraphicsStore::GraphicsStore() { reset(); }

void GraphicsStore::reset() {
    // Tell the listeners about every figure going away (figures close).
    if (!objects_.empty())
        for (Handle f : figures()) destroy(f);
    objects_.clear();
    figure_ids_.clear();
    tags_.clear();
    // The root always takes id 0, and next_id_ starts again at 1, so the first object made
    // afterwards has id 1 and handle 1 + 1/4096.
    auto root = std::make_unique<RootObject>();
    root->handle = root_handle;
    root->type = ObjectType::Root;
    root_ = root.get();
    objects_.emplace(0, std::move(root));
    next_id_ = 1;
}

GraphicsObject* GraphicsStore::by_id(std::size_t id) const {
    const auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second.get();
}

// Example: handle 3 is looked up as figure number 3 in figure_ids_; handle 5 + 1/4096 gives whole
// 5, the fraction matches, and the object stored at id 5 is returned if its handle is that value.
// NaN, infinities, negative values and whole numbers past the int range all give null, and the
// range check comes before the cast to int.
GraphicsObject* GraphicsStore::find(Handle h) const {
    if (!std::isfinite(h) || h < 0) return nullptr;
    if (h == 0) return root_;
    double whole = std::floor(h);
    if (whole == h) {
        if (whole > 2147483647.0) return nullptr;
        auto it = figure_ids_.find(static_cast<int>(whole));
        return it == figure_ids_.end() ? nullptr : by_id(it->second);
    }
    // A handle such as 5.5 has the wrong fraction, and an id at or past next_id_ was never given
    // out.
    if (h - whole != handle_fraction || whole >= static_cast<double>(next_id_)) return nullptr;
    GraphicsObject* o = by_id(static_cast<std::size_t>(whole));
    // The handle comparison rejects an id that belongs to a figure, whose handle is its number and
    // not id + 1/4096.
    return (o && o->handle == h) ? o : nullptr;
}

bool GraphicsStore::valid(Handle h) const { return find(h) != nullptr; }

const GraphicsObject& GraphicsStore::object(Handle h) const {
    GraphicsObject* o = find(h);
    if (!o) throw Error("Invalid handle.");
    return *o;
}

ObjectType GraphicsStore::type(Handle h) const { return object(h).type; }

const GraphicsObject& GraphicsStore::typed(Handle h, ObjectType t) const {
    const GraphicsObject& o = object(h);
    if (o.type != t)
        throw Error(std::string("The object is a ") + type_name(o.type) + ", not a " + type_name(t) + ".");
    return o;
}

const RootObject& GraphicsStore::root() const { return *root_; }
const FigureObject& GraphicsStore::figure(Handle h) const { return as<FigureObject>(h); }
const AxesObject& GraphicsStore::axes(Handle h) const { return as<AxesObject>(h); }
const LineObject& GraphicsStore::line(Handle h) const { return as<LineObject>(h); }
const TextObject& GraphicsStore::text(Handle h) const { return as<TextObject>(h); }
const PatchObject& GraphicsStore::patch(Handle h) const { return as<PatchObject>(h); }
const ControlObject& GraphicsStore::control(Handle h) const { return as<ControlObject>(h); }
const MenuObject& GraphicsStore::menu(Handle h) const { return as<MenuObject>(h); }

GraphicsObject& GraphicsStore::mutable_object(Handle h) { return const_cast<GraphicsObject&>(object(h)); }

GraphicsObject& GraphicsStore::mutable_typed(Handle h, ObjectType t) {
    return const_cast<GraphicsObject&>(typed(h, t));
}

// Ascending figure numbers, so back() is the highest-numbered figure.
Handles GraphicsStore::figures() const {
    std::vector<int> numbers;
    numbers.reserve(figure_ids_.size());
    for (const auto& [n, id] : figure_ids_) numbers.push_back(n);
    std::sort(numbers.begin(), numbers.end());
    return Handles(numbers.begin(), numbers.end());
}

// Walks up the parents; the root itself gives 0, and a broken parent link throws from object.
Handle GraphicsStore::figure_of(Handle h) const {
    const GraphicsObject* o = &object(h);
    while (o->type != ObjectType::Figure) {
        if (o->type == ObjectType::Root) return 0;
        o = &object(o->parent);
    }
    return o->handle;
}

GraphicsObject& GraphicsStore::create(ObjectType t, Handle parent) {
    GraphicsObject& p = mutable_object(parent);
    if (!allowed_child(p.type, t))
        throw Error(std::string("A ") + type_name(t) + " cannot be a child of a " + type_name(p.type) + ".");
    auto obj = make_object(t);
    obj->type = t;
    obj->parent = parent;
    const std::size_t id = next_id_++;
    if (t == ObjectType::Figure) {
        // The lowest free number: with figures 1 and 3 open, the new figure is number 2.
        int n = 1;
        while (figure_ids_.count(n)) ++n;
        figure_ids_[n] = id;
        static_cast<FigureObject&>(*obj).number = n;
        obj->handle = n;
    } else {
        obj->handle = static_cast<double>(id) + handle_fraction;
    }
    GraphicsObject& ref = *obj;
    objects_.emplace(id, std::move(obj));
    // Appended at the end, so a parent's children are in creation order.
    p.children.push_back(ref.handle);
    // By index: a listener may add another while it is told.
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->object_created(ref.handle);
    return ref;
}

// Children go first and the object last, with the listeners told before the object leaves the map
// so they can still look it up. This neither removes h from its parent's children nor reports a
// change; destroy and destroy_children do that.
void GraphicsStore::erase_tree(Handle h) {
    GraphicsObject* o = find(h);
    if (!o) return;
    for (Handle c : o->children) erase_tree(c);
    if (o->type == ObjectType::Axes) {
        auto& ax = static_cast<AxesObject&>(*o);
        // An axes' title and labels are not in its children, so they are erased here.
        for (Handle t : {ax.title, ax.xlabel, ax.ylabel})
            if (t != 0) erase_tree(t);
    }
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->object_deleted(h);
    if (!o->tag.empty()) {
        auto it = tags_.find(o->tag);
        if (it != tags_.end()) {
            auto& ids = it->second;
            // The tag index holds ids, so the entry is found by comparing the object each id
            // resolves to.
            ids.erase(std::remove_if(ids.begin(), ids.end(),
                                     [&](std::size_t id) { return by_id(id) == o; }),
                      ids.end());
            if (ids.empty()) tags_.erase(it);
        }
    }
    if (o->type == ObjectType::Figure) {
        int n = static_cast<FigureObject&>(*o).number;
        std::size_t id = figure_ids_.at(n);
        figure_ids_.erase(n);
        // A deleted current figure leaves 0 here; destroy then picks the highest-numbered
        // remaining figure.
        if (root_->current_figure == h) root_->current_figure = 0;
        objects_.erase(id);
    } else {
        objects_.erase(static_cast<std::size_t>(std::floor(h)));
    }
}

void GraphicsStore::destroy(Handle h) {
    GraphicsObject& o = mutable_object(h);
    if (o.type == ObjectType::Root) throw Error("The root object cannot be deleted.");
    Handle parent = o.parent;
    GraphicsObject& p = mutable_object(parent);
    bool is_label = false;
    // An axes' title and labels are held in fields, not in children, so deleting one only clears
    // its field.
    if (p.type == ObjectType::Axes) {
        auto& ax = static_cast<AxesObject&>(p);
        for (Handle* t : {&ax.title, &ax.xlabel, &ax.ylabel})
            if (*t == h) *t = 0, is_label = true;
    }
    if (!is_label) {
        // From the back: the objects deleted one by one are mostly the newest.
        auto it = std::find(p.children.rbegin(), p.children.rend(), h);
        if (it != p.children.rend()) p.children.erase(std::next(it).base());
    }
    erase_tree(h);
    if (p.type == ObjectType::Figure) {
        auto& fig = static_cast<FigureObject&>(p);
        // The newest remaining axes of the figure becomes current, or 0 when none is left.
        if (fig.current_axes == h) {
            fig.current_axes = 0;
            for (auto it = fig.children.rbegin(); it != fig.children.rend(); ++it)
                if (type(*it) == ObjectType::Axes) {
                    fig.current_axes = *it;
                    break;
                }
        }
    }
    if (p.type == ObjectType::Root) {
        auto& root = static_cast<RootObject&>(p);
        if (root.current_figure == 0 && !figure_ids_.empty()) root.current_figure = figures().back();
    }
    notify_changed(parent, "Children");
}

// Every handle is checked by object() before anything is deleted, so one invalid handle throws and
// nothing is deleted. Repeated handles and handles already erased with an earlier object's subtree
// are skipped by the gone set and the valid() checks.
void GraphicsStore::destroy(const Handles& hs) {
    if (hs.size() <= 1) {
        for (Handle h : hs) destroy(h);
        return;
    }
    // Single objects without children of their own (lines, texts, patches)
    // leave their parent's list in one pass per parent; the rest one by one.
    std::unordered_map<Handle, std::vector<Handle>> by_parent;
    std::vector<Handle> others;
    for (Handle h : hs) {
        const GraphicsObject& o = object(h);  // throws for an invalid handle
        bool leaf = o.type == ObjectType::Line || o.type == ObjectType::Text || o.type == ObjectType::Patch;
        // Only leaves whose parent is an axes are batched; each such axes is then told once of its
        // Children change, in no fixed order among axes.
        if (leaf && type(o.parent) == ObjectType::Axes) by_parent[o.parent].push_back(h);
        else others.push_back(h);
    }
    for (auto& [parent, kids] : by_parent) {
        std::unordered_set<Handle> gone;
        for (Handle h : kids)
            if (valid(h) && gone.insert(h).second) {
                auto& ax = static_cast<AxesObject&>(mutable_object(parent));
                // A text being deleted may be the axes' title or a label, whose field must not
                // keep its handle.
                for (Handle* t : {&ax.title, &ax.xlabel, &ax.ylabel})
                    if (*t == h) *t = 0;
                erase_tree(h);
            }
        auto& list = mutable_object(parent).children;
        // One pass over the children list per axes instead of a search per deleted handle.
        list.erase(std::remove_if(list.begin(), list.end(), [&](Handle c) { return gone.count(c) != 0; }), list.end());
        notify_changed(parent, "Children");
    }
    for (Handle h : others)
        if (valid(h)) destroy(h);
}

// The list is emptied before its members are erased, and Children is reported once; an axes' title
// and labels are kept, as they are not children.
void GraphicsStore::destroy_children(Handle h) {
    GraphicsObject& o = mutable_object(h);
    if (o.children.empty()) return;
    std::vector<Handle> kids;
    kids.swap(o.children);
    for (Handle c : kids) erase_tree(c);
    notify_changed(h, "Children");
}

// Handles in the order their objects were tagged; an id whose object is gone is skipped.
Handles GraphicsStore::with_tag(std::string_view tag) const {
    Handles out;
    auto it = tags_.find(std::string(tag));
    if (it == tags_.end()) return out;
    for (std::size_t id : it->second)
        if (const GraphicsObject* o = by_id(id)) out.push_back(o->handle);
    return out;
}

void GraphicsStore::set_tag(Handle h, std::string tag) {
    GraphicsObject& o = mutable_object(h);
    // The same id that by_id uses: a figure's from figure_ids_, the root's 0, any other the whole
    // part of its handle.
    std::size_t id = o.type == ObjectType::Figure ? figure_ids_.at(static_cast<FigureObject&>(o).number)
                     : o.type == ObjectType::Root ? 0
                                                  : static_cast<std::size_t>(std::floor(h));
    if (!o.tag.empty()) {
        auto it = tags_.find(o.tag);
        if (it != tags_.end()) {
            std::erase(it->second, id);
            if (it->second.empty()) tags_.erase(it);
        }
    }
    o.tag = std::move(tag);
    // An empty tag leaves the object out of the index; setting the same tag again moves it to the
    // end of its tag's list.
    if (!o.tag.empty()) tags_[o.tag].push_back(id);
    notify_changed(h, "Tag");
}

void GraphicsStore::add_listener(GraphicsListener* l) { listeners_.push_back(l); }
void GraphicsStore::remove_listener(GraphicsListener* l) { std::erase(listeners_, l); }

void GraphicsStore::notify_changed(Handle h, std::string_view property) {
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->property_changed(h, property);
}

GraphicsStore& graphics() {
    // Never destroyed: listeners (a window system's objects) may still
    // unregister while the process ends.
    static GraphicsStore* store = new GraphicsStore;
    return *store;
}

}  // namespace rt
