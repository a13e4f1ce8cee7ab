#pragma once
// A program's README walk-through in a real window with the Qt front end:
// buttons pressed and menu items chosen through the window system, file
// dialogs answered by choosing a file, message boxes read and closed, picks
// clicked on the canvas, and a screenshot of every step. Include it from a
// program's tests/ only (it needs Qt and gui/).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/axis_limits.hpp"
#include "graphics/render/figure_scene.hpp"
#include "gui/control_widgets.hpp"
#include "gui/figure_canvas.hpp"
#include "gui/figure_window.hpp"
#include "gui/qt_frontend.hpp"
#include "programs/common/testing/window_test.hpp"

namespace kit::testing {

// Base is the program's headless fixture (a ProgramTest).
template <class Base>
class WalkthroughTest : public WindowTest<Base> {
protected:
    void SetUp() override {
        WindowTest<Base>::SetUp();
        scripted_ = rt::set_frontend(std::make_unique<gui::QtFrontEnd>(*this->windows_));
        examples_ = QString::fromStdString(this->examples_folder().string());
        shots_ = QApplication::applicationDirPath() + "/" + QString::fromStdString(shots_folder());
        QDir().mkpath(shots_);
        this->window()->resize(1366, 768 - 70);
        this->window()->show();
        this->settle();
        start_enables_ = widget_enables();
        // A dialog or pick left without an answer fails the test instead of
        // holding it up.
        watchdog_.setSingleShot(true);
        QObject::connect(&watchdog_, &QTimer::timeout, [this] {
            ADD_FAILURE() << "a dialog or a pick was left without an answer";
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
            this->window()->canvas()->cancel_pick();
        });
        watchdog_.start(120000);
    }
    void TearDown() override {
        close_boxes();
        rt::set_frontend(std::move(scripted_));
        WindowTest<Base>::TearDown();
    }

    // The folder beside the test executable that takes the screenshots:
    // "dorvane_walkthrough" for Dorvane offscreen, "dorvane_walkthrough_xcb"
    // in an X window (scripts/walkthroughs_x11.sh), so neither run's
    // pictures overwrite the other's.
    std::string shots_folder() const {
        std::string folder = this->program_->name();
        for (char& c : folder) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string platform = QGuiApplication::platformName().toStdString();
        return folder + "_walkthrough" + (platform == "offscreen" ? "" : "_" + platform);
    }

    // Runs `then` once `ready` holds, from the event loop (a dialog's or a
    // pick's own loop included).
    static void when(std::function<bool()> ready, std::function<void()> then, int tries = 500) {
        QTimer::singleShot(10, [ready, then, tries] {
            if (ready())
                then();
            else if (tries > 0)
                when(ready, then, tries - 1);
        });
    }
    static QFileDialog* file_dialog() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
        return nullptr;
    }
    // The next file dialog is answered with this file, as typed into its
    // name box; again while the dialog stays open (it fills its folder view
    // in the background and may take a moment to take the answer).
    static void choose(const QString& path) {
        when([] { return file_dialog() != nullptr; },
             [path] { answer(QPointer<QFileDialog>(file_dialog()), path, 100); });
    }
    static void answer(QPointer<QFileDialog> d, const QString& path, int tries) {
        if (!d || !d->isVisible()) return;
        d->selectFile(path);
        if (auto* name = d->findChild<QLineEdit*>("fileNameEdit")) name->setText(path);
        static_cast<QDialog*>(d.data())->accept();  // as the Open button does
        if (tries > 0) QTimer::singleShot(50, [d, path, tries] { answer(d, path, tries - 1); });
    }
    QString example(const char* name) const { return examples_ + "/" + name; }
    // A file of the test's work folder, as a file dialog takes it.
    QString in_work(const char* name) const { return QString::fromStdString((this->work_ / name).string()); }

    // A user's click on a control: through the window system, so a window
    // blocked by a message box would not take it.
    void press(Tag tag) {
        gui::FigureWindow* const window = this->window();
        QWidget* w = window->findChild<QWidget*>(tag.name());
        ASSERT_NE(w, nullptr) << tag.name();
        // A check box or radio button takes the click on its indicator, at its left.
        const bool box = qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
        const QPoint at = box ? QPoint(std::min(8, w->width() / 2), w->height() / 2) : w->rect().center();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, w->mapTo(window, at));
        this->settle();
    }
    void choose_menu(Tag tag) {
        gui::FigureWindow* const window = this->window();
        QAction* a = window->findChild<QAction*>(tag.name());
        ASSERT_NE(a, nullptr) << tag.name();
        a->trigger();
        this->settle();
    }
    void type_in(Tag tag, const QString& text) {
        gui::FigureWindow* const window = this->window();
        auto* e = window->findChild<QLineEdit*>(tag.name());
        ASSERT_NE(e, nullptr) << tag.name();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
        this->settle();
    }
    // The next pick is a click at (x, y) of the axes, in data units (with
    // the right button: `right`); what the status line said while the pick
    // waited is kept in prompts_.
    void pick_at(double x, double y, bool right = false) {
        gui::FigureCanvas* canvas = this->window()->canvas();
        gui::FigureWindow* window = this->window();
        const rt::Handle ax = axes();
        when([canvas] { return canvas->picking(); },
             [this, window, canvas, ax, x, y, right] {
                 prompts_.push_back(window->status_text().toStdString());
                 const rt::Limits l = rt::current_limits(ax);
                 const rt::render::Box b = rt::render::axes_box(ax);
                 const double px = b.left + (x - l.xmin) / (l.xmax - l.xmin) * b.width;
                 const double py = b.top + (l.ymax - y) / (l.ymax - l.ymin) * b.height;
                 QTest::mouseClick(canvas, right ? Qt::RightButton : Qt::LeftButton, {},
                                   QPoint(int(std::lround(px)), int(std::lround(py))));
             });
    }
    // `count` right clicks in the middle of the axes, each when the program
    // waits for it (the trim stages of a deformation grid).
    void right_clicks(int count) {
        if (count <= 0) return;
        gui::FigureCanvas* canvas = this->window()->canvas();
        gui::FigureWindow* window = this->window();
        when([canvas] { return canvas->picking(); },
             [this, window, canvas, count] {
                 prompts_.push_back(window->status_text().toStdString());
                 QTest::mouseClick(canvas, Qt::RightButton, {}, canvas->rect().center());
                 // The next stage's pick starts once this one is answered.
                 QTimer::singleShot(0, [this, count] { right_clicks(count - 1); });
             });
    }
    // The next input dialog (the turn of a rotation) answered with `text`;
    // where it stood, and whether it hid the axes, is kept in dialogs_.
    void answer_input(const QString& text) {
        const rt::Handle ax = axes();
        gui::FigureWindow* window = this->window();
        when([] { return input_dialog() != nullptr; },
             [this, window, ax, text] {
                 QDialog* d = input_dialog();
                 const rt::render::Box b = rt::render::axes_box(ax);
                 const QRect picture(window->canvas()->mapToGlobal(QPoint(int(b.left), int(b.top))),
                                     QSize(int(b.width), int(b.height)));
                 dialogs_.push_back({d->frameGeometry(), picture, window->status_text().toStdString()});
                 auto* edit = d->findChild<QLineEdit*>();
                 if (edit) edit->setText(text);
                 d->accept();
             });
    }
    static QDialog* input_dialog() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w);
                d && d->isVisible() && !qobject_cast<QFileDialog*>(d) && !qobject_cast<QMessageBox*>(d))
                return d;
        return nullptr;
    }
    // The control with this tag can be used.
    bool on(Tag tag) const { return this->child(tag)->isEnabled(); }
    // Every widget's Enable by its tag (the window's state at start, say).
    std::map<std::string, bool> widget_enables() const {
        std::map<std::string, bool> on;
        for (QWidget* w : this->window()->template findChildren<QWidget*>())
            if (!w->objectName().isEmpty() && w->objectName() != "StatusText" && gui::control_handle(w) != 0)
                on[w->objectName().toStdString()] = w->isEnabled();
        return on;
    }
    static std::vector<QMessageBox*> boxes() {
        std::vector<QMessageBox*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) out.push_back(b);
        return out;
    }
    // The texts of the open message boxes, each saved as a picture; then
    // they are answered.
    std::vector<std::string> close_boxes(const QString& shot = {}) {
        std::vector<std::string> texts;
        for (QMessageBox* b : boxes()) {
            texts.push_back(b->text().toStdString());
            if (!shot.isEmpty()) b->grab().save(shots_ + "/" + shot + ".png");
            b->close();
        }
        this->settle();
        return texts;
    }
    void shot(const QString& name) {
        this->settle();
        EXPECT_TRUE(this->window()->grab().save(shots_ + "/" + name + ".png")) << name.toStdString();
    }
    // The axes of the window the walk-through plays in (every main window has
    // one).
    rt::Handle axes() const {
        const rt::Handles all = rt::findobj(this->window()->figure(), {{"Type", rt::Value("axes")}});
        return all.empty() ? rt::Handle(0) : all.front();
    }
    std::size_t drawn() const { return rt::graphics().object(axes()).children.size(); }
    QString status() const { return this->window()->status_text(); }

    struct ShownInput {
        QRect dialog, picture;
        std::string status;
    };
    std::unique_ptr<rt::FrontEnd> scripted_;
    QString examples_, shots_;
    QTimer watchdog_;
    std::vector<std::string> prompts_;           // the status line at each pick
    std::vector<ShownInput> dialogs_;            // each input dialog answered
    std::map<std::string, bool> start_enables_;  // the widgets' Enable at start
};

}  // namespace kit::testing
