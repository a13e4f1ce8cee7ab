#include "display/figure_export.hpp"

#include <optional>
#include <string>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/error.hpp"
#include "runtime/files.hpp"
#include "runtime/frontend.hpp"
#include "graphics/figures.hpp"
#include "graphics/plotting.hpp"
#include "graphics/properties.hpp"
#include "graphics/render/print.hpp"
#include "runtime/text.hpp"

namespace display {

namespace {

const char* const kEpsTitle = "Enter File Name for EPS file (end with .EPS)";

bool character_box_layout(const FigureToolPolicy& policy) { return policy.export_layout == ExportLayout::CharacterBox; }

rt::Matrix row_of(const rt::Rect& r) { return rt::Matrix{{r.left, r.bottom, r.width, r.height}}; }

// Keeps the axes' "Units" and "Position" (and, when asked, the window's
// "Units" and the fitted view) and puts them back when it goes out of scope,
// so an export that fails half-way leaves no trace of its layout.
class LayoutGuard {
public:
    LayoutGuard(rt::Handle fig, rt::Handle ax, bool window_units, bool refit)
        : fig_(fig), ax_(ax), refit_(refit), ax_units_(rt::get(ax, "Units")), ax_position_(rt::get(ax, "Position")) {
        if (window_units) fig_units_ = rt::get(fig, "Units");
    }
    LayoutGuard(const LayoutGuard&) = delete;
    LayoutGuard& operator=(const LayoutGuard&) = delete;
    ~LayoutGuard() {
        try {
            if (fig_units_) rt::set(fig_, "Units", *fig_units_);
            rt::set(ax_, "Units", ax_units_);
            rt::set(ax_, "Position", ax_position_);
            if (refit_) {
                rt::axis(ax_, "auto");
                rt::axis(ax_, "equal");
            }
        } catch (const rt::Error&) {
            // The window was closed under the export: nothing left to restore.
        }
    }

private:
    rt::Handle fig_, ax_;
    bool refit_;
    rt::Value ax_units_, ax_position_;
    std::optional<rt::Value> fig_units_;
};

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

void fit_view(rt::Handle ax) {
    rt::axis(ax, "auto");
    rt::axis(ax, "equal");
}

}  // namespace

rt::Rect export_box_characters(double w, double h) { return rt::Rect{12, 3, w - 5, h - 4}; }

rt::Matrix widened_export_limits(const rt::Matrix& t) {
    const double dx = rt::at(t, 2) - rt::at(t, 1);
    const double dy = rt::at(t, 4) - rt::at(t, 3);
    return rt::Matrix{
        {rt::at(t, 1) - 0.03 * dx, rt::at(t, 2) + 0.03 * dx, rt::at(t, 3) - 0.03 * dy, rt::at(t, 4) + 0.03 * dy}};
}

void CopyBigImage(const FigureToolPolicy& p) {
    const rt::Handle fig = rt::gcf();
    const rt::Handle ax = rt::gca();
    if (character_box_layout(p)) {
        const rt::Matrix limits = widened_export_limits(rt::axis(ax));
        LayoutGuard guard(fig, ax, true, true);
        place_in_character_box(fig, ax);
        rt::axis(ax, limits);
        rt::axis(ax, "equal");
        rt::print_figure(fig, std::vector<std::string>{"-noui", "-dmeta"});
    } else {
        LayoutGuard guard(fig, ax, false, false);
        window_box(fig, ax, 120, 100);
        fit_view(ax);
        rt::print_figure(fig, std::vector<std::string>{"-noui", "-dmeta"});
    }
}

void CopyImageEPS(const FigureToolPolicy& p) {
    const rt::Handle fig = rt::gcf();
    const rt::Handle ax = rt::gca();
    // The file is asked for first, so the window does not sit in the export
    // layout while the dialog is open; what the export leaves behind (the
    // view fitted anew, and in the character-box layout the window's units in
    // characters) is the same after Cancel.
    const std::optional<rt::FileChoice> choice = rt::frontend().uiputfile("*.*", kEpsTitle);
    if (!choice) {
        if (character_box_layout(p)) rt::set(fig, "Units", "characters");
        fit_view(ax);
        return;
    }
    const std::string path = rt::with_default_extension(rt::join_path(choice->folder, choice->name).string(), ".eps");
    bool written = false;
    {
        LayoutGuard guard(fig, ax, false, false);
        if (character_box_layout(p))
            place_in_character_box(fig, ax);
        else
            window_box(fig, ax, 60, 50);
        fit_view(ax);
        written = rt::print_figure(fig, std::vector<std::string>{"-noui", "-depsc", path});
    }
    if (written) rt::cd(choice->folder);
}

}  // namespace display
