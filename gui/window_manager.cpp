#include "gui/window_manager.hpp"

#include <QApplication>
#include <QFontMetricsF>
#include <QPointer>
#include <QTimer>

#include "graphics/layout/layout_engine.hpp"
#include "gui/figure_canvas.hpp"
#include "gui/figure_window.hpp"
#include "runtime/console.hpp"

namespace gui {

namespace {

const rt::GraphicsStore& G() { return rt::graphics(); }

// The properties of an axes that change nothing but its view (the canvas
// compares the view before it draws again): its place and its limits.
bool is_view_property(std::string_view p) {
    return p == "Position" || p == "Units" || p == "XLim" || p == "YLim" || p == "XLimMode" || p == "YLimMode" ||
           p == "DataAspectRatioMode";
}

}  // namespace

WindowManager::WindowManager() {
    rt::graphics().add_listener(this);
    // The screen shows each axes at its own size, so "axis equal" is equal there.
    rt::graphics().set_fixed_axes_box(false);
    // The layout gives each control the width its text takes in the font
    // its widget shows it in.
    rt::layout::set_text_measure([](const std::string& text, double points) {
        QFont f = QApplication::font();
        if (points > 0) f.setPointSizeF(points);
        return QFontMetricsF(f).horizontalAdvance(QString::fromStdString(text));
    });
    rt::console().on_error([this](const std::string& text) { report(text); });
    for (rt::Handle f : G().figures()) {
        open_window(f);
        for (rt::Handle c : G().object(f).children)
            if (G().type(c) == rt::ObjectType::UiControl) windows_[f]->add_control(c);
    }
}

WindowManager::~WindowManager() {
    rt::console().on_error(nullptr);
    rt::graphics().remove_listener(this);
    for (auto& [h, w] : windows_) delete w;
    rt::graphics().set_fixed_axes_box(true);
    rt::layout::set_text_measure(nullptr);
}

FigureWindow* WindowManager::window(rt::Handle figure) const {
    auto it = windows_.find(figure);
    return it == windows_.end() ? nullptr : it->second;
}

FigureWindow* WindowManager::window_of(rt::Handle h) const {
    if (!G().valid(h)) return nullptr;
    return window(G().figure_of(h));
}

void WindowManager::open_window(rt::Handle figure) {
    if (windows_.count(figure)) return;
    auto* w = new FigureWindow(figure);
    windows_[figure] = w;
    w->show_status(shown_status());
    // A window waiting for this one to be placed waits no more.
    connect(w, &FigureWindow::placed_on_screen, this, &WindowManager::show_waiting);
    // Shown once the action that made it is done, with its controls in place.
    show_later(w);
}

void WindowManager::show_later(FigureWindow* w) {
    QTimer::singleShot(0, this, [this, w = QPointer<FigureWindow>(w)] { show_when_ready(w); });
}

void WindowManager::show_when_ready(FigureWindow* w) {
    // Gone, or closed while it waited.
    if (!w || window(w->figure()) != w) return;
    std::vector<const FigureWindow*> open;
    for (const auto& [h, other] : windows_) {
        if (other == w || !other->isVisible()) continue;
        // Asked again when it is placed or closed (show_waiting).
        if (!other->placed()) return;
        open.push_back(other);
    }
    w->show_first(open);
}

void WindowManager::show_waiting() {
    for (const auto& [f, w] : windows_)
        if (!w->shown_first()) show_later(w);
}

void WindowManager::end_when_none_shown() {
    // A window hidden and shown again within one action never ends the program.
    QTimer::singleShot(0, this, [this] {
        for (const auto& [f, w] : windows_)
            if (G().valid(f) && G().figure(f).visible) return;
        Q_EMIT all_closed();
    });
}

void WindowManager::object_created(rt::Handle h) {
    switch (G().type(h)) {
        case rt::ObjectType::Figure:
            open_window(h);
            break;
        case rt::ObjectType::UiControl:
            if (FigureWindow* w = window_of(h)) w->add_control(h);
            break;
        case rt::ObjectType::UiMenu:
            if (FigureWindow* w = window_of(h)) w->schedule_menu_rebuild();
            break;
        case rt::ObjectType::Root:
            break;
        default:
            if (FigureWindow* w = window_of(h)) w->canvas()->mark_dirty();
    }
}

void WindowManager::object_deleted(rt::Handle h) {
    switch (G().type(h)) {
        case rt::ObjectType::Figure: {
            auto it = windows_.find(h);
            if (it == windows_.end()) return;
            FigureWindow* w = it->second;
            windows_.erase(it);
            w->canvas()->cancel_pick();
            w->hide();
            w->deleteLater();
            end_when_none_shown();
            show_waiting();
            break;
        }
        case rt::ObjectType::UiControl:
            if (FigureWindow* w = window_of(h)) w->remove_control(h);
            break;
        case rt::ObjectType::UiMenu:
            if (FigureWindow* w = window_of(h)) w->schedule_menu_rebuild();
            break;
        case rt::ObjectType::Root:
            break;
        default:
            if (FigureWindow* w = window_of(h)) w->canvas()->mark_dirty();
    }
}

void WindowManager::property_changed(rt::Handle h, std::string_view property) {
    if (!G().valid(h)) return;
    switch (G().type(h)) {
        case rt::ObjectType::Figure:
            if (FigureWindow* w = window(h)) w->figure_changed(property);
            if (!G().figure(h).visible) end_when_none_shown();
            break;
        case rt::ObjectType::UiControl:
            if (FigureWindow* w = window_of(h)) w->sync_control(h);
            break;
        case rt::ObjectType::UiMenu:
            if (FigureWindow* w = window_of(h)) w->sync_menu(h);
            break;
        case rt::ObjectType::Root:
            break;
        case rt::ObjectType::Axes:
            if (FigureWindow* w = window_of(h)) {
                if (is_view_property(property))
                    w->canvas()->mark_view_changed();
                else
                    w->canvas()->mark_dirty();
            }
            break;
        default:
            if (FigureWindow* w = window_of(h)) w->canvas()->mark_dirty();
    }
}

void WindowManager::report(const std::string& text) {
    reported_ = true;
    prompt_.clear();
    // One line: a text of several lines reads on with blanks.
    show_status(QString::fromStdString(text).simplified());
}

void WindowManager::action_ended(bool failed) {
    prompt_.clear();
    if (!failed && !reported_)
        show_status({});
    else
        refresh_status();
    reported_ = false;
}

void WindowManager::show_prompt(const std::string& text) {
    prompt_ = QString::fromStdString(text);
    refresh_status();
}

void WindowManager::show_status(const QString& text) {
    status_ = text;
    refresh_status();
}

const QString& WindowManager::shown_status() const { return prompt_.isEmpty() ? status_ : prompt_; }

void WindowManager::refresh_status() {
    const QString& shown = shown_status();
    for (auto& [h, w] : windows_) w->show_status(shown);
}

}  // namespace gui
