#include "gui/figure_window.hpp"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "graphics/dispatch.hpp"
#include "graphics/figures.hpp"
#include "graphics/layout/layout_engine.hpp"
#include "graphics/objects.hpp"
#include "gui/control_widgets.hpp"
#include "gui/figure_canvas.hpp"
#include "gui/pointer_shape.hpp"
#include "gui/status_line.hpp"

namespace gui {

namespace {

const rt::GraphicsStore& G() { return rt::graphics(); }

bool is_menu(rt::Handle h) { return G().valid(h) && G().type(h) == rt::ObjectType::UiMenu; }

bool has_menu_children(rt::Handle h) {
    for (rt::Handle c : G().object(h).children)
        if (is_menu(c)) return true;
    return false;
}

// Pointer shapes compared cell by cell, NaN (transparent) equal to NaN.
bool same_cdata(const rt::Matrix& a, const rt::Matrix& b) {
    if (a.rows() != b.rows() || a.cols() != b.cols()) return false;
    for (Eigen::Index i = 0; i < a.size(); ++i) {
        const double x = a.data()[i], y = b.data()[i];
        if (x != y && !(std::isnan(x) && std::isnan(y))) return false;
    }
    return true;
}

}  // namespace

FigureWindow::FigureWindow(rt::Handle figure)
    : figure_(figure), canvas_(new FigureCanvas(figure)), scroll_(new QScrollArea), status_(new StatusLine) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(canvas_);
    setCentralWidget(scroll_);
    // A widget of the status bar, not its message: hovering a menu item shows
    // the item's tip for a moment but does not wipe the report.
    status_->setObjectName("StatusText");
    statusBar()->addWidget(status_, 1);
    statusBar()->setSizeGripEnabled(true);
    connect(canvas_, &FigureCanvas::resized, this, &FigureWindow::canvas_resized);
    sync_figure();
    schedule_menu_rebuild();
}

void FigureWindow::sync_figure() {
    if (!G().valid(figure_)) return;
    const rt::FigureObject& f = G().figure(figure_);
    // Only what changed is passed on: some properties change with every plot.
    const QString title = QString::fromStdString(f.name.empty() ? "Figure " + std::to_string(f.number) : f.name);
    if (title != windowTitle()) setWindowTitle(title);
    const QColor colour = QColor::fromRgbF(float(f.color.r), float(f.color.g), float(f.color.b));
    if (canvas_->palette().color(QPalette::Window) != colour) {
        QPalette pal = canvas_->palette();
        pal.setColor(QPalette::Window, colour);
        canvas_->setPalette(pal);
    }
    if (!pointer_set_ || f.pointer != pointer_ ||
        (f.pointer == rt::Pointer::Custom && !same_cdata(f.pointer_cdata, pointer_cdata_))) {
        setCursor(cursor_for(f.pointer, f.pointer_cdata));
        pointer_set_ = true;
        pointer_ = f.pointer;
        pointer_cdata_ = f.pointer_cdata;
    }
    const QSize want(int(std::lround(f.position.width)), int(std::lround(f.position.height)));
    if (canvas_->size() != want && !syncing_size_ && want.width() > 0 && want.height() > 0) {
        // The window grows or shrinks by what the canvas must change.
        syncing_size_ = true;
        if (!isVisible()) canvas_->resize(want);
        resize(want + bars());
        syncing_size_ = false;
    }
    if (shown_) {
        setVisible(f.visible);
        // A window that opened invisible is placed when it first shows.
        if (f.visible) await_placement();
        if (f.visible && forward_pending_) come_forward();
    }
}

void FigureWindow::figure_changed(std::string_view property) {
    sync_figure();
    // The canvas draws the figure's colour and children at its size; its
    // pointer, title, units and the like it does not draw.
    if (property.empty() || property == "Color" || property == "Children")
        canvas_->mark_dirty();
    else if (property == "Position")
        canvas_->mark_view_changed();
}

void FigureWindow::canvas_resized(int width, int height) {
    if (syncing_size_ || !G().valid(figure_)) return;
    const rt::Rect& p = G().figure(figure_).position;
    if (std::lround(p.width) == width && std::lround(p.height) == height) return;
    syncing_size_ = true;
    try {
        rt::layout::resize_figure(figure_, width, height);
    } catch (const std::exception&) {
        // A figure that cannot be laid out keeps its controls where they are.
    }
    syncing_size_ = false;
    // Positions count from the bottom: every control moves with the height.
    for (auto& [h, w] : controls_) sync_control(h);
    canvas_->mark_dirty();
}

void FigureWindow::add_control(rt::Handle control) {
    if (controls_.count(control)) return;
    controls_[control] = make_control_widget(control, canvas_);
}

void FigureWindow::remove_control(rt::Handle control) {
    auto it = controls_.find(control);
    if (it == controls_.end()) return;
    if (it->second) {
        it->second->hide();
        it->second->deleteLater();
    }
    controls_.erase(it);
}

void FigureWindow::sync_control(rt::Handle control) {
    auto it = controls_.find(control);
    if (it == controls_.end() || !it->second || !G().valid(control)) return;
    const rt::ControlObject& c = G().control(control);
    if (!widget_fits(it->second, c)) {
        remove_control(control);
        add_control(control);
        return;
    }
    sync_control_widget(it->second, c, G().figure(figure_).position.height);
}

QWidget* FigureWindow::control_widget(rt::Handle control) const {
    auto it = controls_.find(control);
    return it == controls_.end() ? nullptr : it->second.data();
}

QAction* FigureWindow::menu_action(rt::Handle menu) const {
    auto it = menus_.find(menu);
    return it == menus_.end() ? nullptr : it->second.data();
}

void FigureWindow::schedule_menu_rebuild() {
    if (menu_rebuild_pending_) return;
    menu_rebuild_pending_ = true;
    QTimer::singleShot(0, this, [this] { rebuild_menus(); });
}

void FigureWindow::sync_menu(rt::Handle h) {
    QAction* a = menu_action(h);
    if (!a || !is_menu(h)) {
        schedule_menu_rebuild();
        return;
    }
    const rt::MenuObject& m = G().menu(h);
    a->setText(QString::fromStdString(m.label));
    a->setObjectName(QString::fromStdString(m.tag));
    a->setCheckable(m.checked);
    a->setChecked(m.checked);
    a->setEnabled(m.enabled);
    a->setVisible(m.visible);
    // A menu that gained or lost items changes between action and submenu.
    if ((a->menu() != nullptr) != has_menu_children(h)) schedule_menu_rebuild();
}

void FigureWindow::rebuild_menus() {
    menu_rebuild_pending_ = false;
    menus_.clear();
    menuBar()->clear();
    for (const QPointer<QMenu>& m : top_menus_)
        if (m) m->deleteLater();
    top_menus_.clear();
    if (!G().valid(figure_)) return;
    add_menu_items(figure_, nullptr, menuBar());
}

void FigureWindow::add_menu_items(rt::Handle parent, QMenu* menu, QMenuBar* bar) {
    for (rt::Handle h : G().object(parent).children) {
        if (!is_menu(h)) continue;
        const rt::MenuObject& m = G().menu(h);
        if (m.separator && menu) menu->addSeparator();
        const QString label = QString::fromStdString(m.label);
        QAction* action = nullptr;
        if (has_menu_children(h) || bar) {
            QMenu* sub = bar ? bar->addMenu(label) : menu->addMenu(label);
            if (bar) top_menus_.emplace_back(sub);
            action = sub->menuAction();
            if (!m.callback.empty())
                connect(sub, &QMenu::aboutToShow, this, [h] {
                    if (!rt::action_running()) rt::run_callback(h);
                });
            add_menu_items(h, sub, nullptr);
        } else {
            action = menu->addAction(label);
            connect(action, &QAction::triggered, this, [this, h] {
                if (!rt::action_running()) rt::run_callback(h);
                // The object decides the check mark, not the click.
                if (is_menu(h)) sync_menu(h);
            });
        }
        action->setObjectName(QString::fromStdString(m.tag));
        action->setCheckable(m.checked);
        action->setChecked(m.checked);
        action->setEnabled(m.enabled);
        action->setVisible(m.visible);
        menus_[h] = action;
    }
}

void FigureWindow::show_first(const std::vector<const FigureWindow*>& open) {
    if (shown_) return;
    shown_ = true;
    apply_minimum_size();
    fit_to_screen();
    if (!open.empty()) place_clear_of(open);
    if (G().valid(figure_) && G().figure(figure_).visible) {
        show();
        if (forward_pending_) come_forward();
        await_placement();
    }
}

void FigureWindow::come_forward() {
    if (!isVisible()) {
        forward_pending_ = true;
        return;
    }
    forward_pending_ = false;
    raise();
    activateWindow();
}

void FigureWindow::place_clear_of(const std::vector<const FigureWindow*>& open) {
    std::vector<KeepClear> keep;
    std::vector<QRect> frames;
    for (const FigureWindow* w : open) {
        const std::vector<KeepClear> k = w->keep_clear();
        keep.insert(keep.end(), k.begin(), k.end());
        frames.push_back(w->frameGeometry());
    }
    // This window's frame will be as the open windows' are (none without a
    // window manager).
    const FigureWindow& other = *open.front();
    const QRect f = other.frameGeometry(), g = other.geometry();
    const QSize frame = size() + QSize(f.width() - g.width(), f.height() - g.height());
    move(place_window(frame, free_area(), keep, frames));
}

std::vector<KeepClear> FigureWindow::keep_clear() const {
    // Covering a pixel of the menus costs as much as covering a large control.
    constexpr int menu_weight = 100;
    std::vector<KeepClear> keep;
    const QRect frame = frameGeometry();
    const int menus_bottom = menuBar()->mapToGlobal(QPoint(0, menuBar()->height())).y() - 1;
    keep.push_back({QRect(frame.topLeft(), QPoint(frame.right(), std::max(frame.top(), menus_bottom))), menu_weight});
    keep.push_back({QRect(statusBar()->mapToGlobal(QPoint(0, 0)), statusBar()->size()), 1});
    const QRect view(scroll_->viewport()->mapToGlobal(QPoint(0, 0)), scroll_->viewport()->size());
    for (const auto& [h, w] : controls_) {
        if (!w || !w->isVisible()) continue;
        const QRect r = QRect(w->mapToGlobal(QPoint(0, 0)), w->size()) & view;
        if (!r.isEmpty()) keep.push_back({r, 1});
    }
    return keep;
}

void FigureWindow::await_placement() {
    if (awaiting_placement_) return;
    awaiting_placement_ = true;
    fitted_ = size();
    // The offscreen platform (of the tests) places a window at once and never
    // exposes it; a window system that does not expose it within a second
    // (another desktop, say) is taken to have placed it all the same.
    QWindow* handle = windowHandle();
    if (QGuiApplication::platformName() == "offscreen" || !handle || handle->isExposed()) {
        QTimer::singleShot(0, this, [this] { on_placed(); });
        return;
    }
    handle->installEventFilter(this);
    QTimer::singleShot(1000, this, [this] { on_placed(); });
}

bool FigureWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        // Once the expose has been handled: the frame and place are known.
        QTimer::singleShot(0, this, [this] { on_placed(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void FigureWindow::on_placed() {
    if (opened_) return;
    if (QWindow* handle = windowHandle()) handle->removeEventFilter(this);
    framed_ = true;
    // Fitted again with the window system's frame, unless it was given
    // another size meanwhile.
    if (size() == fitted_) fit_to_screen();
    opened_ = true;
    Q_EMIT placed_on_screen();
}

QSize FigureWindow::bars() const {
    // Before the first show the bars' heights are their size hints.
    return isVisible() ? size() - scroll_->size()
                       : QSize(0, menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
}

QRect FigureWindow::free_area() const {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

QMargins FigureWindow::frame_margins() const {
    // The window system's once it placed the window (none without a window
    // manager); before that the style's title bar and a thin border.
    if (isVisible() && (framed_ || frameGeometry() != geometry())) {
        const QRect f = frameGeometry(), g = geometry();
        return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
    }
    return {2, 2 + style()->pixelMetric(QStyle::PM_TitleBarHeight), 2, 2};
}

QSize FigureWindow::room_on_screen() const {
    const QRect free = free_area();
    const QMargins frame = frame_margins();
    const QSize room(free.width() - frame.left() - frame.right(), free.height() - frame.top() - frame.bottom());
    return room.width() > 0 && room.height() > 0 ? room : QSize();
}

void FigureWindow::fit_to_screen() {
    const QSize room = room_on_screen();
    if (!room.isValid()) return;
    // A window larger than the screen's free area opens as large as it: the
    // layout puts the controls in columns for that height, and a canvas that
    // still cannot show every control scrolls.
    setMinimumSize(minimumSize().boundedTo(room));
    if (!opened_ && G().valid(figure_)) {
        // At first, the window opens at its figure's size or, on a smaller
        // screen, as large as the screen allows, wider by the columns its
        // panel then needs.
        const QSize b = bars();
        const rt::layout::Extent e =
            rt::layout::opening_size(figure_, room.width() - b.width(), room.height() - b.height());
        const QSize open = QSize(int(e.width), int(e.height)) + b;
        if (open != size()) resize(open);
    }
    if (width() > room.width() || height() > room.height()) resize(size().boundedTo(room));
    // Its frame inside the free area (a window's pos() is its frame's).
    const QRect free = free_area();
    const QMargins frame = frame_margins();
    QRect want(pos(), size() + QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
    if (!free.contains(want)) {
        want.moveLeft(std::clamp(want.left(), free.left(), std::max(free.left(), free.right() + 1 - want.width())));
        want.moveTop(std::clamp(want.top(), free.top(), std::max(free.top(), free.bottom() + 1 - want.height())));
        move(want.topLeft());
    }
}

void FigureWindow::apply_minimum_size() {
    const rt::layout::Extent m = rt::layout::minimum_size(figure_);
    const QSize least(int(std::ceil(m.width)), int(std::ceil(m.height)));
    canvas_->setMinimumSize(least);
    QSize window_least = least + bars();
    // On a screen smaller than that the window still fits, and scrolls.
    if (const QSize room = room_on_screen(); room.isValid()) window_least = window_least.boundedTo(room);
    setMinimumSize(window_least);
}

void FigureWindow::show_status(const QString& text) {
    // The status line keeps the height its text needs at its width.
    const int before = status_->height();
    status_->setText(text);
    if (const int change = status_->height() - before; change != 0) make_room_for_status(change);
}

void FigureWindow::make_room_for_status(int change) {
    if (!opened_ || !isVisible() || isMaximized() || isFullScreen()) return;
    if (change > 0) {
        // The window grows by what the canvas would lose below its least
        // size (its controls would scroll), as far as the screen allows.
        const int spare = scroll_->viewport()->height() - canvas_->minimumHeight();
        int grow = change - std::max(0, spare);
        if (const QSize room = room_on_screen(); room.isValid()) grow = std::min(grow, room.height() - height());
        if (grow <= 0) return;
        status_growth_ += grow;
        resize(width(), height() + grow);
        grown_to_ = height();
        fit_to_screen();
    } else if (status_growth_ > 0 && height() == grown_to_) {
        // Back by what it grew, unless the user has sized it since.
        const int shrink = std::min(status_growth_, -change);
        status_growth_ -= shrink;
        resize(width(), height() - shrink);
        grown_to_ = height();
    }
}

QString FigureWindow::status_text() const { return status_->text(); }

void FigureWindow::closeEvent(QCloseEvent* e) {
    // While an action runs (it may wait for a pick in this very window) the
    // window stays: the action still uses the figure. A pick is cancelled.
    if (rt::action_running()) {
        canvas_->cancel_pick();
        e->ignore();
        return;
    }
    e->accept();
    if (G().valid(figure_)) {
        try {
            rt::request_close(figure_);
        } catch (const std::exception&) {
        }
    }
}

}  // namespace gui
