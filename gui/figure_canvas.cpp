/*
 * Paints a figure through the shared renderer into a cached image and takes single mouse picks.
 * mark_dirty and mark_view_changed only set flags and schedule an update; paintEvent then decides
 * whether to redraw. After a view change it redraws only when the View snapshot (figure size and,
 * for each axes, its position, fixed limits and aspect) differs from shown_, the snapshot of the
 * last successful render. pick waits in a nested event loop, which a mouse press or Escape, caught
 * by an application-wide event filter, ends.
 */
#include "gui/figure_canvas.hpp"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "graphics/axis_limits.hpp"
#include "graphics/objects.hpp"
#include "graphics/render/axes_transform.hpp"
#include "graphics/render/figure_scene.hpp"
#include "graphics/render/outputs.hpp"

namespace gui {

FigureCanvas::FigureCanvas(rt::Handle figure, QWidget* parent) : QWidget(parent), figure_(figure) {
    // paintEvent covers the whole widget with the image, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
}

QSize FigureCanvas::sizeHint() const {
    const rt::GraphicsStore& g = rt::graphics();
    // The default size while the figure is gone.
    if (!g.valid(figure_)) return {560, 420};
    const rt::Rect& p = g.figure(figure_).position;
    return {int(p.width), int(p.height)};
}

void FigureCanvas::mark_dirty() {
    if (!dirty_) {
        dirty_ = true;
        update();
    }
}

void FigureCanvas::mark_view_changed() {
    // When a full redraw is already due, a view change adds nothing.
    if (!dirty_ && !view_changed_) {
        view_changed_ = true;
        update();
    }
}

FigureCanvas::View FigureCanvas::view() const {
    View v;
    const rt::GraphicsStore& g = rt::graphics();
    if (!g.valid(figure_) || g.type(figure_) != rt::ObjectType::Figure) return v;
    const rt::FigureObject& f = g.figure(figure_);
    v.width = f.position.width;
    v.height = f.position.height;
    for (const rt::Handle c : f.children) {
        if (g.type(c) != rt::ObjectType::Axes) continue;
        const rt::AxesObject& a = g.axes(c);
        AxesView av;
        av.axes = c;
        av.position = a.position;
        av.xlim_auto = a.xlim_mode == rt::LimitMode::Auto;
        av.ylim_auto = a.ylim_mode == rt::LimitMode::Auto;
        // Limits that follow the data are no part of the view.
        if (!av.xlim_auto) std::copy(a.xlim, a.xlim + 2, av.xlim);
        if (!av.ylim_auto) std::copy(a.ylim, a.ylim + 2, av.ylim);
        av.equal = a.equal;
        v.axes.push_back(av);
    }
    return v;
}

void FigureCanvas::render() {
    const QSize s = size();
    // On a high-density screen the image has the device's pixels.
    const double dpr = devicePixelRatioF();
    const QSize device(int(std::lround(s.width() * dpr)), int(std::lround(s.height() * dpr)));
    if (image_.size() != device) image_ = QImage(device, QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(dpr);
    // Flags and shown_ are cleared before drawing: if rendering throws, the blank image has no
    // shown_, and any later view change redraws.
    dirty_ = false;
    view_changed_ = false;
    shown_.reset();
    // An empty widget draws nothing and counts no render.
    if (s.isEmpty()) return;
    ++renders_;
    try {
        View shown = view();
        rt::render::SceneOptions so;
        so.width = s.width();
        so.height = s.height();
        so.children_on_demand = true;
        const rt::render::Scene scene = rt::render::figure_scene(figure_, so);
        image_.fill(Qt::white);
        rt::render::render_into(scene, image_.bits(), device.width(), device.height(), int(image_.bytesPerLine()), dpr);
        // Stored only once render_into succeeded.
        shown_ = std::move(shown);
    } catch (const std::exception&) {
        // The figure is going away (or mid-change): show it blank.
        image_.fill(Qt::white);
    }
}

void FigureCanvas::paintEvent(QPaintEvent*) {
    if (view_changed_ && !dirty_) {
        view_changed_ = false;
        try {
            // An equal view only repaints the cached image.
            dirty_ = !shown_ || !(view() == *shown_);
        } catch (const std::exception&) {
            dirty_ = true;  // the view cannot be read: drawn afresh, as the figure is now
        }
    }
    // A widget size that differs from the image's logical size also forces a redraw.
    if (dirty_ || image_.deviceIndependentSize().toSize() != size()) render();
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

void FigureCanvas::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    dirty_ = true;
    Q_EMIT resized(width(), height());
}

std::optional<rt::Pick> FigureCanvas::pick(rt::Handle axes) {
    // A pick already waiting refuses a second one at once.
    if (loop_) return std::nullopt;
    QEventLoop loop;
    loop_ = &loop;
    pick_axes_ = axes;
    pick_.reset();
    const QCursor saved = cursor();
    // Afterwards a cursor set earlier is restored; otherwise the cursor is unset and inherited
    // again.
    const bool had_cursor = testAttribute(Qt::WA_SetCursor);
    setCursor(Qt::CrossCursor);
    qApp->installEventFilter(this);
    // Returns when mousePressEvent or cancel_pick quits the loop.
    loop.exec();
    qApp->removeEventFilter(this);
    if (had_cursor)
        setCursor(saved);
    else
        unsetCursor();
    loop_ = nullptr;
    return pick_;
}

void FigureCanvas::cancel_pick() {
    if (loop_) loop_->quit();
}

bool FigureCanvas::eventFilter(QObject* o, QEvent* e) {
    // Escape in an open message box answers the box, not the pick.
    if (loop_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape &&
        !QApplication::activeModalWidget()) {
        cancel_pick();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void FigureCanvas::mousePressEvent(QMouseEvent* e) {
    if (!loop_) {
        QWidget::mousePressEvent(e);
        return;
    }
    // Left is 1, middle 2, right 3; other buttons are ignored and the pick goes on.
    int button = 1;
    if (e->button() == Qt::MiddleButton)
        button = 2;
    else if (e->button() == Qt::RightButton)
        button = 3;
    else if (e->button() != Qt::LeftButton)
        return;
    const rt::GraphicsStore& g = rt::graphics();
    // If the axes are gone, the click still ends the pick, with no answer.
    if (g.valid(pick_axes_) && g.type(pick_axes_) == rt::ObjectType::Axes) {
        // The canvas has the figure's size, so the axes box needs no scaling.
        const rt::Limits l = rt::current_limits(pick_axes_);
        const rt::render::AxesTransform t(rt::render::axes_box(pick_axes_), {l.xmin, l.xmax, l.ymin, l.ymax});
        const QPointF pos = e->position();
        // Widget pixels map to data units through the axes' current limits.
        const rt::render::Point d = t.to_data(pos.x(), pos.y());
        pick_ = rt::Pick{d.x, d.y, button};
    }
    loop_->quit();
}

}  // namespace gui
