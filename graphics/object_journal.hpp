#pragma once
// Inside the graphics object store only (graphics/object*.cpp): what an open
// transaction keeps to put the store back as it was.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphics/object_chunks.hpp"
#include "graphics/objects.hpp"

namespace rt {

// Each object is saved once, before its first change; an object made in the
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

inline bool GraphicsStore::to_save(Slot s) const {
    return journal_ && s.chunk->first_id + s.index < journal_->first_id;
}

inline void GraphicsStore::save_deleted(Slot s) {
    if (to_save(s)) journal_->note_deleted(s.chunk->first_id + s.index);
}

}  // namespace rt
