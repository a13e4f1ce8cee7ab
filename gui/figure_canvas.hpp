#pragma once
// The drawing area of a figure window: the figure's colour and its axes,
// painted by the shared renderer into a cached image that is redrawn only
// after the objects changed (updates coalesce until the event loop runs).
// Every other paint (an expose, a dialog closed over it) shows the image.
// The figure's controls are child widgets placed on it. It also takes the
// mouse picks of ginput.
#include <QImage>
#include <QWidget>
#include <optional>
#include <vector>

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
    // Only the view may have changed: the figure's size, the places, limits
    // and aspect of its axes. The picture is drawn afresh when the view then
    // differs from the one the image shows; a view changed and put back (an
    // export's layout) repaints the image as it is.
    void mark_view_changed();
    bool dirty() const { return dirty_; }
    // How many times the canvas has drawn the figure afresh (its cached
    // picture repainted does not count).
    long renders() const { return renders_; }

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
    // What of the view the image depends on, beside the objects it draws.
    struct AxesView {
        rt::Handle axes = 0;
        rt::Rect position;
        bool xlim_auto = true, ylim_auto = true;
        double xlim[2] = {0, 1}, ylim[2] = {0, 1};
        bool equal = false;
        bool operator==(const AxesView&) const = default;
    };
    struct View {
        double width = 0, height = 0;
        std::vector<AxesView> axes;
        bool operator==(const View&) const = default;
    };
    View view() const;
    void render();

    rt::Handle figure_;
    QImage image_;
    bool dirty_ = true;
    bool view_changed_ = false;
    std::optional<View> shown_;  // the view the image shows; none when it shows no picture
    long renders_ = 0;
    QEventLoop* loop_ = nullptr;
    rt::Handle pick_axes_ = 0;
    std::optional<rt::Pick> pick_;
};

}  // namespace gui
