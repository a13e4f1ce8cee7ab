// The object store's transactions: what the journal keeps before each first
// change (the save hooks), and a commit or a rollback of what it kept.
#include "graphics/object_journal.hpp"

#include <algorithm>

#include "runtime/error.hpp"

namespace rt {

namespace {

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

// --- save hooks -------------------------------------------------------------------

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

void GraphicsStore::save_line_data(Slot s, bool y) {
    if (!to_save(s) || (s.chunk->flags[s.index] & Chunk::saved)) return;
    auto& line = static_cast<LineObject&>(*s.chunk->full[s.index]);
    std::vector<double>& data = y ? line.y : line.x;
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

void GraphicsStore::erase_children(Slot s) {
    GraphicsObject& o = *s.chunk->full[s.index];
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
}

void GraphicsStore::save_figure_ids() {
    if (journal_ && !journal_->figure_ids) journal_->figure_ids = figure_ids_;
}

void GraphicsStore::save_tags() {
    if (journal_ && !journal_->tags) journal_->tags = tags_;
}

// --- begin and commit -------------------------------------------------------------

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

// --- rollback ---------------------------------------------------------------------

// The steps of a rollback, in the order they run: the objects first, then
// the figure numbers and the tag index, then the listeners are told, and
// the journal starts afresh. None of them allocates.
struct GraphicsStore::Rollback {
    GraphicsStore& store;
    Journal& journal;

    void drop_made() noexcept;
    void bring_back_deleted() noexcept;
    void put_back_saved() noexcept;
    void put_back_children() noexcept;
    void compact_lines_again() noexcept;
    void put_back_indexes() noexcept;
    void tell_restored() noexcept;
    void start_afresh() noexcept;

private:
    // An object is there at id (made, or not deleted).
    bool live(std::size_t id) const noexcept {
        const Slot s = store.slot_of(id);
        if (!s) return false;
        const std::uint8_t f = s.chunk->flags[s.index];
        return !(f & Chunk::gone) && ((f & Chunk::compact) || s.chunk->full[s.index]);
    }
    Handle handle_at(std::size_t id) const noexcept {
        const Slot s = store.slot_of(id);
        const GraphicsObject* o = s.chunk->full[s.index];
        return o ? o->handle : handle_of_id(id);
    }
    // Each object made since the transaction began, newest first.
    template <class Visit>
    void for_each_made(Visit&& visit) const noexcept {
        for (std::size_t k = store.chunks_.size(); k-- > 0;) {
            Chunk* c = store.chunks_[k].get();
            if (!c || c->first_id + c->used <= journal.first_id) continue;
            const std::size_t from = journal.first_id > c->first_id ? journal.first_id - c->first_id : 0;
            for (std::size_t i = c->used; i-- > from;)
                if (live(c->first_id + i)) visit(*c, i);
        }
    }
    // A compact line made full since is compact again, with this look and
    // these flags; the transaction's marks stay, but for gone.
    static void compact_again(Chunk& c, std::size_t i, std::uint32_t look, std::uint8_t flags) noexcept {
        delete c.full[i];
        c.full[i] = nullptr;
        c.look[i] = look;
        c.flags[i] = static_cast<std::uint8_t>(flags | (c.flags[i] & Chunk::marks & ~Chunk::gone));
    }
};

// The objects made since the transaction began go: the listeners hear of
// them while they can still be read, newest (children) first.
void GraphicsStore::Rollback::drop_made() noexcept {
    for_each_made([&](Chunk& c, std::size_t i) {
        const Handle h = handle_at(c.first_id + i);
        store.tell_each_quietly([h](GraphicsListener& l) { l.object_deleted(h); });
    });
    for_each_made([](Chunk& c, std::size_t i) {
        delete c.full[i];
        c.full[i] = nullptr;
        c.flags[i] = 0;
        c.remove(i);
    });
}

void GraphicsStore::Rollback::bring_back_deleted() noexcept {
    for (const auto& run : journal.deleted)
        for (std::size_t id = run.first; id < run.first + run.count; ++id) {
            const Slot s = store.slot_of(id);
            if (!s || !(s.chunk->flags[s.index] & Chunk::gone)) continue;
            s.chunk->flags[s.index] &= static_cast<std::uint8_t>(~Chunk::gone);
            s.chunk->add(s.index);
        }
}

// Changed objects: their copies take their places, with the children they
// have now (put_back_children then puts back the children as they were).
void GraphicsStore::Rollback::put_back_saved() noexcept {
    for (auto& e : journal.saved) {
        const Slot s = store.slot_of(e.id);
        GraphicsObject*& at = s.chunk->full[s.index];
        if (at) {
            e.old->children.swap(at->children);
            delete at;
        }
        at = e.old.release();
    }
}

void GraphicsStore::Rollback::put_back_children() noexcept {
    for (auto& e : journal.children) {
        const Slot s = store.slot_of(e.id);
        Handles& kids = s.chunk->full[s.index]->children;
        if (e.whole) {
            kids.swap(e.old);
        } else if (e.count < kids.size()) {
            kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(e.count), kids.end());
            // The room the undone children took goes too: after a large
            // drawing that ran out of memory it is the address space the
            // next action needs. Where the smaller copy cannot be made,
            // the list stays as it is (shrink_to_fit throws nothing).
            if (kids.capacity() / 2 > kids.size()) kids.shrink_to_fit();
        }
    }
}

// Compact lines last: a compact line made full since is compact again.
void GraphicsStore::Rollback::compact_lines_again() noexcept {
    for (const auto& e : journal.points) {
        const Slot s = store.slot_of(e.id);
        s.chunk->x[s.index] = e.x;
        s.chunk->y[s.index] = e.y;
        compact_again(*s.chunk, s.index, e.look, e.flags);
    }
    for (const auto& e : journal.styles)
        for (std::size_t id = e.first; id < e.first + e.count; ++id) {
            const Slot s = store.slot_of(id);
            compact_again(*s.chunk, s.index, e.look, e.flags);
        }
}

void GraphicsStore::Rollback::put_back_indexes() noexcept {
    if (journal.figure_ids) store.figure_ids_.swap(*journal.figure_ids);
    if (journal.tags) store.tags_.swap(*journal.tags);
}

// The listeners hear of what came back, parents before children, and of
// every object changed.
void GraphicsStore::Rollback::tell_restored() noexcept {
    std::sort(journal.deleted.begin(), journal.deleted.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& run : journal.deleted)
        for (std::size_t id = run.first; id < run.first + run.count; ++id)
            if (live(id)) {
                const Handle h = handle_at(id);
                store.tell_each_quietly([h](GraphicsListener& l) { l.object_created(h); });
            }
    journal.for_each_kept([&](std::size_t id) {
        if (!live(id)) return;
        const Handle h = handle_at(id);
        store.tell_each_quietly([h](GraphicsListener& l) { l.property_changed(h, ""); });
    });
}

// The transaction goes on from here, with nothing kept: the journal's lists
// are emptied, not freed, so nothing is allocated.
void GraphicsStore::Rollback::start_afresh() noexcept {
    store.clear_saved_marks();
    journal.saved.clear();
    journal.children.clear();
    journal.styles.clear();
    journal.points.clear();
    journal.deleted.clear();
    journal.figure_ids.reset();
    journal.tags.reset();
    journal.first_id = store.next_id_;
    store.give_back_empty();
}

void GraphicsStore::rollback_transaction() noexcept {
    if (!journal_) return;
    Rollback rollback{*this, *journal_};
    rollback.drop_made();
    rollback.bring_back_deleted();
    rollback.put_back_saved();
    rollback.put_back_children();
    rollback.compact_lines_again();
    rollback.put_back_indexes();
    rollback.tell_restored();
    rollback.start_afresh();
}

GraphicsTransaction::GraphicsTransaction() : owner_(!graphics().transaction_open()) {
    if (owner_) graphics().begin_transaction();
}

GraphicsTransaction::~GraphicsTransaction() {
    if (owner_) graphics().commit_transaction();
}

void GraphicsTransaction::rollback() noexcept { graphics().rollback_transaction(); }

}  // namespace rt
