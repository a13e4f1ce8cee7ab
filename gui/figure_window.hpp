#pragma once
// One window per figure: its menus, its canvas with the axes and controls,
// and a status line with the last console error. The window mirrors the
// figure's objects; the WindowManager tells it what changed.
#include <QMainWindow>
#include <QPointer>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "graphics/types.hpp"
#include "gui/window_placement.hpp"
#include "runtime/matrix.hpp"

class QAction;
class QMenu;
class QMenuBar;
class QScrollArea;

namespace gui {

class FigureCanvas;
class StatusLine;

class FigureWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit FigureWindow(rt::Handle figure);

    rt::Handle figure() const { return figure_; }
    FigureCanvas* canvas() const { return canvas_; }

    // Title, colour, pointer and size from the figure object.
    void sync_figure();
    // The figure's `property` changed ("" for any): synced, and the canvas
    // drawn again where the change is one it draws.
    void figure_changed(std::string_view property);
    void add_control(rt::Handle control);
    void remove_control(rt::Handle control);
    void sync_control(rt::Handle control);
    // Menus are rebuilt as a whole, once the current action is done.
    void schedule_menu_rebuild();
    void sync_menu(rt::Handle menu);
    // The status line's text: the last problem reported (see WindowManager).
    void show_status(const QString& text);
    QString status_text() const;
    // Shows the window unless its figure is invisible; from then on the
    // window follows the figure's Visible. It opens clear of the menus and
    // controls of the program's windows already on the screen (`open`, each
    // placed()), beside them where the screen has room.
    void show_first(const std::vector<const FigureWindow*>& open = {});
    // show_first has run.
    bool shown_first() const { return shown_; }
    // Shown, and put in its place by the window system (its frame known).
    bool placed() const { return opened_; }
    // Raises the window above the program's others and makes it the active
    // one where the window system lets it; a window not shown yet does so
    // when it shows.
    void come_forward();
    // What a window opening over this one should leave uncovered, on the
    // screen: the title and menu bars (most of all), the controls in view and
    // the status line.
    std::vector<KeepClear> keep_clear() const;

    // The free area of the window's screen (the primary one without).
    QRect free_area() const;

    QWidget* control_widget(rt::Handle control) const;
    QAction* menu_action(rt::Handle menu) const;

Q_SIGNALS:
    // Once, when placed() becomes true.
    void placed_on_screen();

protected:
    void closeEvent(QCloseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild_menus();
    void add_menu_items(rt::Handle parent, QMenu* menu, QMenuBar* bar);
    void canvas_resized(int width, int height);

    // The canvas never shrinks below the size at which every control shows; a
    // window made smaller than that (a small screen) scrolls over it.
    void apply_minimum_size();
    // The window, with its frame, within the screen's free area.
    void fit_to_screen();
    // Its place beside or over the open windows, before it first shows.
    void place_clear_of(const std::vector<const FigureWindow*>& open);
    // After the first show: waits for the window system to place the window,
    // then fits it again with its real frame.
    void await_placement();
    void on_placed();
    QMargins frame_margins() const;
    // The most a window may measure inside its frame; invalid without a screen.
    QSize room_on_screen() const;
    // What the menu bar and the status line add to the canvas's size.
    QSize bars() const;
    // The status line took `change` pixels more (or fewer) height: the
    // window grows where its controls would otherwise scroll, and shrinks
    // back by as much later.
    void make_room_for_status(int change);

    rt::Handle figure_;
    FigureCanvas* canvas_;
    QScrollArea* scroll_;
    StatusLine* status_;
    std::unordered_map<rt::Handle, QPointer<QWidget>> controls_;
    std::unordered_map<rt::Handle, QPointer<QAction>> menus_;
    std::vector<QPointer<QMenu>> top_menus_;
    bool menu_rebuild_pending_ = false;
    bool syncing_size_ = false;
    bool shown_ = false;
    bool awaiting_placement_ = false;  // since its first show
    bool framed_ = false;              // the window system placed it: its frame is what frameGeometry says
    bool opened_ = false;              // fitted to the screen once placed
    bool forward_pending_ = false;
    QSize fitted_;           // the size first shown at
    int status_growth_ = 0;  // height added for a long status line
    int grown_to_ = 0;       // the height it was then given
    bool pointer_set_ = false;
    rt::Pointer pointer_ = rt::Pointer::Arrow;
    rt::Matrix pointer_cdata_;
};

}  // namespace gui
