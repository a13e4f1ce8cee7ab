#include "graphics/render/kept_view.hpp"

#include <algorithm>

#include "runtime/error.hpp"

namespace rt::render {

namespace {

bool same_limits(const double (&a)[2], const double (&b)[2]) { return std::equal(a, a + 2, b); }

}  // namespace

KeptView::KeptView(Handle figure) : figure_(figure) {
    const GraphicsStore& g = graphics();
    const FigureObject& f = g.figure(figure);
    figure_position_ = f.position;
    figure_units_ = f.units;
    for (const Handle c : f.children) {
        if (g.type(c) != ObjectType::Axes) continue;
        const AxesObject& a = g.axes(c);
        AxesView v;
        v.axes = c;
        v.position = a.position;
        v.units = a.units;
        v.xlim_mode = a.xlim_mode;
        v.ylim_mode = a.ylim_mode;
        std::copy(a.xlim, a.xlim + 2, v.xlim);
        std::copy(a.ylim, a.ylim + 2, v.ylim);
        v.equal = a.equal;
        axes_.push_back(v);
    }
}

KeptView::~KeptView() {
    try {
        restore();
    } catch (const rt::Error&) {
        // A listener that fails to repaint leaves nothing more to put back.
    }
}

void KeptView::restore() const {
    GraphicsStore& g = graphics();
    if (g.valid(figure_) && g.type(figure_) == ObjectType::Figure) {
        auto& f = g.mutable_as<FigureObject>(figure_);
        const bool moved = !(f.position == figure_position_), unit_changed = f.units != figure_units_;
        f.position = figure_position_;
        f.units = figure_units_;
        if (unit_changed) g.notify_changed(figure_, "Units");
        if (moved) g.notify_changed(figure_, "Position");
    }
    for (const AxesView& v : axes_) {
        if (!g.valid(v.axes) || g.type(v.axes) != ObjectType::Axes) continue;
        auto& a = g.mutable_as<AxesObject>(v.axes);
        const bool moved = !(a.position == v.position), unit_changed = a.units != v.units;
        const bool rescaled = a.xlim_mode != v.xlim_mode || a.ylim_mode != v.ylim_mode ||
                              !same_limits(a.xlim, v.xlim) || !same_limits(a.ylim, v.ylim) || a.equal != v.equal;
        a.position = v.position;
        a.units = v.units;
        a.xlim_mode = v.xlim_mode;
        a.ylim_mode = v.ylim_mode;
        std::copy(v.xlim, v.xlim + 2, a.xlim);
        std::copy(v.ylim, v.ylim + 2, a.ylim);
        a.equal = v.equal;
        if (unit_changed) g.notify_changed(v.axes, "Units");
        if (moved) g.notify_changed(v.axes, "Position");
        if (rescaled) g.notify_changed(v.axes, "XLim");
    }
}

}  // namespace rt::render
