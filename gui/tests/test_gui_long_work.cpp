// The window while an action runs: long work keeps it painting, shows its
// progress and stops on Escape; input made to the window meanwhile is dropped
// and never carried out afterwards; the dialogs and the pick the action waits
// in still take the user's input.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "graphics/axis_limits.hpp"
#include "graphics/dispatch.hpp"
#include "graphics/plotting.hpp"
#include "graphics/render/axes_transform.hpp"
#include "graphics/render/figure_scene.hpp"
#include "graphics/render/print.hpp"
#include "graphics/tests/export_file.hpp"
#include "gui/figure_canvas.hpp"
#include "gui/tests/gui_fixture.hpp"
#include "runtime/console.hpp"
#include "runtime/files.hpp"
#include "runtime/long_work.hpp"
#include "runtime/tests/test_support.hpp"

using guitest::GuiProbe;
using guitest::settle;
using namespace std::chrono_literals;

namespace {

gui::QtFrontEnd& qt_frontend() { return dynamic_cast<gui::QtFrontEnd&>(rt::frontend()); }

// A click that comes through the window system, as a user's does.
void user_click(QWidget* target, QPoint at = {}) {
    QWidget* top = target->window();
    if (at.isNull()) at = target->rect().center();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, target->mapTo(top, at));
}

// Steps run one after the other from the event loop while an action runs
// (each as soon as it returns true; a step returning false is tried again).
// A wait the steps leave unanswered for seconds is cancelled, so that a
// failing test ends.
class DuringAction {
public:
    explicit DuringAction(std::vector<std::function<bool()>> steps) : steps_(std::move(steps)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (!rt::action_running()) return;
            if (next_ < steps_.size() && steps_[next_]()) {
                ++next_;
                clock_.restart();
            } else if (clock_.elapsed() > 5000) {
                give_up();
            }
        });
        clock_.start();
        timer_.start(5);
    }
    bool all_done() const { return next_ == steps_.size(); }

private:
    static void give_up() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<gui::FigureWindow*>(w)) f->canvas()->cancel_pick();
    }

    std::vector<std::function<bool()>> steps_;
    std::size_t next_ = 0;
    QTimer timer_;
    QElapsedTimer clock_;
};

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++count;
        return false;
    }
};

// What a user does while long work runs: once the status line starts with
// `prefix`, keeps what it says in `seen` and uncovers the picture; once the
// picture has painted again, presses Escape.
std::vector<std::function<bool()>> escape_once_repainted(gui::FigureWindow* window, const PaintCounter& paints,
                                                         const QString& prefix, QString& seen,
                                                         std::function<void()> also = {}) {
    auto paints_before = std::make_shared<int>(0);
    return {
        [=, &paints, &seen] {
            if (!window->status_text().startsWith(prefix)) return false;
            seen = window->status_text();
            if (also) also();
            *paints_before = paints.count;
            window->canvas()->update();  // as when the window is uncovered
            return true;
        },
        [=, &paints] {
            if (paints.count == *paints_before) return false;
            QTest::keyClick(window, Qt::Key_Escape);
            return true;
        },
    };
}

// Blocks that wait until released (at most a few seconds, so a failing test
// still ends).
void wait_for(const std::atomic<bool>& released) {
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (!released && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
}

QMessageBox* open_box() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) return b;
    return nullptr;
}

}  // namespace

// The status line of the action's window shows how far the work has come once
// it has run for the delay (a short loop shows nothing); the line's earlier
// text comes back when the work ends.
TEST_F(GuiProbe, ProgressShowsInTheStatusLineAfterTheDelay) {
    window->show_status("Earlier report");
    struct Case {
        std::chrono::milliseconds delay;
        const char* shown;
    };
    for (const Case& c : {Case{0ms, "Bootstrap F: 1,200 of 2,500"}, Case{1h, "Earlier report"}}) {
        qt_frontend().set_progress_delay(c.delay);
        rt::frontend().work_started("Bootstrap F", 2500);
        EXPECT_FALSE(rt::frontend().work_progress(1200));
        EXPECT_EQ(window->status_text().toStdString(), c.shown);
        rt::frontend().work_ended();
        EXPECT_EQ(window->status_text(), "Earlier report");
    }
}

// A long loop started by a button: while it runs the window paints, keeps
// the busy pointer and counts the repetitions in the status line; Escape in
// the window stops it, the action changes nothing, and the stop is no error.
TEST_F(GuiProbe, LongWorkPaintsReportsProgressAndStopsOnEscape) {
    qt_frontend().set_progress_delay(0ms);
    const rt::Handle count_box = rt::find_tag("CountBox");
    std::atomic<int> blocks{0};
    on_probe = [&](const std::string& what) {
        if (what != "Run") return;
        rt::set(fig, "Pointer", rt::Value("watch"));
        rt::parallel_for_reporting("Bootstrap F", 10000, 1, [&](rt::Index, rt::Index) {
            ++blocks;
            std::this_thread::sleep_for(2ms);
        });
        rt::set(count_box, "String", rt::Value("changed"));
        calls.push_back("after the loop");
    };
    PaintCounter paints(window->canvas());
    QString progress;
    bool busy = false;
    DuringAction user(escape_once_repainted(window, paints, "", progress,
                                            [&] { busy = window->cursor().shape() == Qt::WaitCursor; }));
    rt::console().start_capture();
    user_click(find<QPushButton>("RunButton"));
    settle();
    EXPECT_TRUE(user.all_done());
    EXPECT_TRUE(QRegularExpression("^Bootstrap F: [0-9,]+ of 10,000$").match(progress).hasMatch())
        << progress.toStdString();
    EXPECT_TRUE(busy);
    EXPECT_LT(blocks.load(), 10000);
    EXPECT_EQ(calls, (std::vector<std::string>{"Run"}));
    EXPECT_EQ(rt::get_text(count_box, "String"), "3");
    EXPECT_EQ(window->status_text(), "Bootstrap F stopped; nothing was changed.");
    EXPECT_EQ(rt::console().take_captured(), "");
    rt::console().stop_capture();
    EXPECT_EQ(rt::get(fig, "Pointer").text(), "arrow");
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
}

// A save that finds another program writing its file (here a second write
// of it held open) waits as long work: the status line says so, the window
// paints, and Escape ends the wait with nothing written and a note that says
// so.
TEST_F(GuiProbe, ASaveWaitingForAnotherProgramsWriteSaysSoAndStopsOnEscape) {
    qt_frontend().set_progress_delay(0ms);
    // A failing test ends at this bound rather than waiting for good.
    const std::chrono::milliseconds patience = rt::write_lock_patience();
    rt::write_lock_patience() = 10s;
    const rt_test::TempFolder folder;
    const std::filesystem::path p = folder.write("results.txt", "old\n");
    std::optional<rt::FileWriter> other = rt::FileWriter::open(p, "at");
    other->write("other\n");
    on_probe = [&](const std::string& what) {
        if (what == "Run") rt::write_whole(p, "at", "mine\n");
    };
    PaintCounter paints(window->canvas());
    QString waiting;
    DuringAction user(escape_once_repainted(window, paints, "Another program", waiting));
    user_click(find<QPushButton>("RunButton"));
    settle();
    rt::write_lock_patience() = patience;
    EXPECT_TRUE(user.all_done());
    EXPECT_EQ(waiting.toStdString(),
              "Another program is writing " + p.string() + "; the save waits until it is done (Escape stops the wait)");
    EXPECT_EQ(window->status_text().toStdString(),
              "Stopped waiting for another program to finish writing " + p.string() + "; nothing was written.");
    other->commit();
    EXPECT_EQ(rt_test::read_file(p), "old\nother\r\n");
    EXPECT_EQ(rt_test::other_files(folder.path(), {"results.txt"}), std::vector<std::string>{});
}

// An export of many markers started by a button: its status line says what
// runs, how far it has come and that Escape stops it, the window paints
// meanwhile, and Escape ends it with nothing written and a note that says so.
TEST_F(GuiProbe, AnExportSaysThatEscapeStopsItAndStopsOnEscape) {
    qt_frontend().set_progress_delay(0ms);
    const rt::detail::ReportPauseForTests every_check(0ms);
    const rt_test::TempFolder folder;
    const std::filesystem::path p = folder.write("picture.eps", "old picture");
    const Eigen::RowVectorXd t = Eigen::RowVectorXd::LinSpaced(500000, 0, 60);
    rt::plot(rt::gca(), rt::Matrix(t.array() * t.array().cos()), rt::Matrix(t.array() * t.array().sin()), "k.");
    on_probe = [&](const std::string& what) {
        if (what == "Run") rt_test::export_file(fig, "-depsc", p);
    };
    PaintCounter paints(window->canvas());
    QString progress;
    DuringAction user(escape_once_repainted(window, paints, "Saving the picture as EPS", progress));
    user_click(find<QPushButton>("RunButton"));
    settle();
    EXPECT_TRUE(user.all_done());
    EXPECT_TRUE(QRegularExpression("^Saving the picture as EPS \\(Escape stops it\\): [0-9,]+ of 500,000$")
                    .match(progress)
                    .hasMatch())
        << progress.toStdString();
    EXPECT_EQ(window->status_text(), "Saving the picture as EPS stopped; nothing was written.");
    EXPECT_EQ(rt_test::read_file(p), "old picture");
    EXPECT_EQ(rt_test::other_files(folder.path(), {"picture.eps"}), std::vector<std::string>{});
}

// What the user does to the window while an action runs is dropped as it
// arrives, and nothing of it is carried out when the action ends, a click
// still queued at its end included.
TEST_F(GuiProbe, InputMadeDuringAnActionIsNotCarriedOutAfterIt) {
    auto* flag = find<QCheckBox>("FlagBox");
    auto* count_box = find<QLineEdit>("CountBox");
    auto* choice = find<QComboBox>("ChoiceMenu");
    const QPoint flag_box(std::min(8, flag->width() / 2), flag->height() / 2);
    auto post_click = [](QWidget* w, QPoint at) {
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                w, new QMouseEvent(t, at, w->mapToGlobal(at), Qt::LeftButton,
                                   t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
    };
    // Each input and how many times its widget reacted to it (even a
    // reaction the dispatcher refused would show here).
    struct Input {
        const char* what;
        std::function<void()> make;
        int reacted = 0;
    };
    Input inputs[] = {
        {"a click on a check box", [&] { user_click(flag, flag_box); }},
        {"a text typed and entered",
         [&] {
             QTest::keyClicks(count_box, "9");
             QTest::keyClick(count_box, Qt::Key_Return);
         }},
        {"the wheel on a popup menu",
         [&] {
             const QPointF at = QRectF(choice->rect()).center();
             QWheelEvent wheel(at, choice->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                               Qt::NoScrollPhase, false);
             QApplication::sendEvent(choice, &wheel);
         }},
        {"a click still queued when the action ends", [] {}},
    };
    QObject::connect(flag, &QAbstractButton::pressed, [&] { ++inputs[0].reacted; });
    QObject::connect(count_box, &QLineEdit::textEdited, [&] { ++inputs[1].reacted; });
    QObject::connect(choice, &QComboBox::currentIndexChanged, [&] { ++inputs[2].reacted; });
    auto* queued_target = find<QPushButton>("RunButton");

    std::atomic<bool> released{false};
    on_probe = [&](const std::string& what) {
        if (what != "Run") return;
        // Counted from here: the press that started the action is not input made during it.
        QObject::connect(queued_target, &QAbstractButton::pressed, [&] { ++inputs[3].reacted; });
        rt::parallel_for_reporting("Loop", 16, 1, [&](rt::Index, rt::Index) { wait_for(released); });
        post_click(queued_target, queued_target->rect().center());
    };
    DuringAction user({[&] {
        for (const Input& i : inputs) i.make();
        released = true;
        return true;
    }});
    user_click(queued_target);
    settle();
    EXPECT_TRUE(user.all_done());
    for (const Input& i : inputs) EXPECT_EQ(i.reacted, 0) << i.what;
    EXPECT_EQ(calls, (std::vector<std::string>{"Run"}));
    EXPECT_EQ(rt::get_number(rt::find_tag("FlagBox"), "Value"), 0);
    EXPECT_EQ(rt::get_text(rt::find_tag("CountBox"), "String"), "3");
    EXPECT_EQ(rt::get_number(rt::find_tag("ChoiceMenu"), "Value"), 1);

    // Once the action has ended the window takes input again.
    on_probe = nullptr;
    user_click(flag, flag_box);
    EXPECT_EQ(calls, (std::vector<std::string>{"Run", "Flag"}));
}

// The waits of an action in which the user is meant to act take the user's
// input: a question, an input dialog, a pick on the axes, and a message box
// answered while the action's long work runs.
TEST_F(GuiProbe, WaitsOfTheActionTakeTheUsersInput) {
    const rt::Handle ax = rt::find_tag("axes1");
    rt::axis(ax, rt::Matrix{{0, 10, 0, 5}});
    std::string button;
    std::optional<std::vector<std::string>> typed;
    std::optional<rt::Pick> pick;
    std::atomic<bool> box_answered{false};
    bool box_open_in_work = false;
    on_probe = [&](const std::string& what) {
        if (what != "Run") return;
        button = rt::frontend().questdlg("Replace the file?", "Save", {"Yes", "No"}, "Yes");
        typed = rt::frontend().inputdlg({"Angle"}, "Rotation", {"10"});
        rt::axes(ax);
        pick = rt::frontend().ginput();
        rt::frontend().msgbox("The test runs now.", "Tests");
        rt::parallel_for_reporting("Tests", 16, 1, [&](rt::Index, rt::Index) { wait_for(box_answered); });
    };
    auto visible = [](auto* w) { return w && w->isVisible() ? w : nullptr; };
    auto button_of = [](QWidget* box, const QString& text) -> QWidget* {
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->text().remove('&') == text) return b;
        return nullptr;
    };
    DuringAction user({
        [&] {
            QMessageBox* q = visible(open_box());
            if (!q) return false;
            user_click(button_of(q, "No"));
            return true;
        },
        [&] {
            QDialog* d = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* x = qobject_cast<QDialog*>(w); x && x->isVisible() && !qobject_cast<QMessageBox*>(x)) d = x;
            if (!d) return false;
            auto* edit = d->findChild<QLineEdit*>();
            edit->selectAll();
            QTest::keyClicks(edit, "45");
            user_click(button_of(d, "OK"));
            return true;
        },
        [&] {
            gui::FigureCanvas* canvas = window->canvas();
            if (!canvas->picking()) return false;
            const rt::Limits l = rt::current_limits(ax);
            const rt::render::AxesTransform t(rt::render::axes_box(ax), {l.xmin, l.xmax, l.ymin, l.ymax});
            const rt::render::Point p = t.to_pixel(5, 2.5);
            user_click(canvas, QPoint(int(std::lround(p.x)), int(std::lround(p.y))));
            return true;
        },
        [&] {
            QMessageBox* box = visible(open_box());
            if (!box) return false;
            box_open_in_work = true;
            user_click(button_of(box, "OK"));
            settle();
            box_answered = !visible(open_box());
            return true;
        },
    });
    user_click(find<QPushButton>("RunButton"));
    settle();
    EXPECT_TRUE(user.all_done());
    EXPECT_EQ(button, "No");
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(*typed, (std::vector<std::string>{"45"}));
    ASSERT_TRUE(pick.has_value());
    EXPECT_NEAR(pick->x, 5, 0.1);
    EXPECT_NEAR(pick->y, 2.5, 0.1);
    EXPECT_TRUE(box_open_in_work);
    EXPECT_TRUE(box_answered);
    EXPECT_EQ(open_box(), nullptr);
}
