// Every window layout the programs ship opens as a Qt window in which each
// control and menu item of the figure has its widget or menu entry, placed
// inside the window; a screenshot of each is saved to the build folder.
#include <QAction>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <filesystem>
#include <functional>

#include "graphics/layout/layout_engine.hpp"
#include "gui/figure_canvas.hpp"
#include "gui/tests/gui_fixture.hpp"
#include "runtime/tests/source_paths.hpp"

namespace {

std::vector<std::string> layout_names() {
    std::vector<std::string> names;
    const std::filesystem::path dir = std::filesystem::path(SHAPES_SOURCE_DIR) / "figures";
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Opens every shipped layout as a window, in turn, and hands it to `check`.
void for_every_shipped_window(const std::function<void(const std::string&, rt::Handle, gui::FigureWindow&)>& check) {
    guitest::app();
    rt::graphics().reset();
    rt::set_figures_folder(std::filesystem::path(SHAPES_SOURCE_DIR) / "figures");
    {
        gui::WindowManager windows;
        const std::vector<std::string> names = layout_names();
        ASSERT_FALSE(names.empty());
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            const rt::Handle fig = rt::openfig(name, "reuse");
            guitest::settle();
            gui::FigureWindow* w = windows.window(fig);
            ASSERT_NE(w, nullptr);
            check(name, fig, *w);
        }
    }
    rt::graphics().reset();
    rt::set_figures_folder({});
}

// Every visible control of the figure lies on its window's canvas.
void expect_controls_on_canvas(rt::Handle fig, const gui::FigureWindow& w) {
    for (rt::Handle h : rt::findobj(fig, {})) {
        if (rt::graphics().type(h) != rt::ObjectType::UiControl || !rt::graphics().object(h).visible) continue;
        EXPECT_TRUE(w.canvas()->rect().contains(w.control_widget(h)->geometry())) << rt::graphics().object(h).tag;
    }
}

}  // namespace

TEST(GuiLayouts, EveryShippedLayoutOpensWithAllItsControlsAndMenus) {
    for_every_shipped_window([](const std::string& name, rt::Handle fig, gui::FigureWindow& window) {
        gui::FigureWindow* w = &window;
        const QRect inside = w->canvas()->rect();
        int controls = 0, menus = 0;
        for (rt::Handle h : rt::findobj(fig, {})) {
            const rt::ObjectType t = rt::graphics().type(h);
            if (t == rt::ObjectType::UiControl) {
                QWidget* cw = w->control_widget(h);
                ASSERT_NE(cw, nullptr) << rt::graphics().object(h).tag;
                if (rt::graphics().object(h).visible) {
                    EXPECT_TRUE(inside.contains(cw->geometry())) << rt::graphics().object(h).tag;
                }
                ++controls;
            } else if (t == rt::ObjectType::UiMenu) {
                EXPECT_NE(w->menu_action(h), nullptr) << rt::graphics().object(h).tag;
                ++menus;
            }
        }
        EXPECT_GT(controls, 0);
        const QPixmap shot = w->grab();
        EXPECT_FALSE(shot.isNull());
        shot.save(QString::fromStdString(name + "_window.png"));
    });
}

// Every shipped window at the least size it allows and on a screen of
// 1366 x 768 (less a title bar and a task bar): every control shows on the
// canvas without scrolling and no two overlap. A window made smaller than
// that scrolls over a canvas that keeps every control.
TEST(GuiLayouts, EveryControlShowsAtTheLeastSizeAndOnA1366By768Screen) {
    for_every_shipped_window([](const std::string& name, rt::Handle fig, gui::FigureWindow& window) {
        gui::FigureWindow* w = &window;
        auto* scroll = qobject_cast<QScrollArea*>(w->centralWidget());
        ASSERT_NE(scroll, nullptr);
        const QSize bars(0, w->menuBar()->sizeHint().height() + w->statusBar()->sizeHint().height());
        const QSize least = w->canvas()->minimumSize() + bars;
        const QSize screen(1366, 768 - 30 - 40);
        EXPECT_LE(least.width(), screen.width());
        EXPECT_LE(least.height(), screen.height());

        auto check = [&](QSize size) {
            SCOPED_TRACE(::testing::Message() << size.width() << " x " << size.height());
            w->resize(size);
            guitest::settle();
            const QRect seen = scroll->viewport()->rect();
            EXPECT_EQ(w->canvas()->size(), seen.size());  // nothing to scroll
            std::vector<QRect> placed;
            for (rt::Handle h : rt::findobj(fig, {})) {
                if (rt::graphics().type(h) != rt::ObjectType::UiControl || !rt::graphics().object(h).visible) continue;
                const QRect r = w->control_widget(h)->geometry();
                EXPECT_TRUE(seen.contains(r)) << rt::graphics().object(h).tag;
                if (rt::graphics().control(h).style == rt::ControlStyle::Frame) continue;
                for (const QRect& other : placed) EXPECT_FALSE(r.intersects(other)) << rt::graphics().object(h).tag;
                placed.push_back(r);
            }
        };
        check(least);
        check(screen);
        const QPixmap shot = w->grab();
        shot.save(QString::fromStdString(name + "_window_1366x768.png"));

        // Smaller than the least size (the 800 x 560): the canvas
        // keeps its size and every control, the window scrolls.
        w->setMinimumSize(0, 0);
        w->resize(800, 560);
        guitest::settle();
        EXPECT_GE(w->canvas()->width(), w->canvas()->minimumWidth());
        EXPECT_GE(w->canvas()->height(), w->canvas()->minimumHeight());
        // A window whose least size fits in 800 x 560 (a results window) has nothing to scroll.
        if (least.width() > 800 || least.height() > 560) {
            EXPECT_GT(scroll->verticalScrollBar()->maximum() + scroll->horizontalScrollBar()->maximum(), 0);
        }
        expect_controls_on_canvas(fig, *w);
    });
}

// Every shipped window opens within the screen's free area, its status line
// on the screen, and shows every control, scrolling only where the screen is
// too small for them. The ctest entries gui_windows_on_screen_* run this on a
// 1366 x 768 screen and on 1920 x 1080 at a scale factor of 2, and name the
// screen they set up in SHAPES_TEST_SCREEN.
TEST(GuiScreen, EveryShippedWindowOpensWithinTheScreen) {
    guitest::app();
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect free = screen->availableGeometry();
    const QString expected = qEnvironmentVariable("SHAPES_TEST_SCREEN");
    const std::string seen =
        QString("%1x%2").arg(screen->geometry().width()).arg(screen->geometry().height()).toStdString();
    if (!expected.isEmpty()) {
        ASSERT_EQ(seen, expected.toStdString());
    }
    for_every_shipped_window([&](const std::string& name, rt::Handle fig, gui::FigureWindow& w) {
        ASSERT_TRUE(w.isVisible());
        EXPECT_TRUE(free.contains(w.frameGeometry()))
            << w.frameGeometry().width() << " x " << w.frameGeometry().height() << " on " << seen;
        EXPECT_TRUE(w.statusBar()->isVisible());
        const QRect status(w.statusBar()->mapToGlobal(QPoint(0, 0)), w.statusBar()->size());
        EXPECT_TRUE(free.contains(status));
        // Every control on the canvas; and on the screen without scrolling
        // wherever the canvas's least size fits the window.
        auto* scroll = qobject_cast<QScrollArea*>(w.centralWidget());
        ASSERT_NE(scroll, nullptr);
        const bool fits = w.canvas()->minimumWidth() <= scroll->viewport()->width() &&
                          w.canvas()->minimumHeight() <= scroll->viewport()->height();
        // From 1366 x 768 up, nothing scrolls.
        if (free.width() >= 1366 && free.height() >= 768) {
            EXPECT_TRUE(fits);
        }
        if (fits) {
            EXPECT_EQ(w.canvas()->size(), scroll->viewport()->size());
        }
        expect_controls_on_canvas(fig, w);
        w.grab().save(QString::fromStdString(name + "_window_on_" + seen + ".png"));
        rt::close(fig);
        guitest::settle();
    });
}

// A program's second window (Teskin's results window) opens within the
// screen's free area, below the first one's title and menu bars; from 1366 x
// 768 up it covers none of its status line and controls in view either (on a
// smaller screen, where the first window fills it, something has to be
// covered). Run on both screens like the test above (gui_windows_on_screen_*);
// a picture of the screen as the two windows share it is saved for a person
// to look at.
TEST(GuiScreen, ASecondWindowOpensClearOfTheFirstWindowsMenusAndControls) {
    guitest::app();
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect free = screen->availableGeometry();
    const bool roomy = free.width() >= 1366 && free.height() >= 768;
    rt::graphics().reset();
    rt::set_figures_folder(std::filesystem::path(SHAPES_SOURCE_DIR) / "figures");
    {
        gui::WindowManager windows;
        const rt::Handle first = rt::openfig("Teskin", "reuse");
        const rt::Handle second = rt::openfig("AuxBox", "reuse");
        gui::FigureWindow* main = windows.window(first);
        gui::FigureWindow* results = windows.window(second);
        ASSERT_TRUE(QTest::qWaitFor([&] { return main->placed() && results->placed(); }, 5000));
        const QRect at = results->frameGeometry();
        EXPECT_TRUE(free.contains(at)) << at.x() << ", " << at.y() << " " << at.width() << " x " << at.height();
        const QMenuBar* bar = main->menuBar();
        const QRect menus(main->frameGeometry().topLeft(),
                          bar->mapToGlobal(QPoint(bar->width() - 1, bar->height() - 1)));
        EXPECT_FALSE(at.intersects(menus));
        if (roomy) {
            EXPECT_FALSE(at.intersects(QRect(main->statusBar()->mapToGlobal(QPoint(0, 0)), main->statusBar()->size())));
            auto* scroll = qobject_cast<QScrollArea*>(main->centralWidget());
            ASSERT_NE(scroll, nullptr);
            const QRect view(scroll->viewport()->mapToGlobal(QPoint(0, 0)), scroll->viewport()->size());
            for (const rt::Handle h : rt::findobj(first, {{"Type", rt::Value("uicontrol")}})) {
                const QWidget* c = main->control_widget(h);
                if (!c || !c->isVisible()) continue;
                const QRect shown = QRect(c->mapToGlobal(QPoint(0, 0)), c->size()) & view;
                EXPECT_FALSE(at.intersects(shown)) << rt::graphics().object(h).tag;
            }
        }
        QImage picture(free.size(), QImage::Format_RGB32);
        picture.fill(Qt::black);
        QPainter p(&picture);
        for (gui::FigureWindow* w : {main, results}) p.drawPixmap(w->geometry().topLeft() - free.topLeft(), w->grab());
        p.end();
        picture.save(
            QString("two_windows_on_%1x%2.png").arg(screen->geometry().width()).arg(screen->geometry().height()));
    }
    rt::graphics().reset();
    rt::set_figures_folder({});
}
