#pragma once
// A program's test fixture with its window shown by the Qt front end
// (offscreen): the checks every program's window passes. Include it from a
// program's tests/ only (it needs Qt and gui/).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>

#include "graphics/graphics.hpp"
#include "gui/figure_window.hpp"
#include "gui/window_manager.hpp"
#include "programs/common/testing/qt_application.hpp"
#include "programs/common/window.hpp"

namespace kit::testing {

// Base is the program's headless fixture (a ProgramTest).
template <class Base>
class WindowTest : public Base {
protected:
    void SetUp() override {
        qt_application();
        Base::SetUp();
        windows_ = std::make_unique<gui::WindowManager>();
        QApplication::processEvents();
        // Every window in its place before a test sizes or clicks it: until
        // then a window manager may still size and move it.
        EXPECT_TRUE(QTest::qWaitFor(
            [this] {
                for (const rt::Handle f : rt::graphics().figures()) {
                    const gui::FigureWindow* w = windows_->window(f);
                    if (w && rt::graphics().figure(f).visible && !w->placed()) return false;
                }
                return true;
            },
            5000));
    }
    void TearDown() override {
        Base::TearDown();
        windows_.reset();
    }
    gui::FigureWindow* window() const { return windows_->window(rt::graphics().figures().front()); }
    // The window of the figure with this tag (a program of several windows).
    gui::FigureWindow* window_of(Tag tag) const { return windows_->window(kit::find(tag)); }
    // The widget of the control with this tag, or (W = QAction) the action of
    // the menu item.
    template <class W = QWidget>
    W* child(Tag tag) const {
        return window()->template findChild<W*>(tag.name());
    }
    static void settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }

    struct Counts {
        std::size_t controls = 0, menus = 0;
    };
    // Every tagged control of the program is a widget of its window, every
    // tagged menu item an action (of the window it belongs to, for a program
    // of several windows).
    Counts expect_every_tag_in_the_window() {
        Counts n;
        window()->show();
        settle();
        for (const rt::Handle h : rt::findobj({})) {
            const std::string& tag = rt::graphics().object(h).tag;
            if (tag.empty()) continue;
            gui::FigureWindow* const w = windows_->window(rt::graphics().figure_of(h));
            if (w == nullptr) {
                ADD_FAILURE() << "no window for " << tag;
                continue;
            }
            const QString name = QString::fromStdString(tag);
            if (rt::graphics().type(h) == rt::ObjectType::UiControl) {
                EXPECT_NE(w->findChild<QWidget*>(name), nullptr) << tag;
                ++n.controls;
            } else if (rt::graphics().type(h) == rt::ObjectType::UiMenu) {
                EXPECT_NE(w->findChild<QAction*>(name), nullptr) << tag;
                ++n.menus;
            }
        }
        return n;
    }

    // A larger window gives the room to the axes; the panel keeps its size and
    // every control stays inside the window, right of the axes.
    void expect_resizing_gives_the_room_to_the_axes(Tag axes_tag) {
        window()->resize(1180, 780);
        window()->show();
        settle();
        const rt::Handle fig = rt::graphics().figures().front();
        const rt::Rect axes_before = rt::graphics().axes(kit::find(axes_tag)).position;
        window()->resize(1500, 950);
        settle();
        const rt::Rect figure = rt::graphics().figure(fig).position;
        ASSERT_EQ(figure.width, 1500);
        const rt::Rect axes_after = rt::graphics().axes(kit::find(axes_tag)).position;
        EXPECT_GT(axes_after.width, axes_before.width + 300);
        EXPECT_GT(axes_after.height, axes_before.height + 150);
        for (const rt::Handle h : rt::findobj({{"Type", rt::Value("uicontrol")}})) {
            const rt::Rect r = rt::graphics().control(h).position;
            const std::string& tag = rt::graphics().object(h).tag;
            EXPECT_GE(r.left, axes_after.left + axes_after.width) << tag;
            EXPECT_LE(r.left + r.width, figure.width) << tag;
            EXPECT_GE(r.bottom, 0) << tag;
            EXPECT_LE(r.bottom + r.height, figure.height) << tag;
        }
    }

    // The window at 1180 x 780 saved as a PNG beside the test executable, for
    // a person to look at.
    void save_screenshot(const std::string& name) {
        window()->resize(1180, 780);
        window()->show();
        settle();
        const QImage shot = window()->grab().toImage();
        EXPECT_EQ(shot.width(), 1180);
        const std::string path = QApplication::applicationDirPath().toStdString() + "/" + name;
        EXPECT_TRUE(shot.save(QString::fromStdString(path))) << path;
    }

    std::unique_ptr<gui::WindowManager> windows_;
};

}  // namespace kit::testing
