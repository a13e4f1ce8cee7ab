#pragma once
// Keeps a window for every open figure, in step with the graphics objects:
// it listens to the object store and forwards each change to the window of
// the figure it belongs to. Axes and their contents only mark the canvas for
// repainting, so thousands of changes in one action cost one repaint.
#include <QObject>
#include <unordered_map>

#include "runtime/graphics/objects.hpp"

namespace gui {

class FigureWindow;

class WindowManager : public QObject, public rt::GraphicsListener {
    Q_OBJECT
public:
    // Starts listening and opens windows for the figures already open.
    WindowManager();
    ~WindowManager() override;

    FigureWindow* window(rt::Handle figure) const;
    std::size_t window_count() const { return windows_.size(); }

    // rt::GraphicsListener
    void object_created(rt::Handle h) override;
    void object_deleted(rt::Handle h) override;
    void property_changed(rt::Handle h, std::string_view property) override;

Q_SIGNALS:
    // The last figure window closed.
    void all_closed();

private:
    FigureWindow* window_of(rt::Handle h) const;
    void open_window(rt::Handle figure);
    void show_error(const std::string& text);

    std::unordered_map<rt::Handle, FigureWindow*> windows_;
};

}  // namespace gui
