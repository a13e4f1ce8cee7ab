#pragma once
// Keeps a window for every open figure, in step with the graphics objects:
// it listens to the object store and forwards each change to the window of
// the figure it belongs to. Axes and their contents only mark the canvas for
// repainting, so thousands of changes in one action cost one repaint.
#include <QObject>
#include <unordered_map>

#include "graphics/objects.hpp"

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

    // The status line of every window shows the last refusal (the text of a
    // message box or error dialog) or console error, until an action ends
    // without either.
    void report(const std::string& text);
    void action_started() { reported_ = false; }
    void action_ended(bool failed);
    // What the action waits for the user to do: shown in the status line in
    // place of the last report until it is replaced, emptied, a report comes
    // or the action ends.
    void show_prompt(const std::string& text);

    // rt::GraphicsListener
    void object_created(rt::Handle h) override;
    void object_deleted(rt::Handle h) override;
    void property_changed(rt::Handle h, std::string_view property) override;

Q_SIGNALS:
    // No figure window shows any more: the last one shown was closed, or
    // hidden (a window kept when closed, rt::request_close). The program ends.
    void all_closed();

private:
    FigureWindow* window_of(rt::Handle h) const;
    void open_window(rt::Handle figure);
    // Shows a new window once the windows already on the screen are in
    // their places, clear of their menus and controls; show_later asks so
    // from the event loop (nothing, once the window or the manager is gone).
    void show_when_ready(FigureWindow* w);
    void show_later(FigureWindow* w);
    // Asks every window not shown yet again: one it waited for was placed or closed.
    void show_waiting();
    // Once the current event is handled: all_closed when no figure shows.
    void end_when_none_shown();
    void show_status(const QString& text);
    // The prompt while there is one, else the last report.
    const QString& shown_status() const;
    // Shows shown_status() in every window, after the prompt changed.
    void refresh_status();

    std::unordered_map<rt::Handle, FigureWindow*> windows_;
    QString status_;
    QString prompt_;
    bool reported_ = false;  // since the current action started
};

}  // namespace gui
