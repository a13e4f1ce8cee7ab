// A figure window built from a layout file: its controls and menus, what a
// click or a typed text does, how program changes show, what the canvas
// draws afresh, the status line, the pointer, resizing, and a screenshot.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <functional>

#include "graphics/dispatch.hpp"
#include "graphics/render/figure_scene.hpp"
#include "graphics/render/kept_view.hpp"
#include "gui/control_widgets.hpp"
#include "gui/figure_canvas.hpp"
#include "gui/pointer_shape.hpp"
#include "gui/tests/gui_fixture.hpp"
#include "runtime/console.hpp"
#include "runtime/error.hpp"

using guitest::GuiProbe;
using guitest::settle;

namespace {

rt::Handle tag(const char* t) {
    const rt::Handle h = rt::find_tag(t);
    EXPECT_NE(h, 0) << t;
    return h;
}

}  // namespace

TEST_F(GuiProbe, ControlsAndMenusOfTheLayoutAreThere) {
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), rt::graphics().figure(fig).name);

    auto* run = find<QPushButton>("RunButton");
    EXPECT_EQ(run->text(), "Run");
    EXPECT_EQ(run->toolTip(), "Runs the probe");
    EXPECT_EQ(find<QLineEdit>("CountBox")->text(), "3");
    EXPECT_FALSE(find<QCheckBox>("FlagBox")->isChecked());
    auto* choice = find<QComboBox>("ChoiceMenu");
    ASSERT_EQ(choice->count(), 3);
    EXPECT_EQ(choice->itemText(2), "three");
    EXPECT_EQ(choice->currentIndex(), 0);
    EXPECT_EQ(find<QPlainTextEdit>("NotesBox")->toPlainText(), "first\nsecond");
    EXPECT_FALSE(find<QPushButton>("OffButton")->isEnabled());

    // Every control sits where its Position says.
    for (const char* t : {"RunButton", "CountBox", "FlagBox", "ChoiceMenu", "NotesBox"}) {
        const rt::Handle h = tag(t);
        const QRect want =
            gui::widget_rect(rt::graphics().control(h).position, rt::graphics().figure(fig).position.height);
        EXPECT_EQ(window->findChild<QWidget*>(t)->geometry(), want) << t;
    }

    QAction* a = find<QAction>("OptionA");
    QAction* b = find<QAction>("OptionB");
    EXPECT_TRUE(a->isChecked());
    EXPECT_FALSE(b->isChecked());
    EXPECT_FALSE(find<QAction>("DisabledItem")->isEnabled());
    EXPECT_EQ(find<QAction>("SettingsMenu")->text(), "Settings");
}

TEST_F(GuiProbe, ClickingRunsTheCallbackOnceAndDisabledControlsDoNothing) {
    QTest::mouseClick(find<QPushButton>("RunButton"), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>("OffButton"), Qt::LeftButton);
    EXPECT_EQ(calls, (std::vector<std::string>{"Run"}));
}

// No callback starts while another runs: a click that arrives during an
// action (here: made by the action itself) is dropped.
TEST_F(GuiProbe, NoCallbackStartsWhileAnActionRuns) {
    on_probe = [this](const std::string& what) {
        if (what == "Run") {
            QTest::mouseClick(find<QPushButton>("RunButton"), Qt::LeftButton);
            find<QCheckBox>("FlagBox")->click();
        }
    };
    QTest::mouseClick(find<QPushButton>("RunButton"), Qt::LeftButton);
    EXPECT_EQ(calls, (std::vector<std::string>{"Run"}));
    // The check box shows the object's state again, not the dropped click.
    EXPECT_EQ(rt::get_number(tag("FlagBox"), "Value"), 0);
    EXPECT_FALSE(find<QCheckBox>("FlagBox")->isChecked());
}

TEST_F(GuiProbe, MenuItemsRunTheirCallbackAndShowTheObjectsCheckMark) {
    // OptionB's callback ticks it; OptionA's leaves it ticked (a plain click
    // on a checkable item would untick it).
    on_probe = [](const std::string& what) {
        if (what == "OptionB") rt::set(rt::find_tag("OptionB"), "Checked", rt::Value("on"));
    };
    find<QAction>("OptionA")->trigger();
    find<QAction>("OptionB")->trigger();
    settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"OptionA", "OptionB"}));
    EXPECT_TRUE(find<QAction>("OptionA")->isChecked());
    EXPECT_TRUE(find<QAction>("OptionB")->isChecked());
    // A label set by the program shows at once.
    rt::set(tag("OptionA"), "Label", rt::Value("Option A (on)"));
    EXPECT_EQ(find<QAction>("OptionA")->text(), "Option A (on)");
}

TEST_F(GuiProbe, TypedTextIsCommittedOnEnterWithItsCallback) {
    auto* edit = find<QLineEdit>("CountBox");
    edit->selectAll();
    QTest::keyClicks(edit, "12");
    EXPECT_TRUE(calls.empty());  // nothing before Enter
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(rt::get_text(tag("CountBox"), "String"), "12");
    EXPECT_EQ(calls, (std::vector<std::string>{"Count"}));
}

TEST_F(GuiProbe, MultiLineTextIsCommittedWhenFocusLeaves) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
    auto* notes = find<QPlainTextEdit>("NotesBox");
    notes->setFocus();
    settle();
    notes->moveCursor(QTextCursor::End);
    QTest::keyClick(notes, Qt::Key_Return);  // a new line, not a commit
    QTest::keyClicks(notes, "third");
    EXPECT_TRUE(calls.empty());
    find<QLineEdit>("CountBox")->setFocus();
    settle();
    EXPECT_EQ(rt::get_text(tag("NotesBox"), "String"), "first\nsecond\nthird");
    EXPECT_EQ(calls, (std::vector<std::string>{"Notes"}));
}

TEST_F(GuiProbe, ChoicesSetTheValueThenRunTheCallback) {
    find<QCheckBox>("FlagBox")->click();
    Q_EMIT find<QComboBox>("ChoiceMenu")->activated(2);
    EXPECT_EQ(rt::get_number(tag("FlagBox"), "Value"), 1);
    EXPECT_EQ(rt::get_number(tag("ChoiceMenu"), "Value"), 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"Flag", "Choice"}));
}

TEST_F(GuiProbe, ProgramChangesShowInTheWidgets) {
    rt::set(tag("CountBox"), "String", rt::Value("42"));
    rt::set(tag("RunButton"), "Enable", rt::Value("off"));
    rt::set(tag("ChoiceMenu"), "String", rt::Value(rt::List{rt::Value("x"), rt::Value("y")}));
    rt::set(tag("ChoiceMenu"), "Value", rt::Value(2.0));
    rt::set(tag("FlagBox"), "Visible", rt::Value("off"));
    EXPECT_EQ(find<QLineEdit>("CountBox")->text(), "42");
    EXPECT_FALSE(find<QPushButton>("RunButton")->isEnabled());
    EXPECT_EQ(find<QComboBox>("ChoiceMenu")->count(), 2);
    EXPECT_EQ(find<QComboBox>("ChoiceMenu")->currentText(), "y");
    EXPECT_FALSE(find<QCheckBox>("FlagBox")->isVisible());
    // A control made by the program after the window opened gets a widget.
    const rt::Handle late = rt::uicontrol(fig, rt::ControlStyle::PushButton,
                                          {{"Tag", rt::Value("LateButton")}, {"String", rt::Value("Late")}});
    ASSERT_NE(window->control_widget(late), nullptr);
    EXPECT_EQ(find<QPushButton>("LateButton")->text(), "Late");
    rt::delete_object(late);
    settle();
    EXPECT_EQ(window->findChild<QPushButton*>("LateButton"), nullptr);
}

// The status line shows the last refusal or error until an action ends
// without one; a menu item's tip does not wipe it.
TEST_F(GuiProbe, StatusLineShowsTheLastRefusalOrErrorUntilAnActionSucceeds) {
    on_probe = [](const std::string& what) {
        if (what == "Run") rt::frontend().msgbox("Nothing has been calculated.\nLoad a sample first.", "Save");
        if (what == "Count") throw rt::Error("Index exceeds matrix dimensions.");
        if (what == "Choice") rt::console().error("Trapped by the program.");  // an error the program caught
        if (what == "Notes") rt::frontend().errordlg("The file could not be read.", "Load error");
    };
    auto close_boxes = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) b->close();
        settle();
    };
    rt::console().start_capture();
    auto* flag = find<QCheckBox>("FlagBox");
    EXPECT_EQ(window->status_text(), "");

    find<QPushButton>("RunButton")->click();
    close_boxes();
    EXPECT_EQ(window->status_text(), "Nothing has been calculated. Load a sample first.");
    QStatusTipEvent tip(QString{});
    QApplication::sendEvent(window, &tip);
    EXPECT_EQ(window->status_text(), "Nothing has been calculated. Load a sample first.");
    flag->click();  // succeeds
    EXPECT_EQ(window->status_text(), "");

    auto* count = find<QLineEdit>("CountBox");
    count->setText("7");
    QTest::keyClick(count, Qt::Key_Return);
    EXPECT_EQ(window->status_text(), "Index exceeds matrix dimensions.");
    Q_EMIT find<QComboBox>("ChoiceMenu")->activated(1);
    EXPECT_EQ(window->status_text(), "Trapped by the program.");
    flag->click();
    EXPECT_EQ(window->status_text(), "");

    rt::run_callback_text("probe('Notes')", 0);
    close_boxes();
    EXPECT_EQ(window->status_text(), "The file could not be read.");
    rt::console().stop_capture();
}

// A status line shows its whole message in a window of any width: a text
// longer than the line goes on over more lines (inside a long file name too),
// the line grows to hold them, and it stays inside the window; a window at
// its least height grows with it rather than scroll its controls, and shrinks
// back after.
TEST_F(GuiProbe, TheStatusLineShowsAWholeMessageInANarrowWindow) {
    const std::string folder = "/home/someone/projects/fish_measurements_2024/results_of_the_second_season/";
    const std::string name = folder + "canonical_variates_and_tests_of_significance.txt";
    const std::vector<std::string> messages = {
        "Stopped waiting for another program to finish writing " + name + "; nothing was written.",
        "Another program is writing " + folder + std::string(150, 'x') + ".txt; the save waits until it is done",
        "Nothing has been calculated.",
    };
    window->resize(560, window->minimumHeight());
    settle();
    const int least = window->height();
    auto* scroll = qobject_cast<QScrollArea*>(window->centralWidget());
    ASSERT_NE(scroll, nullptr);
    auto* line = window->statusBar()->findChild<QWidget*>("StatusText");
    ASSERT_NE(line, nullptr);
    const QFontMetrics fm(line->font());
    for (const std::string& m : messages) {
        SCOPED_TRACE(m);
        windows->report(m);
        settle();
        ASSERT_EQ(window->status_text().toStdString(), m);
        // At least as many lines as the text is wide, each as high as the font.
        const int width = line->width();
        ASSERT_GT(width, 100);
        const int lines = (fm.horizontalAdvance(QString::fromStdString(m)) + width - 1) / width;
        EXPECT_GE(line->height(), lines * fm.height()) << lines << " lines";
        EXPECT_TRUE(window->rect().contains(QRect(line->mapTo(window, QPoint(0, 0)), line->size())));
        EXPECT_EQ(line->toolTip().toStdString(), m);
        EXPECT_GE(scroll->viewport()->height(), window->canvas()->minimumHeight());
        // Nothing runs past the right end and is cut there: the last column
        // holds no ink.
        const QImage shown = line->grab().toImage();
        const QRgb background = shown.pixel(shown.width() - 1, 0);
        int ink = 0;
        for (int y = 0; y < shown.height(); ++y) ink += shown.pixel(shown.width() - 1, y) != background;
        EXPECT_EQ(ink, 0);
    }
    // One line again for a short text.
    EXPECT_LT(line->height(), 2 * fm.height());
    EXPECT_EQ(window->height(), least);
}

// An action that runs out of memory: the store is rolled back, and the
// window follows it back to what it showed before, widgets and windows alike.
TEST_F(GuiProbe, AnActionThatRunsOutOfMemoryLeavesTheWindowAsItShowedItBefore) {
    on_probe = [this](const std::string& what) {
        if (what != "Run") return;
        rt::set(fig, "Name", rt::Value("Changed"));
        rt::set(tag("CountBox"), "String", rt::Value("42"));
        rt::set(tag("RunButton"), "Enable", rt::Value("off"));
        rt::delete_object(tag("OffButton"));
        rt::uicontrol(fig, rt::ControlStyle::PushButton, {{"Tag", rt::Value("LateButton")}});
        rt::plot(1.0, 2.0, "ko");
        rt::figure({{"Name", rt::Value("Results")}});
        throw std::bad_alloc();
    };
    rt::console().start_capture();
    const QString title = window->windowTitle();
    const QString count = find<QLineEdit>("CountBox")->text();
    find<QPushButton>("RunButton")->click();
    std::vector<QString> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) {
            boxes.push_back(b->text());
            b->close();
        }
    settle();
    EXPECT_EQ(boxes, std::vector<QString>{"There is not enough memory to finish this action."});
    rt::console().stop_capture();
    EXPECT_EQ(windows->window_count(), 1u);
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_EQ(find<QLineEdit>("CountBox")->text(), count);
    EXPECT_TRUE(find<QPushButton>("RunButton")->isEnabled());
    EXPECT_NE(window->findChild<QWidget*>("OffButton"), nullptr);
    EXPECT_EQ(window->findChild<QWidget*>("LateButton"), nullptr);
    EXPECT_EQ(window->status_text(), "There is not enough memory to finish this action.");
}

TEST_F(GuiProbe, WindowFollowsTheFiguresNamePointerAndVisibility) {
    rt::set(fig, "Name", rt::Value("Renamed"));
    EXPECT_EQ(window->windowTitle(), "Renamed");
    rt::set(fig, "Visible", rt::Value("off"));
    EXPECT_FALSE(window->isVisible());
    rt::set(fig, "Visible", rt::Value("on"));
    EXPECT_TRUE(window->isVisible());
    rt::set(fig, "Pointer", rt::Value("watch"));
    EXPECT_EQ(window->cursor().shape(), Qt::WaitCursor);
    rt::set(fig, "Pointer", rt::Value("custom"));
    EXPECT_EQ(window->cursor().shape(), Qt::BitmapCursor);
    rt::set(fig, "Pointer", rt::Value("arrow"));
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
}

TEST(GuiPointer, CustomCursorIsBlackWhiteOrTransparentPerPixel) {
    guitest::app();
    const double nan = std::nan("");
    rt::Matrix cdata = rt::Matrix::Constant(16, 16, nan);
    cdata(0, 0) = 1;  // black
    cdata(0, 1) = 2;  // white
    cdata(15, 15) = 1;
    cdata(3, 4) = 7;  // not a pointer colour: transparent
    const QCursor c = gui::custom_cursor(cdata);
    ASSERT_EQ(c.shape(), Qt::BitmapCursor);
    const QImage bits = c.bitmap().toImage(), mask = c.mask().toImage();
    struct Case {
        int row, col;
        bool bit, opaque;
    };
    const Case cases[] = {
        {0, 0, true, true}, {0, 1, false, true}, {15, 15, true, true}, {3, 4, false, false}, {8, 8, false, false}};
    // A set bit of a bitmap shows black.
    auto set = [](const QImage& img, int row, int col) { return qGray(img.pixel(col, row)) < 128; };
    for (const Case& k : cases) {
        EXPECT_EQ(set(bits, k.row, k.col), k.bit) << k.row << "," << k.col;
        EXPECT_EQ(set(mask, k.row, k.col), k.opaque) << k.row << "," << k.col;
    }
    EXPECT_EQ(c.hotSpot(), QPoint(0, 0));
}

TEST_F(GuiProbe, ResizingLaysTheControlsOutAgain) {
    auto* run = find<QPushButton>("RunButton");
    const QRect before = run->geometry();
    const QSize canvas = window->canvas()->size();
    window->resize(window->size() + QSize(200, 100));
    settle();
    const rt::Rect& p = rt::graphics().figure(fig).position;
    EXPECT_EQ(int(p.width), canvas.width() + 200);
    EXPECT_EQ(int(p.height), canvas.height() + 100);
    // The panel keeps its width on the right: the button moves with the edge.
    EXPECT_EQ(run->geometry().left(), before.left() + 200);
    EXPECT_EQ(run->geometry().width(), before.width());
    EXPECT_EQ(run->geometry().top(), before.top());
}

TEST_F(GuiProbe, AxesArePaintedOnceAfterTheActionAndTheWindowCanBeGrabbed) {
    const rt::Handle ax = tag("axes1");
    rt::axes(ax);
    rt::hold(true);
    for (int i = 0; i < 200; ++i) rt::plot(i * 0.01, (i % 10) * 0.1, "ro");
    rt::title("Probe plot");
    EXPECT_TRUE(window->canvas()->dirty());  // nothing painted during the action
    settle();
    EXPECT_FALSE(window->canvas()->dirty());

    const QPixmap shot = window->grab();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.deviceIndependentSize().toSize(), window->size());
    EXPECT_TRUE(shot.save("gui_probe_window.png"));
    // Red markers are in the picture of the canvas.
    const QImage img = window->canvas()->grab().toImage();
    int red = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++red;
        }
    EXPECT_GT(red, 20);
}

// The canvas draws the figure afresh only when what it shows changed: a view
// laid out otherwise and put back exactly (an export's layout), the busy
// pointer, the figure's units and name, a progress line and a repaint the
// window system asks for show the picture it has; other limits, or a marker
// more, are drawn.
TEST_F(GuiProbe, TheCanvasDrawsAfreshOnlyWhatChanged) {
    const rt::Handle ax = tag("axes1");
    rt::axes(ax);
    rt::plot(rt::Matrix{{0.1, 0.5, 0.9}}, rt::Matrix{{0.2, 0.8, 0.3}}, "ro-");
    rt::set(ax, "Units", "normalized");
    settle();
    gui::FigureCanvas* const canvas = window->canvas();
    const QImage shown = canvas->grab().toImage();
    struct Case {
        const char* what;
        std::function<void()> change;
        bool drawn;
    };
    const Case cases[] = {
        {"a layout put back",
         [&] {
             const rt::render::KeptView kept(fig);
             rt::set(fig, "Units", "characters");
             rt::set(ax, "Units", "characters");
             rt::set(ax, "Position", rt::Matrix{{12, 3, 30, 12}});
             rt::axis(ax, rt::Matrix{{-1, 2, -1, 2}});
             rt::axis(ax, "equal");
         },
         false},
        {"the busy pointer",
         [&] {
             rt::set(fig, "Pointer", "watch");
             settle();
             rt::restore_pointer(fig);
         },
         false},
        {"the figure's units and name",
         [&] {
             rt::set(fig, "Units", "normalized");
             rt::set(fig, "Name", "Renamed");
         },
         false},
        {"a progress line", [&] { window->show_status("Saving the picture as EPS (Escape stops it): 1 of 3"); }, false},
        {"a repaint", [&] { canvas->repaint(); }, false},
        {"other limits",
         [&] {
             rt::axis(ax, rt::Matrix{{0, 2, 0, 2}});
         },
         true},
        {"a marker more",
         [&] {
             rt::hold(ax, true);
             rt::plot(1.5, 1.5, "bs");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const long before = canvas->renders();
        c.change();
        settle();
        EXPECT_EQ(canvas->renders() - before, c.drawn ? 1 : 0);
        if (!c.drawn) {
            EXPECT_TRUE(canvas->grab().toImage() == shown);
        }
    }
    EXPECT_FALSE(canvas->grab().toImage() == shown);
}

// Markers at the limits of automatic scaling are drawn whole over the frame
// line; a line running out of the box stops at it.
TEST_F(GuiProbe, MarkerAtTheAxesLimitIsDrawnWhole) {
    const rt::Handle ax = tag("axes1");
    rt::axes(ax);
    rt::hold(true);
    rt::plot(rt::Matrix{{0.0}, {1.0}}, rt::Matrix{{0.0}, {1.0}}, "k.");
    // Between two tick labels, which are painted over anything reaching out.
    rt::plot(0.0, 0.55, "rs", {{"MarkerSize", 12.0}, {"MarkerFaceColor", rt::Value("r")}});
    rt::axis("auto");
    ASSERT_EQ(rt::axis(), (rt::Matrix{{0, 1, 0, 1}}));  // the limits keep to the data
    rt::axis(ax, rt::Matrix{{0, 1, 0, 1}});
    rt::plot(rt::Matrix{{-5.0}, {5.0}}, rt::Matrix{{0.25}, {0.25}}, "b-", {{"LineWidth", 2.0}});
    settle();
    const QImage img = window->canvas()->grab().toImage();
    const rt::render::Box box = rt::render::axes_box(ax);
    const int left = int(std::lround(box.left));
    const int mid = int(std::lround(box.top + box.height * 0.45));
    const int quarter = int(std::lround(box.top + box.height * 0.75));
    auto red = [&](int x, int y) {
        const QColor c = img.pixelColor(x, y);
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    auto blue = [&](int x, int y) {
        const QColor c = img.pixelColor(x, y);
        return c.blue() > 200 && c.red() < 60 && c.green() < 60;
    };
    for (const int dx : {-5, -2, 0, 2, 5}) EXPECT_TRUE(red(left + dx, mid)) << dx;
    EXPECT_FALSE(red(left - 12, mid));
    EXPECT_TRUE(blue(left + 4, quarter));
    EXPECT_FALSE(blue(left - 4, quarter));
    EXPECT_TRUE(img.save("gui_marker_at_limit.png"));
}

TEST_F(GuiProbe, ClosingTheWindowClosesTheFigure) {
    window->close();
    settle();
    EXPECT_FALSE(rt::ishandle(fig));
    EXPECT_EQ(windows->window_count(), 0u);
}

// A figure whose CloseRequestFcn is "hide" is kept when the window system
// closes its window: hidden, with what its controls hold, and shown again as
// it was when it is brought forward. With no window left on the screen the
// program ends all the same.
TEST_F(GuiProbe, AWindowKeptWhenClosedIsHiddenAndComesBackAsItWas) {
    rt::set(rt::find_tag("CountBox"), "String", rt::Value("42"));
    rt::set(fig, "CloseRequestFcn", rt::Value("hide"));
    QSignalSpy ended(windows.get(), &gui::WindowManager::all_closed);
    window->windowHandle()->close();
    settle();
    ASSERT_TRUE(rt::ishandle(fig));
    EXPECT_EQ(rt::get_text(fig, "Visible"), "off");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(windows->window(fig), window);
    EXPECT_EQ(ended.count(), 1);
    rt::bring_forward(fig);
    settle();
    EXPECT_EQ(rt::get_text(fig, "Visible"), "on");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(find<QLineEdit>("CountBox")->text(), "42");
}
