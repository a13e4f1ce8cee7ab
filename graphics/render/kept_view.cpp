#include "graphics/render/kept_view.hpp"

#include <algorithm>

#include "graphics/axis_limits.hpp"

namespace rt::render {

namespace {

bool same_limits(const double (&a)[2], const double (&b)[2]) { return std::equal(a, a + 2, b); }

bool is(const GraphicsStore& g, Handle h, ObjectType t) { return g.valid(h) && g.type(h) == t; }

// The parts of an axes' view an export may change, from the axes to what
// keeps them and back. Allocates nothing.
template <class From, class To>
void copy_view(const From& from, To& to) {
    to.position = from.position;
    to.units = from.units;
    to.xlim_mode = from.xlim_mode;
    to.ylim_mode = from.ylim_mode;
    std::copy(from.xlim, from.xlim + 2, to.xlim);
    std::copy(from.ylim, from.ylim + 2, to.ylim);
    to.equal = from.equal;
}

}  // namespace

KeptView::KeptView(Handle figure) : figure_(figure) {
    const GraphicsStore& g = graphics();
    const FigureObject& f = g.figure(figure);
    figure_position_ = f.position;
    figure_units_ = f.units;
    for (const Handle c : f.children) {
        if (g.type(c) != ObjectType::Axes) continue;
        AxesView v;
        v.axes = c;
        copy_view(g.axes(c), v);
        axes_.push_back(v);
    }
    axes_changes_.resize(axes_.size());
    try {
        hold_limits();
    } catch (...) {
        restore();
        tell();
        throw;
    }
}

void KeptView::hold_limits() {
    GraphicsStore& g = graphics();
    for (const AxesView& v : axes_) {
        if (v.xlim_mode == LimitMode::Manual && v.ylim_mode == LimitMode::Manual) continue;
        const rt::Limits shown = current_limits(v.axes);
        auto& ax = g.mutable_as<AxesObject>(v.axes);
        ax.xlim[0] = shown.xmin, ax.xlim[1] = shown.xmax, ax.ylim[0] = shown.ymin, ax.ylim[1] = shown.ymax;
        ax.xlim_mode = ax.ylim_mode = LimitMode::Manual;
    }
}

KeptView::~KeptView() {
    restore();
    tell();
}

// The values first, all of them, before any listener hears of one. Nothing
// here allocates: an object is written only where the export changed it,
// and a change in a transaction has saved the object already.
void KeptView::restore() noexcept {
    GraphicsStore& g = graphics();
    try {
        if (is(g, figure_, ObjectType::Figure)) {
            const FigureObject& now = g.figure(figure_);
            figure_changes_ = {now.units != figure_units_, !(now.position == figure_position_), false};
            if (figure_changes_.units || figure_changes_.position) {
                auto& f = g.mutable_as<FigureObject>(figure_);
                f.position = figure_position_;
                f.units = figure_units_;
            }
        }
    } catch (...) {
        figure_changes_ = {};  // left as the export laid it out; a rollback puts it back
    }
    for (std::size_t i = 0; i < axes_.size(); ++i) {
        const AxesView& v = axes_[i];
        Changes& c = axes_changes_[i];
        try {
            if (!is(g, v.axes, ObjectType::Axes)) continue;
            const AxesObject& now = g.axes(v.axes);
            c.units = now.units != v.units;
            c.position = !(now.position == v.position);
            c.limits = now.xlim_mode != v.xlim_mode || now.ylim_mode != v.ylim_mode || !same_limits(now.xlim, v.xlim) ||
                       !same_limits(now.ylim, v.ylim) || now.equal != v.equal;
            if (!c.units && !c.position && !c.limits) continue;
            copy_view(v, g.mutable_as<AxesObject>(v.axes));
        } catch (...) {
            c = {};
        }
    }
}

void KeptView::tell() noexcept {
    GraphicsStore& g = graphics();
    if (figure_changes_.units) g.notify_changed_quietly(figure_, "Units");
    if (figure_changes_.position) g.notify_changed_quietly(figure_, "Position");
    for (std::size_t i = 0; i < axes_.size(); ++i) {
        const Changes& c = axes_changes_[i];
        if (c.units) g.notify_changed_quietly(axes_[i].axes, "Units");
        if (c.position) g.notify_changed_quietly(axes_[i].axes, "Position");
        if (c.limits) g.notify_changed_quietly(axes_[i].axes, "XLim");
    }
}

}  // namespace rt::render
