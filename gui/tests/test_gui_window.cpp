// A figure window built from a layout file: its controls and menus, what a
// click or a typed text does, how program changes show, the status line, the
// pointer, resizing, and a screenshot.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "gui/control_widgets.hpp"
#include "gui/figure_canvas.hpp"
#include "gui/pointer_shape.hpp"
#include "gui/tests/gui_fixture.hpp"
#include "runtime/console.hpp"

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
        const QRect want = gui::widget_rect(rt::graphics().control(h).position,
                                            rt::graphics().figure(fig).position.height);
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

TEST_F(GuiProbe, StatusLineShowsTheLastConsoleError) {
    rt::console().start_capture();
    rt::console().error("Index exceeds matrix dimensions.");
    rt::console().stop_capture();
    EXPECT_EQ(window->statusBar()->currentMessage(), "Index exceeds matrix dimensions.");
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
    cdata(0, 0) = 1;   // black
    cdata(0, 1) = 2;   // white
    cdata(15, 15) = 1;
    cdata(3, 4) = 7;   // not a pointer colour: transparent
    const QCursor c = gui::custom_cursor(cdata);
    ASSERT_EQ(c.shape(), Qt::BitmapCursor);
    const QImage bits = c.bitmap().toImage(), mask = c.mask().toImage();
    struct Case {
        int row, col;
        bool bit, opaque;
    };
    const Case cases[] = {{0, 0, true, true}, {0, 1, false, true}, {15, 15, true, true},
                          {3, 4, false, false}, {8, 8, false, false}};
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

TEST_F(GuiProbe, ClosingTheWindowClosesTheFigure) {
    window->close();
    settle();
    EXPECT_FALSE(rt::ishandle(fig));
    EXPECT_EQ(windows->window_count(), 0u);
}
