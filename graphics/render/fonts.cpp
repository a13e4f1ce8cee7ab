#include "graphics/render/fonts.hpp"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <new>

#include "graphics/render/painter.hpp"

namespace rt::render {

void start_fonts() {
    // FcInit gives up only when it cannot make a configuration at all: a
    // missing or broken configuration file still gives one.
    if (!FcInit()) throw std::bad_alloc();
    // A text measured in each face: Cairo matches the family to a font file
    // through the configuration and keeps the face for the pictures.
    const SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    const ContextPtr cr(cairo_create(surface.get()));
    for (const cairo_font_weight_t weight : {CAIRO_FONT_WEIGHT_NORMAL, CAIRO_FONT_WEIGHT_BOLD}) {
        cairo_select_font_face(cr.get(), kFontFamily, CAIRO_FONT_SLANT_NORMAL, weight);
        cairo_set_font_size(cr.get(), 10);
        cairo_font_extents_t font;
        cairo_font_extents(cr.get(), &font);
        cairo_text_extents_t text;
        cairo_text_extents(cr.get(), "0", &text);
    }
    check_cairo(cairo_status(cr.get()));
}

}  // namespace rt::render
