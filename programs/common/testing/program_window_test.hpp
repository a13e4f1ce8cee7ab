#pragma once
// A program's fixture (program_test.hpp) with its window shown by the Qt
// front end (offscreen in the tests), and the checks every program's window
// passes. For test targets that link the Qt front end.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QWidget>
#include <memory>
#include <string>
#include "gui/figure_window.hpp"
#include "gui/window_manager.hpp"
#include "programs/common/testing/program_test.hpp"

namespace kit::testing {

// One application for the whole test run, never destroyed: Qt must not be
// torn down among the other static objects at exit.
inline QApplication& test_application() {
    static int argc = 1;
    static char name[] = "program_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

inline void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Base: the program's fixture, a ProgramTest<...> or a class derived from one.
template <class Base>
class WindowTest : public Base {
protected:
    void SetUp() override {
        test_application();
        Base::SetUp();
        windows_ = std::make_unique<gui::WindowManager>();
        QApplication::processEvents();
    }
    void TearDown() override {
        Base::TearDown();
        windows_.reset();
    }
    gui::FigureWindow* window() const { return windows_->window(rt::graphics().figures().front()); }

    // Every tagged control of the program's windows is a widget of the main
    // window and every tagged menu item one of its actions; at least the
    // given numbers of each.
    void expect_every_tag_in_window(std::size_t min_controls, std::size_t min_menus) {
        gui::FigureWindow* const w = window();
        ASSERT_NE(w, nullptr);
        w->show();
        QApplication::processEvents();
        std::size_t controls = 0, menus = 0;
        for (const rt::Handle h : rt::findobj({})) {
            const std::string& tag = rt::graphics().object(h).tag;
            if (tag.empty()) continue;
            const QString name = QString::fromStdString(tag);
            switch (rt::graphics().type(h)) {
                case rt::ObjectType::UiControl:
                    EXPECT_NE(w->findChild<QWidget*>(name), nullptr) << tag;
                    ++controls;
                    break;
                case rt::ObjectType::UiMenu:
                    EXPECT_NE(w->findChild<QAction*>(name), nullptr) << tag;
                    ++menus;
                    break;
                default:
                    break;
            }
        }
        EXPECT_GE(controls, min_controls);
        EXPECT_GE(menus, min_menus);
    }

    // A larger window gives the room to the axes (tagged axes_tag); the panel
    // keeps its size and every control stays inside the window.
    void expect_resizing_gives_room_to_axes(const char* axes_tag, int width, int height) {
        window()->resize(width, height);
        window()->show();
        QApplication::processEvents();
        const rt::Handle fig = rt::graphics().figures().front();
        const rt::Rect axes_before = rt::graphics().axes(rt::find_tag(axes_tag)).position;
        window()->resize(width + 320, height + 170);
        settle();
        const rt::Rect figure = rt::graphics().figure(fig).position;
        ASSERT_EQ(figure.width, width + 320);
        const rt::Rect axes_after = rt::graphics().axes(rt::find_tag(axes_tag)).position;
        EXPECT_GT(axes_after.width, axes_before.width + 300);
        EXPECT_GT(axes_after.height, axes_before.height + 150);
        for (const rt::Handle h : rt::findobj({{"Type", rt::Value("uicontrol")}})) {
            const rt::Rect r = rt::graphics().control(h).position;
            EXPECT_GE(r.left, axes_after.left + axes_after.width) << rt::graphics().object(h).tag;
            EXPECT_LE(r.left + r.width, figure.width) << rt::graphics().object(h).tag;
            EXPECT_GE(r.bottom, 0) << rt::graphics().object(h).tag;
            EXPECT_LE(r.bottom + r.height, figure.height) << rt::graphics().object(h).tag;
        }
    }

    // The window at its layout size, grabbed and saved beside the test
    // executable as `file_name`, for a person to look at.
    void save_screenshot(int width, int height, const std::string& file_name) {
        window()->resize(width, height);
        window()->show();
        settle();
        const QImage shot = window()->grab().toImage();
        EXPECT_EQ(shot.width(), width);
        const std::string path = QApplication::applicationDirPath().toStdString() + "/" + file_name;
        EXPECT_TRUE(shot.save(QString::fromStdString(path))) << path;
    }

    std::unique_ptr<gui::WindowManager> windows_;
};

}  // namespace kit::testing
