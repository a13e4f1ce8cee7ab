#include "graphics/objects.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <unordered_set>
#include "runtime/error.hpp"
#include "runtime/memory.hpp"

namespace rt {

namespace {

// Objects other than the root and figures get the handle id + 1/4096: never
// a whole number, exact in binary, and id is recovered with floor.
constexpr double handle_fraction = 1.0 / 4096.0;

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
    throw Error("Unknown graphics object type.");
}

// Which children each parent type may have.
bool allowed_child(ObjectType parent, ObjectType child) {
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

// The looks of compact lines, each kept once.
struct GraphicsStore::Looks {
    struct Hash {
        std::size_t operator()(const LineLook& l) const {
            std::size_t h = 0;
            auto mix = [&h](double v) { h = h * 1000003u ^ std::hash<double>{}(v); };
            auto mix_spec = [&](const ColorSpec& c) {
                mix(static_cast<double>(c.kind));
                mix(c.rgb.r), mix(c.rgb.g), mix(c.rgb.b);
            };
            mix(l.color.r), mix(l.color.g), mix(l.color.b);
            mix(static_cast<double>(l.line_style)), mix(l.line_width);
            mix(static_cast<double>(l.marker)), mix(l.marker_size);
            mix_spec(l.marker_edge), mix_spec(l.marker_face);
            return h;
        }
    };
    std::vector<LineLook> all;
    std::unordered_map<LineLook, std::uint32_t, Hash> ids;

    std::uint32_t id_of(const LineLook& l) {
        auto [it, added] = ids.try_emplace(l, static_cast<std::uint32_t>(all.size()));
        if (added) all.push_back(l);
        return it->second;
    }
};

// Objects of 2^18 consecutive ids, in columns of one block that is filled
// as ids are handed out (pages are first touched as they fill). A full
// object lives in `full`; a compact line has a null `full` and its point,
// axes, look and flags in the other columns. Ids are never reused: once every
// object of a segment of 2^12 ids is deleted, the segment's pages go back to
// the system (they read as zeros, an empty slot), so the chunk that holds the
// windows, which is never given back, does not grow in a long session.
struct GraphicsStore::Chunk {
    static constexpr std::size_t bits = 18;
    static constexpr std::size_t size = std::size_t{1} << bits;
    static constexpr std::size_t segment_bits = 12;
    static constexpr std::size_t segment = std::size_t{1} << segment_bits;
    static constexpr std::uint8_t compact = 1, shown = 2;
    static constexpr std::size_t bytes_per_id =
        2 * sizeof(double) + sizeof(GraphicsObject*) + 2 * sizeof(std::uint32_t) + 1;

    GraphicsObject** full;  // owned
    double* x;
    double* y;
    std::uint32_t* axes;  // the id of the axes that hold a compact line
    std::uint32_t* look;
    std::uint8_t* flags;
    std::size_t first_id;
    bool huge_pages;       // the block asked for huge pages
    std::size_t used = 0;  // ids of the chunk handed out so far
    std::size_t live = 0;  // objects of the chunk not yet deleted
    std::uint32_t segment_live[size / segment] = {};

    void add(std::size_t i) {
        ++live;
        ++segment_live[i >> segment_bits];
    }
    // The n objects from i on.
    void add(std::size_t i, std::size_t n) {
        live += n;
        for (std::size_t end = i + n; i < end;) {
            const std::size_t seg = i >> segment_bits;
            const std::size_t upto = std::min(end, (seg + 1) << segment_bits);
            segment_live[seg] += static_cast<std::uint32_t>(upto - i);
            i = upto;
        }
    }
    // The segment's pages, every column's, given back.
    void give_back(std::size_t seg) {
        const std::size_t at = seg * segment;
        give_back_pages(full + at, segment * sizeof(*full));
        give_back_pages(x + at, segment * sizeof(*x));
        give_back_pages(y + at, segment * sizeof(*y));
        give_back_pages(axes + at, segment * sizeof(*axes));
        give_back_pages(look + at, segment * sizeof(*look));
        give_back_pages(flags + at, segment * sizeof(*flags));
    }

    // The first chunk holds the windows and their controls; later ones,
    // which only large drawings reach, ask for huge pages.
    Chunk(std::size_t first, bool large) : first_id(first), huge_pages(large) {
        constexpr std::size_t bytes = size * bytes_per_id;
        block_ = page_block(bytes, large);
        char* p = static_cast<char*>(block_);
        full = reinterpret_cast<GraphicsObject**>(p);
        x = reinterpret_cast<double*>(p + size * sizeof(GraphicsObject*));
        y = x + size;
        axes = reinterpret_cast<std::uint32_t*>(y + size);
        look = axes + size;
        flags = reinterpret_cast<std::uint8_t*>(look + size);
    }
    ~Chunk() {
        for (std::size_t i = 0; i < used; ++i) delete full[i];
        std::free(block_);
    }
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;

private:
    void* block_;
};

namespace {

Handle handle_of_id(std::size_t id) { return static_cast<double>(id) + handle_fraction; }

const Handles no_children;
const std::string no_tag;

}  // namespace

GraphicsStore::GraphicsStore() : looks_(std::make_unique<Looks>()) { reset(); }
GraphicsStore::~GraphicsStore() = default;

void GraphicsStore::reset() {
    // Tell the listeners about every figure going away (figures close).
    if (!chunks_.empty())
        for (Handle f : figures()) destroy(f);
    chunks_.clear();
    next_id_ = 0;
    looks_ = std::make_unique<Looks>();
    figure_ids_.clear();
    tags_.clear();
    const std::size_t id = new_id();
    Slot s = slot_of(id);
    auto root = std::make_unique<RootObject>();
    root->handle = root_handle;
    root->type = ObjectType::Root;
    s.chunk->full[s.index] = root.release();
    s.chunk->add(s.index);
}

GraphicsStore::Chunk& GraphicsStore::chunk_for(std::size_t id) {
    const std::size_t c = id >> Chunk::bits;
    if (c >= chunks_.size()) chunks_.resize(c + 1);
    if (!chunks_[c]) chunks_[c] = std::make_unique<Chunk>(c << Chunk::bits, c > 0);
    return *chunks_[c];
}

std::size_t GraphicsStore::new_id() {
    const std::size_t id = next_id_++;
    Chunk& chunk = chunk_for(id);
    const std::size_t i = id & (Chunk::size - 1);
    chunk.full[i] = nullptr;
    chunk.flags[i] = 0;
    chunk.used = i + 1;
    return id;
}

GraphicsStore::Slot GraphicsStore::slot_of(std::size_t id) const {
    const std::size_t c = id >> Chunk::bits;
    if (c >= chunks_.size() || !chunks_[c]) return {};
    return {chunks_[c].get(), id & (Chunk::size - 1)};
}

GraphicsStore::Slot GraphicsStore::locate(Handle h) const {
    if (!std::isfinite(h) || h < 0) return {};
    double whole = std::floor(h);
    std::size_t id;
    if (whole == h) {
        if (h == 0) {
            id = 0;
        } else {
            if (whole > 2147483647.0) return {};
            auto it = figure_ids_.find(static_cast<int>(whole));
            if (it == figure_ids_.end()) return {};
            id = it->second;
        }
    } else {
        if (h - whole != handle_fraction || whole >= static_cast<double>(next_id_)) return {};
        id = static_cast<std::size_t>(whole);
    }
    const Slot s = slot_of(id);
    if (!s) return {};
    if (s.chunk->flags[s.index] & Chunk::compact) return s;
    const GraphicsObject* o = s.chunk->full[s.index];
    return (o && o->handle == h) ? s : Slot{};
}

GraphicsStore::Slot GraphicsStore::require(Handle h) const {
    const Slot s = locate(h);
    if (!s) throw Error("Invalid handle.");
    return s;
}

GraphicsObject& GraphicsStore::full(Slot s) const {
    Chunk& c = *s.chunk;
    const std::size_t i = s.index;
    if (c.flags[i] & Chunk::compact) {
        auto l = std::make_unique<LineObject>();
        l->handle = handle_of_id(c.first_id + i);
        l->type = ObjectType::Line;
        l->parent = handle_of_id(c.axes[i]);
        l->visible = (c.flags[i] & Chunk::shown) != 0;
        static_cast<LineLook&>(*l) = looks_->all[c.look[i]];
        l->x.assign(1, c.x[i]);
        l->y.assign(1, c.y[i]);
        c.flags[i] = 0;
        c.full[i] = l.release();
    }
    return *c.full[i];
}

bool GraphicsStore::valid(Handle h) const { return static_cast<bool>(locate(h)); }

const GraphicsObject& GraphicsStore::object(Handle h) const { return full(require(h)); }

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

namespace {
[[noreturn]] void not_a_line(ObjectType t) {
    throw Error(std::string("The object is a ") + type_name(t) + ", not a line.");
}
}  // namespace

std::optional<GraphicsStore::LineView> GraphicsStore::line_view(Handle h) const {
    const Slot s = require(h);
    const Chunk& c = *s.chunk;
    const std::size_t i = s.index;
    if (c.flags[i] & Chunk::compact)
        return LineView{{&c.x[i], 1}, {&c.y[i], 1}, &looks_->all[c.look[i]], (c.flags[i] & Chunk::shown) != 0};
    const GraphicsObject& o = *c.full[i];
    if (o.type != ObjectType::Line) return std::nullopt;
    const auto& l = static_cast<const LineObject&>(o);
    return LineView{l.x, l.y, &l, l.visible};
}

LineLook GraphicsStore::line_look(Handle h) const {
    const Slot s = require(h);
    if (s.chunk->flags[s.index] & Chunk::compact) return looks_->all[s.chunk->look[s.index]];
    const GraphicsObject& o = *s.chunk->full[s.index];
    if (o.type != ObjectType::Line) not_a_line(o.type);
    return static_cast<const LineObject&>(o);
}

std::span<const double> GraphicsStore::line_x(Handle h) const {
    const Slot s = require(h);
    if (s.chunk->flags[s.index] & Chunk::compact) return {&s.chunk->x[s.index], 1};
    const GraphicsObject& o = *s.chunk->full[s.index];
    if (o.type != ObjectType::Line) not_a_line(o.type);
    return static_cast<const LineObject&>(o).x;
}

std::span<const double> GraphicsStore::line_y(Handle h) const {
    const Slot s = require(h);
    if (s.chunk->flags[s.index] & Chunk::compact) return {&s.chunk->y[s.index], 1};
    const GraphicsObject& o = *s.chunk->full[s.index];
    if (o.type != ObjectType::Line) not_a_line(o.type);
    return static_cast<const LineObject&>(o).y;
}

void GraphicsStore::set_line_look(Handle h, const LineLook& look) {
    const Slot s = require(h);
    if (s.chunk->flags[s.index] & Chunk::compact) {
        s.chunk->look[s.index] = looks_->id_of(look);
        return;
    }
    GraphicsObject& o = *s.chunk->full[s.index];
    if (o.type != ObjectType::Line) not_a_line(o.type);
    static_cast<LineLook&>(static_cast<LineObject&>(o)) = look;
}

void GraphicsStore::set_line_x(Handle h, std::vector<double> x) {
    const Slot s = require(h);
    if ((s.chunk->flags[s.index] & Chunk::compact) && x.size() == 1) {
        s.chunk->x[s.index] = x[0];
        return;
    }
    GraphicsObject& o = full(s);
    if (o.type != ObjectType::Line) not_a_line(o.type);
    static_cast<LineObject&>(o).x = std::move(x);
}

void GraphicsStore::set_line_y(Handle h, std::vector<double> y) {
    const Slot s = require(h);
    if ((s.chunk->flags[s.index] & Chunk::compact) && y.size() == 1) {
        s.chunk->y[s.index] = y[0];
        return;
    }
    GraphicsObject& o = full(s);
    if (o.type != ObjectType::Line) not_a_line(o.type);
    static_cast<LineObject&>(o).y = std::move(y);
}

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

GraphicsObject& GraphicsStore::mutable_object(Handle h) { return const_cast<GraphicsObject&>(object(h)); }

GraphicsObject& GraphicsStore::mutable_typed(Handle h, ObjectType t) {
    return const_cast<GraphicsObject&>(typed(h, t));
}

Handles GraphicsStore::figures() const {
    std::vector<int> numbers;
    numbers.reserve(figure_ids_.size());
    for (const auto& [n, id] : figure_ids_) numbers.push_back(n);
    std::sort(numbers.begin(), numbers.end());
    return Handles(numbers.begin(), numbers.end());
}

Handle GraphicsStore::figure_of(Handle h) const {
    for (;;) {
        const ObjectType t = type(h);
        if (t == ObjectType::Figure) return h;
        if (t == ObjectType::Root) return 0;
        h = parent(h);
    }
}

GraphicsObject& GraphicsStore::create(ObjectType t, Handle parent) {
    GraphicsObject& p = mutable_object(parent);
    if (!allowed_child(p.type, t))
        throw Error(std::string("A ") + type_name(t) + " cannot be a child of a " + type_name(p.type) + ".");
    auto obj = make_object(t);
    obj->type = t;
    obj->parent = parent;
    const std::size_t id = new_id();
    if (t == ObjectType::Figure) {
        int n = 1;
        while (figure_ids_.count(n)) ++n;
        figure_ids_[n] = id;
        static_cast<FigureObject&>(*obj).number = n;
        obj->handle = n;
    } else {
        obj->handle = handle_of_id(id);
    }
    GraphicsObject& ref = *obj;
    const Slot s = slot_of(id);
    s.chunk->full[s.index] = obj.release();
    s.chunk->add(s.index);
    p.children.push_back(ref.handle);
    // By index: a listener may add another while it is told.
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->object_created(ref.handle);
    return ref;
}

Handle GraphicsStore::create_point(Handle axes, double x, double y, const LineLook& look) {
    GraphicsObject& p = mutable_object(axes);
    if (p.type != ObjectType::Axes)
        throw Error(std::string("A line cannot be a child of a ") + type_name(p.type) + ".");
    const std::size_t axes_id = static_cast<std::size_t>(std::floor(axes));
    const std::size_t id = new_id();
    const Slot s = slot_of(id);
    Chunk& c = *s.chunk;
    c.x[s.index] = x;
    c.y[s.index] = y;
    c.axes[s.index] = static_cast<std::uint32_t>(axes_id);
    c.look[s.index] = looks_->id_of(look);
    c.flags[s.index] = Chunk::compact | Chunk::shown;
    c.add(s.index);
    const Handle h = handle_of_id(id);
    p.children.push_back(h);
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->object_created(h);
    return h;
}

void GraphicsStore::create_points(Handle axes, const double* xy, std::size_t count, const LineLook& look) {
    GraphicsObject& p = mutable_object(axes);
    if (p.type != ObjectType::Axes)
        throw Error(std::string("A line cannot be a child of a ") + type_name(p.type) + ".");
    const auto axes_id = static_cast<std::uint32_t>(std::floor(axes));
    const std::uint32_t look_id = looks_->id_of(look);
    Handles& kids = p.children;
    const std::size_t first_kid = kids.size();
    // The ids run on from next_id_: filled a chunk's stretch at a time.
    for (std::size_t done = 0; done < count;) {
        Chunk& c = chunk_for(next_id_);
        const std::size_t at = next_id_ & (Chunk::size - 1);
        const std::size_t n = std::min(count - done, Chunk::size - at);
        const double* from = xy + 2 * done;
        for (std::size_t k = 0; k < n; ++k) {
            c.full[at + k] = nullptr;
            c.x[at + k] = from[2 * k];
            c.y[at + k] = from[2 * k + 1];
            c.axes[at + k] = axes_id;
            c.look[at + k] = look_id;
            c.flags[at + k] = Chunk::compact | Chunk::shown;
        }
        for (std::size_t k = 0; k < n; ++k) kids.push_back(handle_of_id(next_id_ + k));
        c.add(at, n);
        c.used = at + n;
        next_id_ += n;
        done += n;
    }
    for (std::size_t k = first_kid; k < first_kid + count; ++k)
        for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->object_created(kids[k]);
}

void GraphicsStore::reserve_children(Handle h, std::size_t more) {
    Handles& kids = mutable_object(h).children;
    if (kids.size() + more > kids.capacity()) {
        // At least doubled, as push_back grows it: a drawing made specimen by
        // specimen asks for room each time, and room for just those would
        // copy the whole list at every specimen (a group list of 200,000
        // specimens drew in 139 s; bench/long_work_bench.cpp).
        kids.reserve(std::max(kids.size() + more, 2 * kids.capacity()));
        prefer_huge_pages(kids.data() + kids.size(), more * sizeof(Handle));
    }
    // A drawing that would fill much of the windows' chunk, whose pages are
    // small, starts a chunk of its own: the ids skipped are never handed out.
    const std::size_t c = next_id_ >> Chunk::bits;
    if (more >= Chunk::size / 4 && c < chunks_.size() && chunks_[c] && !chunks_[c]->huge_pages)
        next_id_ = (c + 1) << Chunk::bits;
}

// The new look of each old one among compact lines, so that lines that look
// alike are changed once.
struct GraphicsStore::LookChanges {
    template <class NewLook>
    std::uint32_t operator()(std::uint32_t old, NewLook&& make) {
        if (old == last_old_) return last_new_;
        auto it = changed_.find(old);
        if (it == changed_.end()) it = changed_.emplace(old, make(old)).first;
        last_old_ = old;
        last_new_ = it->second;
        return last_new_;
    }

private:
    std::unordered_map<std::uint32_t, std::uint32_t> changed_;
    std::uint32_t last_old_ = UINT32_MAX, last_new_ = 0;
};

bool GraphicsStore::restyle(Slot s, const std::function<void(LineLook&)>& change, LookChanges& changes) {
    Chunk& c = *s.chunk;
    if (c.flags[s.index] & Chunk::compact) {
        c.look[s.index] = changes(c.look[s.index], [&](std::uint32_t old) {
            LineLook l = looks_->all[old];
            change(l);
            return looks_->id_of(l);
        });
        return true;
    }
    GraphicsObject& o = *c.full[s.index];
    if (o.type != ObjectType::Line) return false;
    change(static_cast<LineObject&>(o));
    return true;
}

void GraphicsStore::restyle_lines(const Handles& lines, const std::function<void(LineLook&)>& change,
                                  std::string_view property) {
    LookChanges changes;
    for (Handle h : lines) {
        const Slot s = require(h);
        if (!restyle(s, change, changes)) not_a_line(s.chunk->full[s.index]->type);
        notify_changed(h, property);
    }
}

void GraphicsStore::restyle_line_children(Handle h, const std::function<void(LineLook&)>& change,
                                          std::string_view property) {
    LookChanges changes;
    const Handles& kids = children(h);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (restyle(require(*it), change, changes)) notify_changed(*it, property);
}

std::size_t GraphicsStore::size() const {
    std::size_t n = 0;
    for (const auto& c : chunks_)
        if (c) n += c->live;
    return n;
}

void GraphicsStore::forget(Slot s) {
    Chunk& c = *s.chunk;
    delete c.full[s.index];
    c.full[s.index] = nullptr;
    c.flags[s.index] = 0;
    const std::size_t seg = s.index >> Chunk::segment_bits;
    --c.segment_live[seg];
    if (c.segment_live[seg] == 0 && c.first_id + (seg + 1) * Chunk::segment <= next_id_) c.give_back(seg);
    if (--c.live > 0) return;
    // A chunk that will take no new objects and holds none is given back.
    const std::size_t k = c.first_id >> Chunk::bits;
    if (c.first_id + Chunk::size <= next_id_) chunks_[k].reset();
}

void GraphicsStore::erase_tree(Handle h) {
    const Slot s = locate(h);
    if (!s) return;
    if (s.chunk->flags[s.index] & Chunk::compact) {
        for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->object_deleted(h);
        forget(s);
        return;
    }
    GraphicsObject* o = s.chunk->full[s.index];
    for (Handle c : o->children) erase_tree(c);
    if (o->type == ObjectType::Axes) {
        auto& ax = static_cast<AxesObject&>(*o);
        for (Handle t : {ax.title, ax.xlabel, ax.ylabel})
            if (t != 0) erase_tree(t);
    }
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->object_deleted(h);
    if (!o->tag.empty()) {
        auto it = tags_.find(o->tag);
        if (it != tags_.end()) {
            auto& ids = it->second;
            ids.erase(std::remove_if(ids.begin(), ids.end(),
                                     [&](std::size_t id) {
                                         const Slot t = slot_of(id);
                                         return t.chunk == s.chunk && t.index == s.index;
                                     }),
                      ids.end());
            if (ids.empty()) tags_.erase(it);
        }
    }
    if (o->type == ObjectType::Figure) {
        figure_ids_.erase(static_cast<FigureObject&>(*o).number);
        auto& root = static_cast<RootObject&>(*chunks_[0]->full[0]);
        if (root.current_figure == h) root.current_figure = 0;
    }
    forget(s);
}

void GraphicsStore::destroy(Handle h) {
    const ObjectType t = type(h);
    if (t == ObjectType::Root) throw Error("The root object cannot be deleted.");
    Handle parent_handle = parent(h);
    GraphicsObject& p = mutable_object(parent_handle);
    bool is_label = false;
    if (p.type == ObjectType::Axes) {
        auto& ax = static_cast<AxesObject&>(p);
        for (Handle* l : {&ax.title, &ax.xlabel, &ax.ylabel})
            if (*l == h) *l = 0, is_label = true;
    }
    if (!is_label) {
        // From the back: the objects deleted one by one are mostly the newest.
        auto it = std::find(p.children.rbegin(), p.children.rend(), h);
        if (it != p.children.rend()) p.children.erase(std::next(it).base());
    }
    erase_tree(h);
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
        if (root.current_figure == 0 && !figure_ids_.empty()) root.current_figure = figures().back();
    }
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
        std::unordered_set<Handle> gone;
        for (Handle h : kids)
            if (valid(h) && gone.insert(h).second) {
                auto& ax = static_cast<AxesObject&>(mutable_object(parent_handle));
                for (Handle* t : {&ax.title, &ax.xlabel, &ax.ylabel})
                    if (*t == h) *t = 0;
                erase_tree(h);
            }
        auto& list = mutable_object(parent_handle).children;
        list.erase(std::remove_if(list.begin(), list.end(), [&](Handle c) { return gone.count(c) != 0; }), list.end());
        notify_changed(parent_handle, "Children");
    }
    for (Handle h : others)
        if (valid(h)) destroy(h);
}

void GraphicsStore::destroy_children(Handle h) {
    GraphicsObject& o = mutable_object(h);
    if (o.children.empty()) return;
    std::vector<Handle> kids;
    kids.swap(o.children);
    for (Handle c : kids) erase_tree(c);
    notify_changed(h, "Children");
}

Handles GraphicsStore::with_tag(std::string_view tag) const {
    Handles out;
    auto it = tags_.find(std::string(tag));
    if (it == tags_.end()) return out;
    for (std::size_t id : it->second) {
        const Slot s = slot_of(id);
        if (s && s.chunk->full[s.index]) out.push_back(s.chunk->full[s.index]->handle);
    }
    return out;
}

void GraphicsStore::set_tag(Handle h, std::string tag) {
    GraphicsObject& o = mutable_object(h);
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
