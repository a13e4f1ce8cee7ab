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
        if (auto it = ids.find(l); it != ids.end()) return it->second;
        const auto id = static_cast<std::uint32_t>(all.size());
        all.push_back(l);
        try {
            ids.emplace(l, id);
        } catch (...) {
            all.pop_back();
            throw;
        }
        return id;
    }
};

// Objects of 2^18 consecutive ids, in columns of one block that is filled
// as ids are handed out (pages are first touched as they fill). A full
// object lives in `full`; a compact line has a null `full` and its point,
// axes, look and flags in the other columns. Ids are never reused: once every
// object of a segment of 2^12 ids is deleted, the segment's pages go back to
// the system (they read as zeros, an empty slot), so the chunk that holds the
// windows, which is never given back, does not grow in a long session. While
// a transaction is open nothing is given back: an object it deletes stays in
// its place, marked gone, until the transaction ends.
struct GraphicsStore::Chunk {
    static constexpr std::size_t bits = 18;
    static constexpr std::size_t size = std::size_t{1} << bits;
    static constexpr std::size_t segment_bits = 12;
    static constexpr std::size_t segment = std::size_t{1} << segment_bits;
    static constexpr std::uint8_t compact = 1, shown = 2;
    // Transaction marks: deleted (kept for a rollback), its state saved (a
    // copy of a full object, or a compact line's look and flags), a compact
    // line's point saved, its children saved.
    static constexpr std::uint8_t gone = 4, saved = 8, point_saved = 16, children_saved = 32;
    static constexpr std::uint8_t marks = gone | saved | point_saved | children_saved;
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
    std::uint64_t given_back = 0;  // a bit per segment whose pages went back
    static_assert(size / segment == 64);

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
    void remove(std::size_t i) {
        --live;
        --segment_live[i >> segment_bits];
    }
    // The segment's pages, every column's, given back once it holds no
    // objects and will take no new ones (every id of it handed out).
    void give_back_if_empty(std::size_t seg, std::size_t next_id) {
        if ((given_back >> seg & 1) != 0 || segment_live[seg] != 0 || first_id + (seg + 1) * segment > next_id) return;
        given_back |= std::uint64_t{1} << seg;
        const std::size_t at = seg * segment;
        give_back_pages(full + at, segment * sizeof(*full));
        give_back_pages(x + at, segment * sizeof(*x));
        give_back_pages(y + at, segment * sizeof(*y));
        give_back_pages(axes + at, segment * sizeof(*axes));
        give_back_pages(look + at, segment * sizeof(*look));
        give_back_pages(flags + at, segment * sizeof(*flags));
    }
    // No objects, and none to come: the chunk itself can go.
    bool spent(std::size_t next_id) const { return live == 0 && first_id + size <= next_id; }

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

// Room for `more` entries past the end, grown as push_back grows it, so that
// the entries can then be added without anything failing.
template <class T>
void make_room(std::vector<T>& v, std::size_t more) {
    if (v.size() + more > v.capacity()) v.reserve(std::max(v.size() + more, 2 * v.capacity()));
}

template <class T>
std::unique_ptr<GraphicsObject> copy_as(const GraphicsObject& o) {
    return std::make_unique<T>(static_cast<const T&>(o));
}

// A copy of o with no children: a transaction keeps a parent's children on
// their own (often just their count), never a copy of a long list.
std::unique_ptr<GraphicsObject> copy_without_children(GraphicsObject& o) {
    Handles kids;
    kids.swap(o.children);
    struct PutBack {
        GraphicsObject& o;
        Handles& kids;
        ~PutBack() { o.children.swap(kids); }
    } put_back{o, kids};
    switch (o.type) {
        case ObjectType::Root:
            return copy_as<RootObject>(o);
        case ObjectType::Figure:
            return copy_as<FigureObject>(o);
        case ObjectType::Axes:
            return copy_as<AxesObject>(o);
        case ObjectType::Line:
            return copy_as<LineObject>(o);
        case ObjectType::Text:
            return copy_as<TextObject>(o);
        case ObjectType::Patch:
            return copy_as<PatchObject>(o);
        case ObjectType::UiControl:
            return copy_as<ControlObject>(o);
        case ObjectType::UiMenu:
            return copy_as<MenuObject>(o);
    }
    throw Error("Unknown graphics object type.");
}

}  // namespace

GraphicsObject::GraphicsObject(const GraphicsObject& o)
    : handle(o.handle),
      type(o.type),
      parent(o.parent),
      children(o.children),
      tag(o.tag),
      visible(o.visible),
      extras(o.extras ? std::make_unique<Extras>(*o.extras) : nullptr) {}

// What an open transaction keeps to put the store back as it was. Each
// object is saved once, before its first change; an object made in the
// transaction (its id at first_id or later) is never saved.
struct GraphicsStore::Journal {
    std::size_t first_id = 0;
    // Full objects changed: their fields as they were, children left out.
    struct Saved {
        std::size_t id;
        std::unique_ptr<GraphicsObject> old;
    };
    std::vector<Saved> saved;
    // Children lists changed: as they were (whole), or the count they had
    // when they only grew since.
    struct Children {
        std::size_t id;
        std::size_t count;
        bool whole;
        Handles old;
    };
    std::vector<Children> children;
    // Compact lines restyled, shown or hidden: look and flags, in runs of
    // consecutive ids that looked alike.
    struct Styles {
        std::size_t first, count;
        std::uint32_t look;
        std::uint8_t flags;
    };
    std::vector<Styles> styles;
    // Compact lines moved: point, look and flags.
    struct Point {
        std::size_t id;
        double x, y;
        std::uint32_t look;
        std::uint8_t flags;
    };
    std::vector<Point> points;
    // Objects deleted, in runs of consecutive ids: kept in place, marked gone.
    struct Run {
        std::size_t first, count;
    };
    std::vector<Run> deleted;
    std::optional<std::unordered_map<int, std::size_t>> figure_ids;
    std::optional<std::unordered_map<std::string, std::vector<std::size_t>>> tags;

    // Every object whose state is kept, by id (an id may come more than once).
    template <class Visit>
    void for_each_kept(Visit&& visit) const {
        for (const auto& e : saved) visit(e.id);
        for (const auto& e : children) visit(e.id);
        for (const auto& e : points) visit(e.id);
        for (const auto& e : styles)
            for (std::size_t id = e.first; id < e.first + e.count; ++id) visit(id);
    }
    void note_deleted(std::size_t id) {
        if (!deleted.empty() && deleted.back().first + deleted.back().count == id)
            ++deleted.back().count;
        else
            deleted.push_back({id, 1});
    }
    void note_style(std::size_t id, std::uint32_t look, std::uint8_t flags) {
        if (!styles.empty()) {
            Styles& last = styles.back();
            if (last.first + last.count == id && last.look == look && last.flags == flags) {
                ++last.count;
                return;
            }
        }
        styles.push_back({id, 1, look, flags});
    }
};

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
    Chunk& chunk = chunk_for(next_id_);
    const std::size_t id = next_id_++;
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
    const std::uint8_t f = s.chunk->flags[s.index];
    if (f & Chunk::gone) return {};
    if (f & Chunk::compact) return s;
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
        // A transaction's marks stay: what it saved of the compact line
        // is what a rollback puts back.
        c.flags[i] &= Chunk::marks;
        c.full[i] = l.release();
    }
    return *c.full[i];
}

bool GraphicsStore::to_save(Slot s) const { return journal_ && s.chunk->first_id + s.index < journal_->first_id; }

void GraphicsStore::save(Slot s) {
    if (!to_save(s)) return;
    Chunk& c = *s.chunk;
    const std::size_t i = s.index;
    if (c.flags[i] & Chunk::saved) return;
    const std::size_t id = c.first_id + i;
    if (c.flags[i] & Chunk::compact)
        journal_->note_style(id, c.look[i], static_cast<std::uint8_t>(c.flags[i] & ~Chunk::marks));
    else
        journal_->saved.push_back({id, copy_without_children(*c.full[i])});
    c.flags[i] |= Chunk::saved;
}

void GraphicsStore::save_point(Slot s) {
    if (!to_save(s)) return;
    Chunk& c = *s.chunk;
    const std::size_t i = s.index;
    if (c.flags[i] & Chunk::point_saved) return;
    journal_->points.push_back(
        {c.first_id + i, c.x[i], c.y[i], c.look[i], static_cast<std::uint8_t>(c.flags[i] & ~Chunk::marks)});
    c.flags[i] |= Chunk::point_saved;
}

void GraphicsStore::save_children(Slot s, bool appended) {
    if (!to_save(s)) return;
    Chunk& c = *s.chunk;
    const std::size_t i = s.index;
    const std::size_t id = c.first_id + i;
    const Handles& kids = c.full[i]->children;
    if (!(c.flags[i] & Chunk::children_saved)) {
        if (appended)
            journal_->children.push_back({id, kids.size(), false, {}});
        else
            journal_->children.push_back({id, 0, true, kids});
        c.flags[i] |= Chunk::children_saved;
        return;
    }
    if (appended) return;
    // Children only added so far: the list as it was is its first `count`.
    for (auto it = journal_->children.rbegin(); it != journal_->children.rend(); ++it)
        if (it->id == id) {
            if (!it->whole) {
                it->old.assign(kids.begin(), kids.begin() + static_cast<std::ptrdiff_t>(it->count));
                it->whole = true;
            }
            return;
        }
}

void GraphicsStore::save_figure_ids() {
    if (journal_ && !journal_->figure_ids) journal_->figure_ids = figure_ids_;
}

void GraphicsStore::save_tags() {
    if (journal_ && !journal_->tags) journal_->tags = tags_;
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
        const std::uint32_t id = looks_->id_of(look);
        save(s);
        s.chunk->look[s.index] = id;
        return;
    }
    GraphicsObject& o = *s.chunk->full[s.index];
    if (o.type != ObjectType::Line) not_a_line(o.type);
    save(s);
    static_cast<LineLook&>(static_cast<LineObject&>(o)) = look;
}

void GraphicsStore::set_line_data(Handle h, std::vector<double> values, bool y) {
    const Slot s = require(h);
    if ((s.chunk->flags[s.index] & Chunk::compact) && values.size() == 1) {
        save_point(s);
        (y ? s.chunk->y : s.chunk->x)[s.index] = values[0];
        return;
    }
    GraphicsObject& o = full(s);
    if (o.type != ObjectType::Line) not_a_line(o.type);
    auto& line = static_cast<LineObject&>(o);
    std::vector<double>& data = y ? line.y : line.x;
    if (to_save(s) && !(s.chunk->flags[s.index] & Chunk::saved)) {
        // The old data go to the copy kept, moved rather than copied.
        std::vector<double> old;
        old.swap(data);
        try {
            save(s);
        } catch (...) {
            old.swap(data);
            throw;
        }
        auto& kept = static_cast<LineObject&>(*journal_->saved.back().old);
        (y ? kept.y : kept.x) = std::move(old);
    }
    data = std::move(values);
}

void GraphicsStore::set_line_x(Handle h, std::vector<double> x) { set_line_data(h, std::move(x), false); }

void GraphicsStore::set_line_y(Handle h, std::vector<double> y) { set_line_data(h, std::move(y), true); }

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

GraphicsObject& GraphicsStore::mutable_object(Handle h) {
    const Slot s = require(h);
    GraphicsObject& o = full(s);
    save(s);
    return o;
}

GraphicsObject& GraphicsStore::mutable_typed(Handle h, ObjectType t) {
    typed(h, t);
    return mutable_object(h);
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
        number = 1;
        while (figure_ids_.count(number)) ++number;
    }
    const std::size_t id = new_id();
    if (t == ObjectType::Figure) {
        figure_ids_.emplace(number, id);  // on failure the id stays unused
        static_cast<FigureObject&>(*obj).number = number;
        obj->handle = number;
    } else {
        obj->handle = handle_of_id(id);
    }
    GraphicsObject& ref = *obj;
    const Slot s = slot_of(id);
    s.chunk->full[s.index] = obj.release();
    s.chunk->add(s.index);
    if (as_child) p.children.push_back(ref.handle);
    // By index: a listener may add another while it is told.
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->object_created(ref.handle);
    return ref;
}

Handle GraphicsStore::create_point(Handle axes, double x, double y, const LineLook& look) {
    const Slot ps = require(axes);
    GraphicsObject& p = full(ps);
    if (p.type != ObjectType::Axes)
        throw Error(std::string("A line cannot be a child of a ") + type_name(p.type) + ".");
    const std::size_t axes_id = static_cast<std::size_t>(std::floor(axes));
    save_children(ps, true);
    make_room(p.children, 1);
    const std::uint32_t look_id = looks_->id_of(look);
    const std::size_t id = new_id();
    const Slot s = slot_of(id);
    Chunk& c = *s.chunk;
    c.x[s.index] = x;
    c.y[s.index] = y;
    c.axes[s.index] = static_cast<std::uint32_t>(axes_id);
    c.look[s.index] = look_id;
    c.flags[s.index] = Chunk::compact | Chunk::shown;
    c.add(s.index);
    const Handle h = handle_of_id(id);
    p.children.push_back(h);
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->object_created(h);
    return h;
}

void GraphicsStore::create_points(Handle axes, const double* xy, std::size_t count, const LineLook& look) {
    const Slot ps = require(axes);
    GraphicsObject& p = full(ps);
    if (p.type != ObjectType::Axes)
        throw Error(std::string("A line cannot be a child of a ") + type_name(p.type) + ".");
    const auto axes_id = static_cast<std::uint32_t>(std::floor(axes));
    Handles& kids = p.children;
    save_children(ps, true);
    make_room(kids, count);
    const std::uint32_t look_id = looks_->id_of(look);
    // Every chunk the points need, before any point is placed.
    for (std::size_t id = next_id_; id < next_id_ + count; id = (id | (Chunk::size - 1)) + 1) chunk_for(id);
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
    // Only room: nothing a transaction needs to keep.
    Handles& kids = full(require(h)).children;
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
        const std::uint32_t look = changes(c.look[s.index], [&](std::uint32_t old) {
            LineLook l = looks_->all[old];
            change(l);
            return looks_->id_of(l);
        });
        save(s);
        c.look[s.index] = look;
        return true;
    }
    GraphicsObject& o = *c.full[s.index];
    if (o.type != ObjectType::Line) return false;
    save(s);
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
    if (to_save(s)) {
        // Kept where it is for a rollback; erase_tree noted it.
        c.flags[s.index] |= Chunk::gone;
        c.remove(s.index);
        return;
    }
    delete c.full[s.index];
    c.full[s.index] = nullptr;
    c.flags[s.index] = 0;
    c.remove(s.index);
    // Pages and chunks go back when the transaction ends.
    if (journal_) return;
    c.give_back_if_empty(s.index >> Chunk::segment_bits, next_id_);
    if (c.spent(next_id_)) chunks_[c.first_id >> Chunk::bits].reset();
}

void GraphicsStore::give_back_empty() {
    for (auto& chunk : chunks_) {
        if (!chunk) continue;
        for (std::size_t seg = 0; seg < Chunk::size / Chunk::segment; ++seg) chunk->give_back_if_empty(seg, next_id_);
        if (chunk->spent(next_id_)) chunk.reset();
    }
}

void GraphicsStore::erase_tree(Handle h) {
    const Slot s = locate(h);
    if (!s) return;
    // Noted before anything changes; a note of an object that then stays
    // (something below failed) is passed over by commit and rollback.
    if (to_save(s)) journal_->note_deleted(s.chunk->first_id + s.index);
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
    if (!o->tag.empty()) save_tags();
    if (o->type == ObjectType::Figure) {
        save_figure_ids();
        save(slot_of(0));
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
    const Slot ps = require(parent_handle);
    GraphicsObject& p = full(ps);
    bool is_label = false;
    if (p.type == ObjectType::Axes) {
        const auto& ax = static_cast<const AxesObject&>(p);
        is_label = h == ax.title || h == ax.xlabel || h == ax.ylabel;
    }
    save(ps);
    if (!is_label) save_children(ps, false);
    if (is_label) {
        auto& ax = static_cast<AxesObject&>(p);
        for (Handle* l : {&ax.title, &ax.xlabel, &ax.ylabel})
            if (*l == h) *l = 0;
    } else {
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
        const Slot ps = require(parent_handle);
        save(ps);
        save_children(ps, false);
        // Every allocation before the first object goes.
        std::unordered_set<Handle> gone;
        for (Handle h : kids)
            if (valid(h)) gone.insert(h);
        auto& ax = static_cast<AxesObject&>(full(ps));
        for (Handle h : kids)
            if (valid(h)) {
                for (Handle* t : {&ax.title, &ax.xlabel, &ax.ylabel})
                    if (*t == h) *t = 0;
                erase_tree(h);
            }
        auto& list = ax.children;
        list.erase(std::remove_if(list.begin(), list.end(), [&](Handle c) { return gone.count(c) != 0; }), list.end());
        notify_changed(parent_handle, "Children");
    }
    for (Handle h : others)
        if (valid(h)) destroy(h);
}

void GraphicsStore::destroy_children(Handle h) {
    const Slot s = require(h);
    GraphicsObject& o = full(s);
    if (o.children.empty()) return;
    save(s);
    if (to_save(s) && !(s.chunk->flags[s.index] & Chunk::children_saved)) {
        // The list as it was goes to the journal, moved, not copied.
        journal_->children.push_back({s.chunk->first_id + s.index, 0, true, {}});
        s.chunk->flags[s.index] |= Chunk::children_saved;
        const std::size_t k = journal_->children.size() - 1;
        journal_->children[k].old.swap(o.children);
        // By index: erasing adds nothing to this list, but the journal's own
        // list may grow.
        for (std::size_t i = 0; i < journal_->children[k].old.size(); ++i) erase_tree(journal_->children[k].old[i]);
    } else {
        save_children(s, false);
        std::vector<Handle> kids;
        kids.swap(o.children);
        for (Handle c : kids) erase_tree(c);
    }
    notify_changed(h, "Children");
}

Handles GraphicsStore::with_tag(std::string_view tag) const {
    Handles out;
    auto it = tags_.find(std::string(tag));
    if (it == tags_.end()) return out;
    for (std::size_t id : it->second) {
        const Slot s = slot_of(id);
        if (s && s.chunk->full[s.index] && !(s.chunk->flags[s.index] & Chunk::gone))
            out.push_back(s.chunk->full[s.index]->handle);
    }
    return out;
}

void GraphicsStore::set_tag(Handle h, std::string tag) {
    const Slot s = require(h);
    GraphicsObject& o = full(s);
    const std::size_t id = s.chunk->first_id + s.index;
    save(s);
    save_tags();
    // Room in the index first: from then on nothing can fail.
    std::vector<std::size_t>* to = nullptr;
    if (!tag.empty()) {
        auto [it, added] = tags_.try_emplace(tag);
        try {
            make_room(it->second, 1);
        } catch (...) {
            if (added) tags_.erase(it);
            throw;
        }
        to = &it->second;
    }
    if (!o.tag.empty()) {
        auto it = tags_.find(o.tag);
        if (it != tags_.end()) {
            std::erase(it->second, id);
            if (it->second.empty() && &it->second != to) tags_.erase(it);
        }
    }
    o.tag = std::move(tag);
    if (to) to->push_back(id);
    notify_changed(h, "Tag");
}

void GraphicsStore::add_listener(GraphicsListener* l) { listeners_.push_back(l); }
void GraphicsStore::remove_listener(GraphicsListener* l) { std::erase(listeners_, l); }

void GraphicsStore::notify_changed(Handle h, std::string_view property) {
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->property_changed(h, property);
}

// --- transactions ---------------------------------------------------------------

void GraphicsStore::begin_transaction() {
    if (journal_) throw Error("A graphics transaction is already open.");
    journal_ = std::make_unique<Journal>();
    journal_->first_id = next_id_;
}

void GraphicsStore::clear_saved_marks() noexcept {
    journal_->for_each_kept([this](std::size_t id) {
        const Slot s = slot_of(id);
        if (s)
            s.chunk->flags[s.index] &=
                static_cast<std::uint8_t>(~(Chunk::saved | Chunk::point_saved | Chunk::children_saved));
    });
}

void GraphicsStore::commit_transaction() noexcept {
    if (!journal_) return;
    // What was deleted goes for good.
    for (const auto& run : journal_->deleted)
        for (std::size_t id = run.first; id < run.first + run.count; ++id) {
            const Slot s = slot_of(id);
            if (!s || !(s.chunk->flags[s.index] & Chunk::gone)) continue;
            delete s.chunk->full[s.index];
            s.chunk->full[s.index] = nullptr;
            s.chunk->flags[s.index] = 0;
        }
    clear_saved_marks();
    journal_.reset();
    give_back_empty();
}

namespace {

// A listener's failure (it may allocate) must not stop the store from
// telling the others or end a rollback half done.
template <class Tell>
void tell_each(const std::vector<GraphicsListener*>& listeners, Tell&& tell) noexcept {
    for (std::size_t i = 0; i < listeners.size(); ++i) try {
            tell(*listeners[i]);
        } catch (...) {
        }
}

}  // namespace

void GraphicsStore::rollback_transaction() noexcept {
    if (!journal_) return;
    Journal& j = *journal_;
    auto handle_at = [this](std::size_t id) {
        const Slot s = slot_of(id);
        const GraphicsObject* o = s.chunk->full[s.index];
        return o ? o->handle : handle_of_id(id);
    };
    auto live = [this](std::size_t id) {
        const Slot s = slot_of(id);
        if (!s) return false;
        const std::uint8_t f = s.chunk->flags[s.index];
        return !(f & Chunk::gone) && ((f & Chunk::compact) || s.chunk->full[s.index]);
    };
    // The objects made since the transaction began: the listeners hear of
    // them while they can still be read, newest (children) first.
    auto for_each_made = [&](auto&& visit) {
        for (std::size_t k = chunks_.size(); k-- > 0;) {
            Chunk* c = chunks_[k].get();
            if (!c || c->first_id + c->used <= j.first_id) continue;
            const std::size_t from = j.first_id > c->first_id ? j.first_id - c->first_id : 0;
            for (std::size_t i = c->used; i-- > from;)
                if (live(c->first_id + i)) visit(*c, i);
        }
    };
    for_each_made([&](Chunk& c, std::size_t i) {
        const Handle h = handle_at(c.first_id + i);
        tell_each(listeners_, [h](GraphicsListener& l) { l.object_deleted(h); });
    });
    for_each_made([](Chunk& c, std::size_t i) {
        delete c.full[i];
        c.full[i] = nullptr;
        c.flags[i] = 0;
        c.remove(i);
    });
    // What was deleted comes back.
    for (const auto& run : j.deleted)
        for (std::size_t id = run.first; id < run.first + run.count; ++id) {
            const Slot s = slot_of(id);
            if (!s || !(s.chunk->flags[s.index] & Chunk::gone)) continue;
            s.chunk->flags[s.index] &= static_cast<std::uint8_t>(~Chunk::gone);
            s.chunk->add(s.index);
        }
    // Changed objects: their copies take their places, with the children
    // they have now, then the children as they were.
    for (auto& e : j.saved) {
        const Slot s = slot_of(e.id);
        GraphicsObject*& at = s.chunk->full[s.index];
        if (at) {
            e.old->children.swap(at->children);
            delete at;
        }
        at = e.old.release();
    }
    for (auto& e : j.children) {
        const Slot s = slot_of(e.id);
        Handles& kids = s.chunk->full[s.index]->children;
        if (e.whole)
            kids.swap(e.old);
        else if (e.count < kids.size())
            kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(e.count), kids.end());
    }
    // Compact lines last: a compact line made full since is compact again.
    auto compact_again = [](Chunk& c, std::size_t i, std::uint32_t look, std::uint8_t flags) {
        delete c.full[i];
        c.full[i] = nullptr;
        c.look[i] = look;
        c.flags[i] = static_cast<std::uint8_t>(flags | (c.flags[i] & Chunk::marks & ~Chunk::gone));
    };
    for (const auto& e : j.points) {
        const Slot s = slot_of(e.id);
        s.chunk->x[s.index] = e.x;
        s.chunk->y[s.index] = e.y;
        compact_again(*s.chunk, s.index, e.look, e.flags);
    }
    for (const auto& e : j.styles)
        for (std::size_t id = e.first; id < e.first + e.count; ++id) {
            const Slot s = slot_of(id);
            compact_again(*s.chunk, s.index, e.look, e.flags);
        }
    if (j.figure_ids) figure_ids_.swap(*j.figure_ids);
    if (j.tags) tags_.swap(*j.tags);

    // The listeners hear of what came back, parents before children, and
    // of every object changed.
    std::sort(j.deleted.begin(), j.deleted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& run : j.deleted)
        for (std::size_t id = run.first; id < run.first + run.count; ++id)
            if (live(id)) {
                const Handle h = handle_at(id);
                tell_each(listeners_, [h](GraphicsListener& l) { l.object_created(h); });
            }
    j.for_each_kept([&](std::size_t id) {
        if (!live(id)) return;
        const Handle h = handle_at(id);
        tell_each(listeners_, [h](GraphicsListener& l) { l.property_changed(h, ""); });
    });

    // The transaction goes on from here, with nothing kept: the journal's
    // lists are emptied, not freed, so nothing is allocated.
    clear_saved_marks();
    j.saved.clear();
    j.children.clear();
    j.styles.clear();
    j.points.clear();
    j.deleted.clear();
    j.figure_ids.reset();
    j.tags.reset();
    j.first_id = next_id_;
    give_back_empty();
}

GraphicsTransaction::GraphicsTransaction() : owner_(!graphics().transaction_open()) {
    if (owner_) graphics().begin_transaction();
}

GraphicsTransaction::~GraphicsTransaction() {
    if (owner_) graphics().commit_transaction();
}

void GraphicsTransaction::rollback() noexcept { graphics().rollback_transaction(); }

GraphicsStore& graphics() {
    // Never destroyed: listeners (a window system's objects) may still
    // unregister while the process ends.
    static GraphicsStore* store = new GraphicsStore;
    return *store;
}

}  // namespace rt
