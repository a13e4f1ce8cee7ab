/*
 * Recolours the direct line children of a graphics handle whose colour equals a target exactly,
 * with same_colour deciding each match and raising the runtime size error when the target's shape
 * fits neither case.
 */
#include "programs/pallumet/turncolor.hpp"

#include <string>

#include "graphics/properties.hpp"
#include "runtime/error.hpp"

namespace pallumet {

namespace {

bool same_colour(const rt::Matrix& color, const rt::Matrix& target) {
    // A one-element target is compared with every component, so {0} matches black {0, 0, 0}.
    if (target.size() == 1) return (color.array() == target(0)).all();
    if (target.rows() != color.rows() || target.cols() != color.cols()) rt::errors::size_mismatch();
    return (color.array() == target.array()).all();
}

}  // namespace

void turncolor(rt::Handle handle, const rt::Matrix& target, const rt::Value& newcolor) {
    const rt::Matrix children = rt::get(handle, "Children").matrix();
    for (rt::Index i = 0; i < children.size(); ++i) {
        const rt::Handle child = children(i);
        const std::string type = rt::get_text(child, "Type");
        // The empty check guards the index; only types beginning with 'l' are considered.
        if (type.empty() || type[0] != 'l') continue;
        if (same_colour(rt::get(child, "Color").matrix(), target)) rt::set(child, "Color", newcolor);
    }
}

}  // namespace pallumet
