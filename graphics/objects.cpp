// The graphics object store: objects by handle, made, read and deleted, and
// the listeners told. Where it keeps them is in object_chunks, lines in
// object_lines, the tag index in object_tags and transactions in
// object_journal.
#include "graphics/objects.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_set>

#include "graphics/object_chunks.hpp"
#include "graphics/object_journal.hpp"
#include "runtime/error.hpp"
#include "runtime/memory.hpp"

namespace rt {

namespace {

// Shared empty results for compact lines, which keep no children and no tag, so references to them
// stay valid.
const Handles no_children;
const std::string no_tag;

std::unique_ptr<GraphicsObject> make_object(ObjectType t) {
    switch (t) {
        case ObjectType::Root:
            return std::make_unique<RootObject>();
        case ObjectType::Figure:
            return std::make_unique<FigureObject>();
        case ObjectType::Axes:
            return std::make_unique<AxesObject>();
        case ObjectType::Line:
            return std::make_unique<LineObject>();
        case ObjectType::Text:
            return std::make_unique<TextObject>();
        case ObjectType::Patch:
            return std::make_unique<PatchObject>();
        case ObjectType::UiControl:
            return std::make_unique<ControlObject>();
        case ObjectType::UiMenu:
            return std::make_unique<MenuObject>();
    }
    // Reached only for a value outside the enum's named members.
    throw Error("Unknown graphics object type.");
}

// Which children each parent type may have.
bool allowed_child(ObjectType parent, ObjectType child) {
    // For example, a text may sit only under axes, a uimenu under a figure or another uimenu, and
    // nothing may hold the root.
    switch (child) {
        case ObjectType::Root:
            return false;
        case ObjectType::Figure:
            return parent == ObjectType::Root;
        case ObjectType::Axes:
        case ObjectType::UiControl:
            return parent == ObjectType::Figure;
        case ObjectType::UiMenu:
            return parent == ObjectType::Figure || parent == ObjectType::UiMenu;
        case ObjectType::Line:
        case ObjectType::Text:
        case ObjectType::Patch:
            return parent == ObjectType::Axes;
    }
    return false;
}

}  // namespace

const char* type_name(ObjectType t) {
    switch (t) {
        case ObjectType::Root:
            return "root";
        case ObjectType::Figure:
            return "figure";
        case ObjectType::Axes:
            return "axes";
        case ObjectType::Line:
            return "line";
        case ObjectType::Text:
            return "text";
        case ObjectType::Patch:
            return "patch";
        case ObjectType::UiControl:
            return "uicontrol";
        case ObjectType::UiMenu:
            return "uimenu";
    }
    return "";
}

// Extras are copied deeply, so a copy never shares them with the object it came from.
GraphicsObject::GraphicsObject(const GraphicsObject& o)
    : handle(o.handle),
      type(o.type),
      parent(o.parent),
      children(o.children),
      tag(o.tag),
      visible(o.visible),
      extras(o.extras ? std::make_unique<Extras>(*o.extras) : nullptr) {}

GraphicsStore::GraphicsStore() : looks_(std::make_unique<Looks>()) { reset(); }
GraphicsStore::~GraphicsStore() = default;

void GraphicsStore::reset() {
    commit_transaction();
    // Tell the listeners about every figure going away (figures close).
    if (!chunks_.empty())
        for (Handle f : figures()) destroy(f);
    chunks_.clear();
    next_id_ = 0;
    looks_ = std::make_unique<Looks>();
    figure_ids_.clear();
    tags_.clear();
    // With next_id_ at 0 the root takes id 0, the slot that root() reads at chunks_[0]->full[0].
    const std::size_t id = new_id();
    Slot s = slot_of(id);
    auto root = std::make_unique<RootObject>();
    root->handle = root_handle;
    root->type = ObjectType::Root;
    s.chunk->full[s.index] = root.release();
    s.chunk->add(s.index);
}

bool GraphicsStore::valid(Handle h) const { return static_cast<bool>(locate(h)); }

// Reading a compact line through object makes it full for good.
const GraphicsObject& GraphicsStore::object(Handle h) const { return full(require(h)); }

// A compact line answers as a line without being made full; the readers below do the same.
ObjectType GraphicsStore::type(Handle h) const {
    const Slot s = require(h);
    if (s.chunk->flags[s.index] & Chunk::compact) return ObjectType::Line;
    return s.chunk->full[s.index]->type;
}

Handle GraphicsStore::parent(Handle h) const {
    const Slot s = require(h);
    if (s.chunk->flags[s.index] & Chunk::compact) return handle_of_id(s.chunk->axes[s.index]);
    return s.chunk->full[s.index]->parent;
}

bool GraphicsStore::visible(Handle h) const {
    const Slot s = require(h);
    if (s.chunk->flags[s.index] & Chunk::compact) return (s.chunk->flags[s.index] & Chunk::shown) != 0;
    return s.chunk->full[s.index]->visible;
}

void GraphicsStore::set_visible(Handle h, bool on) {
    const Slot s = require(h);
    // save comes before the change in either form, so a rollback restores the flag or the field.
    save(s);
    std::uint8_t& f = s.chunk->flags[s.index];
    if (f & Chunk::compact)
        f = static_cast<std::uint8_t>(on ? (f | Chunk::shown) : (f & ~Chunk::shown));
    else
        s.chunk->full[s.index]->visible = on;
}

const std::string& GraphicsStore::tag(Handle h) const {
    const Slot s = require(h);
    if (s.chunk->flags[s.index] & Chunk::compact) return no_tag;
    return s.chunk->full[s.index]->tag;
}

const Handles& GraphicsStore::children(Handle h) const {
    const Slot s = require(h);
    if (s.chunk->flags[s.index] & Chunk::compact) return no_children;
    return s.chunk->full[s.index]->children;
}

bool GraphicsStore::has_extras(Handle h) const {
    const Slot s = require(h);
    if (s.chunk->flags[s.index] & Chunk::compact) return false;
    return s.chunk->full[s.index]->extras != nullptr;
}

// The type is checked through type() first, so a mismatch throws before object() can make a
// compact line full.
const GraphicsObject& GraphicsStore::typed(Handle h, ObjectType t) const {
    const ObjectType actual = type(h);
    if (actual != t) throw Error(std::string("The object is a ") + type_name(actual) + ", not a " + type_name(t) + ".");
    return object(h);
}

const RootObject& GraphicsStore::root() const { return static_cast<const RootObject&>(*chunks_[0]->full[0]); }
const FigureObject& GraphicsStore::figure(Handle h) const { return as<FigureObject>(h); }
const AxesObject& GraphicsStore::axes(Handle h) const { return as<AxesObject>(h); }
const LineObject& GraphicsStore::line(Handle h) const { return as<LineObject>(h); }
const TextObject& GraphicsStore::text(Handle h) const { return as<TextObject>(h); }
const PatchObject& GraphicsStore::patch(Handle h) const { return as<PatchObject>(h); }
const ControlObject& GraphicsStore::control(Handle h) const { return as<ControlObject>(h); }
const MenuObject& GraphicsStore::menu(Handle h) const { return as<MenuObject>(h); }

// The object is journaled on every call, since the caller may change it through the reference.
GraphicsObject& GraphicsStore::mutable_object(Handle h) {
    const Slot s = require(h);
    GraphicsObject& o = full(s);
    save(s);
    return o;
}

GraphicsObject& GraphicsStore::mutable_typed(Handle h, ObjectType t) {
    // Called only for its check: a wrong type throws before anything is made full or saved.
    typed(h, t);
    return mutable_object(h);
}

// A figure's handle is its number, so the sorted numbers are the handles: numbers {3, 1, 2} give
// {1, 2, 3}.
Handles GraphicsStore::figures() const {
    std::vector<int> numbers;
    numbers.reserve(figure_ids_.size());
    for (const auto& [n, id] : figure_ids_) numbers.push_back(n);
    std::sort(numbers.begin(), numbers.end());
    return Handles(numbers.begin(), numbers.end());
}

// Walks up the parents; an object with no figure above it, and the root itself, gives 0.
Handle GraphicsStore::figure_of(Handle h) const {
    for (;;) {
        const ObjectType t = type(h);
        if (t == ObjectType::Figure) return h;
        if (t == ObjectType::Root) return 0;
        h = parent(h);
    }
}

GraphicsObject& GraphicsStore::create(ObjectType t, Handle parent, bool as_child) {
    const Slot ps = require(parent);
    GraphicsObject& p = full(ps);
    if (!allowed_child(p.type, t))
        throw Error(std::string("A ") + type_name(t) + " cannot be a child of a " + type_name(p.type) + ".");
    auto obj = make_object(t);
    obj->type = t;
    obj->parent = parent;
    // Everything that can fail comes first, so that a failure changes nothing.
    if (as_child) {
        save_children(ps, true);
        make_room(p.children, 1);
    }
    int number = 0;
    if (t == ObjectType::Figure) {
        save_figure_ids();
        // The lowest number not in use: with figures 1, 2 and 4 the new one is 3.
        number = 1;
        while (figure_ids_.count(number)) ++number;
    }
    const std::size_t id = new_id();
    if (t == ObjectType::Figure) {
        figure_ids_.emplace(number, id);  // on failure the id stays unused
        static_cast<FigureObject&>(*obj).number = number;
        // A figure's handle is its number, not a handle made from its id.
        obj->handle = number;
    } else {
        obj->handle = handle_of_id(id);
    }
    GraphicsObject& ref = *obj;
    const Slot s = slot_of(id);
    s.chunk->full[s.index] = obj.release();
    s.chunk->add(s.index);
    // When as_child is false the object names its parent but is not in its children list.
    if (as_child) p.children.push_back(ref.handle);
    // By index: a listener may add another while it is told.
    tell_each([&](GraphicsListener& l) { l.object_created(ref.handle); });
    return ref;
}

void GraphicsStore::reserve_children(Handle h, std::size_t more) {
    // Only room: nothing a transaction needs to keep.
    Handles& kids = full(require(h)).children;
    if (kids.size() + more > kids.capacity()) {
        // At least doubled, as push_back grows it: a drawing made specimen by
        // specimen asks for room each time, and room for just those would
        // copy the whole list at every specimen (a group list of 200,000
        // specimens drew in 139 s; bench/long_work_bench.cpp).
        kids.reserve(std::max(kids.size() + more, 2 * kids.capacity()));
        // The hint covers only the part just added at the end.
        prefer_huge_pages(kids.data() + kids.size(), more * sizeof(Handle));
    }
    // A drawing that would fill much of the windows' chunk, whose pages are
    // small, starts a chunk of its own: the ids skipped are never handed out.
    const std::size_t c = next_id_ >> Chunk::bits;
    // next_id_ >> Chunk::bits is the chunk the next id falls in; if bits were 10, a request for
    // 300 from id 1500, in a chunk without huge pages, moves next_id_ to 2048.
    if (more >= Chunk::size / 4 && c < chunks_.size() && chunks_[c] && !chunks_[c]->huge_pages)
        next_id_ = (c + 1) << Chunk::bits;
}

void GraphicsStore::erase_tree(Handle h) {
    const Slot s = locate(h);
    if (!s) return;
    // Noted before anything changes; a note of an object that then stays
    // (something below failed) is passed over by commit and rollback.
    save_deleted(s);
    // A compact line has no children, tag or figure number, so listeners are told and the slot is
    // forgotten at once.
    if (s.chunk->flags[s.index] & Chunk::compact) {
        tell_each([&](GraphicsListener& l) { l.object_deleted(h); });
        forget(s);
        return;
    }
    GraphicsObject* o = s.chunk->full[s.index];
    // Children go first, depth first, so each is told and forgotten before its parent.
    for (Handle c : o->children) erase_tree(c);
    if (o->type == ObjectType::Axes) {
        auto& ax = static_cast<AxesObject&>(*o);
        // An axes' title and labels are not taken from its children list, so they need their own
        // pass here.
        for (Handle t : {ax.title, ax.xlabel, ax.ylabel})
            if (t != 0) erase_tree(t);
    }
    if (!o->tag.empty()) save_tags();
    // The root is saved as well, since its current figure may be cleared below.
    if (o->type == ObjectType::Figure) {
        save_figure_ids();
        save(slot_of(0));
    }
    // Listeners hear of the deletion while the object is still in place, before its tag and its
    // slot go.
    tell_each([&](GraphicsListener& l) { l.object_deleted(h); });
    unindex_tag(s);
    if (o->type == ObjectType::Figure) {
        figure_ids_.erase(static_cast<FigureObject&>(*o).number);
        auto& root = static_cast<RootObject&>(*chunks_[0]->full[0]);
        // The root's current figure is cleared when it was this figure; destroy then picks
        // another.
        if (root.current_figure == h) root.current_figure = 0;
    }
    forget(s);
}

void GraphicsStore::destroy(Handle h) {
    // type and parent throw for an invalid handle before anything changes.
    const ObjectType t = type(h);
    if (t == ObjectType::Root) throw Error("The root object cannot be deleted.");
    Handle parent_handle = parent(h);
    const Slot ps = require(parent_handle);
    GraphicsObject& p = full(ps);
    bool is_label = false;
    if (p.type == ObjectType::Axes) {
        const auto& ax = static_cast<const AxesObject&>(p);
        is_label = h == ax.title || h == ax.xlabel || h == ax.ylabel;
    }
    save(ps);
    // A title or label is cleared from its field, so the children list is left out of the journal.
    if (!is_label) save_children(ps, false);
    if (is_label) {
        auto& ax = static_cast<AxesObject&>(p);
        for (Handle* l : {&ax.title, &ax.xlabel, &ax.ylabel})
            if (*l == h) *l = 0;
    } else {
        // From the back: the objects deleted one by one are mostly the newest.
        auto it = std::find(p.children.rbegin(), p.children.rend(), h);
        // std::next(it).base() is the forward iterator of the same element that it points at.
        if (it != p.children.rend()) p.children.erase(std::next(it).base());
    }
    erase_tree(h);
    // After erasing, a figure whose current axes went picks its last remaining axes child, or 0 if
    // there is none.
    if (p.type == ObjectType::Figure) {
        auto& fig = static_cast<FigureObject&>(p);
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
        // The root's current figure, if cleared, falls to the highest-numbered figure still open.
        if (root.current_figure == 0 && !figure_ids_.empty()) root.current_figure = figures().back();
    }
    // The parent's listeners hear of its new children list once, after the whole tree is gone.
    notify_changed(parent_handle, "Children");
}

void GraphicsStore::destroy(const Handles& hs) {
    if (hs.size() <= 1) {
        for (Handle h : hs) destroy(h);
        return;
    }
    // Single objects without children of their own (lines, texts, patches)
    // leave their parent's list in one pass per parent; the rest one by one.
    std::unordered_map<Handle, std::vector<Handle>> by_parent;
    std::vector<Handle> others;
    // Every handle is classed before any goes, so an invalid one throws with nothing deleted.
    for (Handle h : hs) {
        const ObjectType t = type(h);  // throws for an invalid handle
        const Handle p = parent(h);
        bool leaf = t == ObjectType::Line || t == ObjectType::Text || t == ObjectType::Patch;
        if (leaf && type(p) == ObjectType::Axes)
            by_parent[p].push_back(h);
        else
            others.push_back(h);
    }
    for (auto& [parent_handle, kids] : by_parent) {
        const Slot ps = require(parent_handle);
        save(ps);
        save_children(ps, false);
        // Every allocation before the first object goes.
        std::unordered_set<Handle> gone;
        // Handles repeated in the list, or gone already, are checked with valid, so each is erased
        // only once.
        for (Handle h : kids)
            if (valid(h)) gone.insert(h);
        // Every parent here was checked to be axes when the handles were classed.
        auto& ax = static_cast<AxesObject&>(full(ps));
        for (Handle h : kids)
            if (valid(h)) {
                for (Handle* t : {&ax.title, &ax.xlabel, &ax.ylabel})
                    if (*t == h) *t = 0;
                erase_tree(h);
            }
        auto& list = ax.children;
        // One pass over the axes' children drops every handle in gone.
        list.erase(std::remove_if(list.begin(), list.end(), [&](Handle c) { return gone.count(c) != 0; }), list.end());
        notify_changed(parent_handle, "Children");
    }
    // A handle in others may already be gone with an object deleted before it, such as a figure
    // above it.
    for (Handle h : others)
        if (valid(h)) destroy(h);
}

void GraphicsStore::destroy_children(Handle h) {
    const Slot s = require(h);
    GraphicsObject& o = full(s);
    // An object with no children changes nothing and tells no one.
    if (o.children.empty()) return;
    save(s);
    erase_children(s);
    notify_changed(h, "Children");
}

// Listeners are held as raw pointers and are not owned; remove_listener drops every copy of the
// pointer.
void GraphicsStore::add_listener(GraphicsListener* l) { listeners_.push_back(l); }
void GraphicsStore::remove_listener(GraphicsListener* l) { std::erase(listeners_, l); }

void GraphicsStore::notify_changed(Handle h, std::string_view property) {
    tell_each([&](GraphicsListener& l) { l.property_changed(h, property); });
}

void GraphicsStore::notify_changed_quietly(Handle h, std::string_view property) noexcept {
    tell_each_quietly([&](GraphicsListener& l) { l.property_changed(h, property); });
}

GraphicsStore& graphics() {
    // Never destroyed: listeners (a window system's objects) may still
    // unregister while the process ends.
    static GraphicsStore* store = new GraphicsStore;
    return *store;
}

}  // namespace rt
