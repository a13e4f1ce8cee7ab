#include "gui/input_guard.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "gui/figure_canvas.hpp"
#include "gui/figure_window.hpp"

namespace gui {

namespace {

bool is_user_input(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        // Accepting the override keeps a key from firing a shortcut or a
        // menu's accelerator before it reaches a widget.
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
    }
}

// The click that answers a mouse pick.
bool answers_pick(const QWidget* receiver, const QEvent* e) {
    const auto* canvas = qobject_cast<const FigureCanvas*>(receiver);
    return canvas && canvas->picking() && e->type() == QEvent::MouseButtonPress;
}

// Whether input to this widget goes to a figure window: the widget lies in
// one, or in a popup (a menu, the list of a popup menu) opened from one.
bool in_figure_window(const QWidget* widget) {
    while (widget) {
        const QWidget* top = widget->window();
        if (qobject_cast<const FigureWindow*>(top)) return true;
        if (top->windowType() != Qt::Popup) return false;
        widget = top->parentWidget();
    }
    return false;
}

}  // namespace

void InputGuard::hold() {
    // Installed anew for every action, so that it comes before the filters
    // widgets installed since (the last installed sees events first); a
    // pick's filter, installed during the action, still sees its Escape first.
    if (depth_++ == 0) qApp->installEventFilter(this);
}

void InputGuard::release() {
    if (depth_ == 0) return;
    if (depth_ == 1) {
        // Input that arrived while the action kept the event loop waiting is
        // still queued: it is dropped now instead of being carried out next.
        QCoreApplication::processEvents();
        qApp->removeEventFilter(this);
    }
    --depth_;
}

void InputGuard::listen_for_stop(bool on) {
    listening_ = on;
    if (on) stop_asked_ = false;
}

bool InputGuard::eventFilter(QObject* receiver, QEvent* e) {
    if (!is_user_input(e->type()) || !receiver->isWidgetType()) return false;
    const auto* widget = static_cast<const QWidget*>(receiver);
    if (!in_figure_window(widget) || answers_pick(widget, e)) return false;
    if (listening_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
        stop_asked_ = true;
    e->accept();
    return true;
}

}  // namespace gui
