#pragma once
// While an action runs, the figure windows take no input: keys, mouse
// buttons and the wheel sent to them (or to a menu or list opened from them)
// are dropped as they arrive, so nothing the user did meanwhile is carried
// out once the action ends. The waits in which the user is meant to act still
// take input: the dialogs the action opens (separate windows) and the click of
// a mouse pick on the canvas. During long work Escape in a figure window is
// heard as a request to stop.
#include <QObject>

class QWidget;

namespace gui {

class InputGuard : public QObject {
public:
    // Holds nest (an action, long work within it). The outermost hold starts
    // dropping input; the outermost release first drops what is still queued,
    // then lets input through again.
    void hold();
    void release();
    bool holding() const { return depth_ > 0; }

    // While on, Escape in a figure window sets stop_asked(); turning it on
    // clears the request.
    void listen_for_stop(bool on);
    bool stop_asked() const { return stop_asked_; }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    int depth_ = 0;
    bool listening_ = false;
    bool stop_asked_ = false;
};

}  // namespace gui
