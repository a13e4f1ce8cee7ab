/*
 * Tells each listener of a changed property, ignoring anything a listener throws.
 */
#include "graphics/objects.hpp"

namespace rt {

void GraphicsStore::notify_changed_quietly(Handle h, std::string_view property) noexcept {
    for (std::size_t i = 0; i < listeners_.size(); ++i) try {
            listeners_[i]->property_changed(h, property);
        } catch (...) {
        }
}

}  // namespace rt
