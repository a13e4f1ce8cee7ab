#pragma once
// The drawing area of a figure window: the figure's colour and its axes,
// painted by the shared renderer into a cached image that is redrawn only
// after the objects changed (updates coalesce until the event loop runs).
// The figure's controls are child widgets placed on it. It also takes the
// mouse picks of ginput.
#include <QImage>
#include <QWidget>
#include <optional>

#include "graphics/types.hpp"
#include "runtime/frontend.hpp"

class QEventLoop;

namespace gui {

class FigureCanvas : public QWidget {
    Q_OBJECT
public:
    FigureCanvas(rt::Handle figure, QWidget* parent = nullptr);

    rt::Handle figure() const { return figure_; }
    // The objects changed: paint afresh when the event loop next runs.
    void mark_dirty();
    bool dirty() const { return dirty_; }

    // Waits in a nested event loop for one click, answered in data units of
    // the given axes; nullopt after Escape or when the window goes away.
    std::optional<rt::Pick> pick(rt::Handle axes);
    bool picking() const { return loop_ != nullptr; }
    void cancel_pick();

    QSize sizeHint() const override;

Q_SIGNALS:
    void resized(int width, int height);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    bool eventFilter(QObject*, QEvent*) override;

private:
    void render();

    rt::Handle figure_;
    QImage image_;
    bool dirty_ = true;
    QEventLoop* loop_ = nullptr;
    rt::Handle pick_axes_ = 0;
    std::optional<rt::Pick> pick_;
};

}  // namespace gui
