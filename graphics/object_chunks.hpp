#pragma once
// Inside the graphics object store only (graphics/object*.cpp): how it keeps
// its objects. Every object has an id, handed out in order and never reused;
// objects live by id in chunks of columns, and compact lines share their
// looks.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "graphics/objects.hpp"
#include "runtime/error.hpp"
#include "runtime/memory.hpp"

namespace rt {

// Objects other than the root and figures get the handle id + 1/4096: never
// a whole number, exact in binary, and id is recovered with floor.
constexpr double handle_fraction = 1.0 / 4096.0;

inline Handle handle_of_id(std::size_t id) { return static_cast<double>(id) + handle_fraction; }

// Room for `more` entries past the end, grown as push_back grows it, so that
// the entries can then be added without anything failing.
template <class T>
void make_room(std::vector<T>& v, std::size_t more) {
    if (v.size() + more > v.capacity()) v.reserve(std::max(v.size() + more, 2 * v.capacity()));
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
    Chunk(std::size_t first, bool large);
    ~Chunk();
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;

private:
    void* block_;
};

inline GraphicsStore::Slot GraphicsStore::slot_of(std::size_t id) const {
    const std::size_t c = id >> Chunk::bits;
    if (c >= chunks_.size() || !chunks_[c]) return {};
    return {chunks_[c].get(), id & (Chunk::size - 1)};
}

inline GraphicsStore::Slot GraphicsStore::locate(Handle h) const {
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

inline GraphicsStore::Slot GraphicsStore::require(Handle h) const {
    const Slot s = locate(h);
    if (!s) throw Error("Invalid handle.");
    return s;
}

inline std::size_t GraphicsStore::new_id() {
    Chunk& chunk = chunk_for(next_id_);
    const std::size_t id = next_id_++;
    const std::size_t i = id & (Chunk::size - 1);
    chunk.full[i] = nullptr;
    chunk.flags[i] = 0;
    chunk.used = i + 1;
    return id;
}

}  // namespace rt
