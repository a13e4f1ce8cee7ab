// The tag index of the object store: the ids of the objects of each tag, in
// the order findobj reports them.
#include <algorithm>
#include <string>
#include <vector>

#include "graphics/object_chunks.hpp"

namespace rt {

// An unknown tag gives an empty list; ids whose slot holds no object, or is marked gone (deleted
// in an open transaction but kept in place), are passed over.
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
        // A list made here is erased again if its room cannot be made, so a failure leaves the
        // index unchanged.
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
            // When the old and new tag are the same, the emptied list is the one the id goes back
            // into, so it is kept.
            if (it->second.empty() && &it->second != to) tags_.erase(it);
        }
    }
    o.tag = std::move(tag);
    if (to) to->push_back(id);
    notify_changed(h, "Tag");
}

// Drops every id in the tag's list that refers to this same slot, and the list itself once it is
// empty.
void GraphicsStore::unindex_tag(Slot s) {
    const std::string& tag = s.chunk->full[s.index]->tag;
    if (tag.empty()) return;
    auto it = tags_.find(tag);
    if (it == tags_.end()) return;
    auto& ids = it->second;
    ids.erase(std::remove_if(ids.begin(), ids.end(),
                             [&](std::size_t id) {
                                 const Slot t = slot_of(id);
                                 return t.chunk == s.chunk && t.index == s.index;
                             }),
              ids.end());
    if (ids.empty()) tags_.erase(it);
}

}  // namespace rt
