#pragma once
// The scene of a figure, read from its graphics objects: every axes with its
// lines, patches and texts, titles and labels. Controls and menus are never
// part of it (they are the window's widgets).
#include "graphics/render/scene.hpp"
#include "graphics/types.hpp"

namespace rt::render {

struct SceneOptions {
    // Canvas size in pixels; 0 takes the figure's own size. Axes boxes are
    // scaled with the canvas.
    int width = 0;
    int height = 0;
    // Exports paint white behind the axes; the screen shows the figure colour.
    bool white_background = false;
    // The axes' children are read as they are painted (AxesItem::more_items)
    // instead of being listed in the scene.
    bool children_on_demand = false;
    // A picture rather than the window: "equal" axes are drawn at equal
    // scales in the box they get on this canvas, the shorter of the ranges
    // the window shows widened (rt::picture_limits). The window itself shows
    // its axes' limits as they are.
    bool equal_at_own_size = false;
};

// The scene borrows the objects' numbers and texts: use it before the
// objects change.
Scene figure_scene(Handle figure, const SceneOptions& options = {});

// The canvas box of an axes in a figure of its own size.
Box axes_box(Handle axes);

}  // namespace rt::render
