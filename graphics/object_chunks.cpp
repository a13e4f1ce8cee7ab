// The chunks the object store keeps its objects in: made as ids reach them,
// places emptied, and pages and chunks given back once nothing lives in them.
#include "graphics/object_chunks.hpp"

#include <cstdlib>

#include "graphics/object_journal.hpp"

namespace rt {

GraphicsStore::Chunk::Chunk(std::size_t first, bool large) : first_id(first), huge_pages(large) {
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

GraphicsStore::Chunk::~Chunk() {
    for (std::size_t i = 0; i < used; ++i) delete full[i];
    std::free(block_);
}

GraphicsStore::Chunk& GraphicsStore::chunk_for(std::size_t id) {
    const std::size_t c = id >> Chunk::bits;
    if (c >= chunks_.size()) chunks_.resize(c + 1);
    if (!chunks_[c]) chunks_[c] = std::make_unique<Chunk>(c << Chunk::bits, c > 0);
    return *chunks_[c];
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

}  // namespace rt
