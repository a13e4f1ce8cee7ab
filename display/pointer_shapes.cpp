/*
 * Builds a 16 x 16 custom pointer image from a table of text rows and switches the current
 * window's pointer between that image and the standard arrow. spiffyfish sets the pointer mode to
 * "custom" before it hands over the image data.
 */
#include "display/pointer_shapes.hpp"

#include <array>
#include <limits>
#include <string_view>

#include "graphics/figures.hpp"
#include "graphics/properties.hpp"

namespace display {

rt::Matrix fish_pointer() {
    // '.' transparent, '1' black, '2' white; one text per row, top to bottom.
    static constexpr std::array<std::string_view, 16> rows = {
        "................", ".......1........", "......121......1", ".....1221.....11",
        "...1111111...121", "..122222221.1221", ".122122222212221", "1111222222222221",
        "....122222222221", "111122222221.221", ".122222222211221", "..122222221..121",
        "...1111111....11", ".....1221......1", "......121.......", ".......11.......",
    };
    rt::Matrix m(16, 16);
    for (rt::Index r = 0; r < 16; ++r) {
        for (rt::Index c = 0; c < 16; ++c) {
            // Row r of the table is row r of the image, counted from the top, and column c is read
            // left to right.
            const char ch = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            // Any character other than '1' or '2' becomes NaN, which the header gives as
            // transparent.
            m(r, c) = ch == '1' ? 1.0 : ch == '2' ? 2.0 : std::numeric_limits<double>::quiet_NaN();
        }
    }
    return m;
}

}  // namespace display

namespace display {

void spiffyfish() {
    const rt::Handle fig = rt::gcf();
    rt::set(fig, "Pointer", "custom");
    rt::set(fig, "PointerShapeCData", fish_pointer());
}

void boringcursor() { rt::set(rt::gcf(), "Pointer", "Arrow"); }

}  // namespace display
