#include "display/figure_export.hpp"

#include <string>
#include <vector>

#include "graphics/figures.hpp"
#include "graphics/plotting.hpp"
#include "graphics/properties.hpp"
#include "graphics/render/print.hpp"
#include "runtime/console.hpp"
#include "runtime/error.hpp"
#include "runtime/text.hpp"

namespace display {

namespace {

bool character_box_layout(const FigureToolPolicy& policy) { return policy.export_layout == ExportLayout::CharacterBox; }

rt::Matrix row_of(const rt::Rect& r) { return rt::Matrix{{r.left, r.bottom, r.width, r.height}}; }

// The axes filling the window: [12 3 W-5 H-4] in characters.
void place_in_character_box(rt::Handle fig, rt::Handle ax) {
    rt::set(fig, "Units", "characters");
    const rt::Matrix p = rt::get(fig, "Position").matrix();
    const rt::Matrix box = row_of(export_box_characters(rt::at(p, 3), rt::at(p, 4)));
    rt::console().echo([&] { return rt::num2str(box) + "\n"; });
    rt::set(ax, "Units", rt::get(fig, "Units"));
    rt::set(ax, "Position", box);
}

// The axes placed inside the window, [10 10 W-dw H-dh] in the window's units:
// where the window sits on the screen plays no part.
void window_box(rt::Handle fig, rt::Handle ax, double dw, double dh) {
    const rt::Matrix p = rt::get(fig, "Position").matrix();
    rt::set(ax, "Units", rt::get(fig, "Units"));
    rt::set(ax, "Position", rt::Matrix{{10, 10, rt::at(p, 3) - dw, rt::at(p, 4) - dh}});
}

}  // namespace

rt::Rect export_box_characters(double w, double h) { return rt::Rect{12, 3, w - 5, h - 4}; }

rt::Matrix widened_export_limits(const rt::Matrix& t) {
    const double dx = rt::at(t, 2) - rt::at(t, 1);
    const double dy = rt::at(t, 4) - rt::at(t, 3);
    return rt::Matrix{
        {rt::at(t, 1) - 0.03 * dx, rt::at(t, 2) + 0.03 * dx, rt::at(t, 3) - 0.03 * dy, rt::at(t, 4) + 0.03 * dy}};
}

void lay_out_for_export(ExportKind kind, const FigureToolPolicy& p) {
    const rt::Handle fig = rt::gcf();
    const rt::Handle ax = rt::gca();
    if (!character_box_layout(p)) {
        if (kind == ExportKind::Clipboard)
            window_box(fig, ax, 120, 100);
        else
            window_box(fig, ax, 60, 50);
        return;
    }
    place_in_character_box(fig, ax);
    // The limits the enlarged axes show, widened alike on both axes: the
    // view's aspect, equal or not, is kept.
    if (kind == ExportKind::Clipboard) rt::axis(ax, widened_export_limits(rt::axis(ax)));
}

// Memory running out anywhere in the copy is said in the words of print's
// device.
void CopyBigImage(const FigureToolPolicy& p) {
    rt::doing(rt::export_words("-dmeta"), [&] {
        rt::print_figure(rt::gcf(), std::vector<std::string>{"-noui", "-dmeta"},
                         [&] { lay_out_for_export(ExportKind::Clipboard, p); });
    });
}

}  // namespace display
