#pragma once
// What a window shows, kept while an export lays it out for its picture and
// put back, exactly, when the export ends: the figure's units and position,
// and every axes' units, position, limits (values and modes) and aspect.
// While it is kept, every axes holds the limits the window shows, set as
// manual limits: limits that follow the data would otherwise be fitted anew
// to whatever box the layout gives the axes, and the picture would show
// another view than the window's. The layout may still set other limits.
#include <vector>

#include "graphics/objects.hpp"

namespace rt::render {

class KeptView {
public:
    explicit KeptView(Handle figure);
    // Puts back whatever differs and tells the listeners, so a screen repaints
    // the window as it was. Objects closed meanwhile are passed over. Nothing
    // leaves it, memory running out included.
    ~KeptView();
    KeptView(const KeptView&) = delete;
    KeptView& operator=(const KeptView&) = delete;

private:
    struct AxesView {
        Handle axes = 0;
        Rect position;  // pixels, as the store keeps it: no conversion on the way back
        Units units = Units::Pixels;
        LimitMode xlim_mode = LimitMode::Auto, ylim_mode = LimitMode::Auto;
        double xlim[2] = {0, 1}, ylim[2] = {0, 1};
        bool equal = false;
    };
    // What restore() put back, to tell the listeners of.
    struct Changes {
        bool units = false, position = false, limits = false;
    };
    void hold_limits();
    void restore() noexcept;
    void tell() noexcept;

    Handle figure_;
    Rect figure_position_;
    Units figure_units_ = Units::Pixels;
    std::vector<AxesView> axes_;
    Changes figure_changes_;
    std::vector<Changes> axes_changes_;  // one per axes, made with the view
};

}  // namespace rt::render
