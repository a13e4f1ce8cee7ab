// Lines in the object store: compact lines of one point, made full when
// read as objects, and what drawing and plotting read and change of any line.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "graphics/object_chunks.hpp"
#include "runtime/error.hpp"

namespace rt {

namespace {
// Throws naming the type the object really has; the line readers below call it when a full object
// is not a line.
[[noreturn]] void not_a_line(ObjectType t) {
    throw Error(std::string("The object is a ") + type_name(t) + ", not a line.");
}
}  // namespace

// Returns the slot's full object, first building one from a compact line: a LineObject with the
// handle of the slot's id, the stored axes id as parent, the shown flag as visible, a copy of the
// shared look at the stored index and a single point. Clearing every bit but the marks drops
// compact, so later reads go through c.full; a compact line at (2, 5) becomes a line with x {2}
// and y {5}.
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

// Reads a line without making it full: for a compact line the spans cover one element of the
// chunk's own x and y, and the look points into the shared table. A full object that is not a line
// gives nullopt instead of throwing.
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
        // The look is turned into an id before save, so if that fails nothing is journaled or
        // changed.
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
    // A single value on a compact line keeps it compact; any other count makes it full first. For
    // example, setting x to {1, 2, 3} on a compact line at (2, 5) leaves x {1, 2, 3} and y {5}
    // until y is set.
    if ((s.chunk->flags[s.index] & Chunk::compact) && values.size() == 1) {
        save_point(s);
        (y ? s.chunk->y : s.chunk->x)[s.index] = values[0];
        return;
    }
    GraphicsObject& o = full(s);
    if (o.type != ObjectType::Line) not_a_line(o.type);
    save_line_data(s, y);
    auto& line = static_cast<LineObject&>(o);
    (y ? line.y : line.x) = std::move(values);
}

void GraphicsStore::set_line_x(Handle h, std::vector<double> x) { set_line_data(h, std::move(x), false); }

void GraphicsStore::set_line_y(Handle h, std::vector<double> y) { set_line_data(h, std::move(y), true); }

Handle GraphicsStore::create_point(Handle axes, double x, double y, const LineLook& look) {
    const Slot ps = require(axes);
    GraphicsObject& p = full(ps);
    if (p.type != ObjectType::Axes)
        throw Error(std::string("A line cannot be a child of a ") + type_name(p.type) + ".");
    // The axes id is the floor of the axes handle, kept in 32 bits for each compact line.
    const std::size_t axes_id = static_cast<std::size_t>(std::floor(axes));
    // true: the children list only grows here, so the journal may keep just its count. The checks
    // and the room come before new_id, so a failure takes no id.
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
    tell_each([&](GraphicsListener& l) { l.object_created(h); });
    return h;
}

// xy holds count points as interleaved x, y pairs.
void GraphicsStore::create_points(Handle axes, const double* xy, std::size_t count, const LineLook& look) {
    const Slot ps = require(axes);
    GraphicsObject& p = full(ps);
    if (p.type != ObjectType::Axes)
        throw Error(std::string("A line cannot be a child of a ") + type_name(p.type) + ".");
    const auto axes_id = static_cast<std::uint32_t>(std::floor(axes));
    Handles& kids = p.children;
    save_children(ps, true);
    make_room(kids, count);
    // The look id and every chunk are got before any point is placed, so a failed allocation
    // leaves no point half placed; the chunk loop steps to the next chunk's start: if the size
    // were 1024, id 1000 becomes (1000 | 1023) + 1 = 1024.
    const std::uint32_t look_id = looks_->id_of(look);
    // Every chunk the points need, before any point is placed.
    for (std::size_t id = next_id_; id < next_id_ + count; id = (id | (Chunk::size - 1)) + 1) chunk_for(id);
    const std::size_t first_kid = kids.size();
    // The ids run on from next_id_: filled a chunk's stretch at a time.
    for (std::size_t done = 0; done < count;) {
        Chunk& c = chunk_for(next_id_);
        const std::size_t at = next_id_ & (Chunk::size - 1);
        // n is what fits in this chunk: if the size were 1024, placing 100 points from id 1000
        // fills 24 here and 76 in the next.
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
        // Room for count handles was made above, so these push_backs only append.
        for (std::size_t k = 0; k < n; ++k) kids.push_back(handle_of_id(next_id_ + k));
        c.add(at, n);
        c.used = at + n;
        next_id_ += n;
        done += n;
    }
    // Listeners are told only once every point is placed, reading each handle by its index in
    // kids.
    for (std::size_t k = first_kid; k < first_kid + count; ++k)
        tell_each([&](GraphicsListener& l) { l.object_created(kids[k]); });
}

// The new look of each old one among compact lines, so that lines that look
// alike are changed once.
struct GraphicsStore::LookChanges {
    // Gives the new look id for an old one, calling make only once for each distinct old id; the
    // last pair is kept apart, so a run of lines that look alike skips even the map lookup.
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

// Returns false, changing nothing, for a full object that is not a line. For a compact line the
// new look id is found before save, so a failure there leaves the slot and the journal as they
// were.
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
    // A non-line throws after the lines before it were already changed and their listeners told.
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
    // Children that are not lines are passed over, not refused; they are visited from the last to
    // the first.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (restyle(require(*it), change, changes)) notify_changed(*it, property);
}

}  // namespace rt
