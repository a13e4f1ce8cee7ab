// The Qt front end: mouse picks, message boxes, the clipboard, file dialog
// filters and the main loop.

#include <QAbstractButton>
#include <QClipboard>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <map>
#include <new>
#include <string>

#include "graphics/dispatch.hpp"
#include "graphics/render/axes_transform.hpp"
#include "graphics/render/figure_scene.hpp"
#include "graphics/render/print.hpp"
#include "gui/dialog_filter.hpp"
#include "gui/figure_canvas.hpp"
#include "gui/main_loop.hpp"
#include "gui/tests/gui_fixture.hpp"
#include "runtime/console.hpp"
#include "runtime/tests/source_paths.hpp"
#include "runtime/tests/test_support.hpp"

using guitest::GuiProbe;
using guitest::settle;

namespace {

// Where data (x, y) of the axes lies on the canvas.
QPoint canvas_point(rt::Handle axes, double x, double y) {
    const rt::Limits l = rt::current_limits(axes);
    const rt::render::AxesTransform t(rt::render::axes_box(axes), {l.xmin, l.xmax, l.ymin, l.ymax});
    const rt::render::Point p = t.to_pixel(x, y);
    return QPoint(int(std::lround(p.x)), int(std::lround(p.y)));
}

}  // namespace

TEST_F(GuiProbe, GinputAnswersInDataUnitsWithTheButton) {
    const rt::Handle ax = rt::find_tag("axes1");
    rt::axes(ax);
    rt::axis(ax, rt::Matrix{{0, 10, 0, 5}});
    struct Case {
        Qt::MouseButton button;
        int code;
        double x, y;
    };
    const Case cases[] = {{Qt::LeftButton, 1, 2.5, 1.25}, {Qt::MiddleButton, 2, 9, 4}, {Qt::RightButton, 3, 5, 0.5}};
    // One data unit is at least 20 pixels here: half a pixel of rounding.
    const rt::Rect& pos = rt::graphics().axes(ax).position;
    const double tol = std::max(10 / pos.width, 5 / pos.height);
    for (const Case& c : cases) {
        gui::FigureCanvas* canvas = window->canvas();
        QTimer::singleShot(0, canvas, [&] { QTest::mouseClick(canvas, c.button, {}, canvas_point(ax, c.x, c.y)); });
        const std::optional<rt::Pick> p = rt::frontend().ginput();
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->button, c.code);
        EXPECT_NEAR(p->x, c.x, tol);
        EXPECT_NEAR(p->y, c.y, tol);
    }
}

TEST_F(GuiProbe, EscapeCancelsGinputAndClosingTheWindowDoesToo) {
    gui::FigureCanvas* canvas = window->canvas();
    QTimer::singleShot(0, canvas, [canvas] { QTest::keyClick(canvas, Qt::Key_Escape); });
    EXPECT_FALSE(rt::frontend().ginput().has_value());
    EXPECT_FALSE(canvas->picking());

    QTimer::singleShot(0, canvas, [canvas] { canvas->cancel_pick(); });
    EXPECT_FALSE(rt::frontend().ginput().has_value());
}

namespace {

std::vector<QMessageBox*> open_boxes() {
    std::vector<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) boxes.push_back(b);
    return boxes;
}

QFileDialog* open_file_dialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// `folder` is the current folder while in scope.
struct InFolder {
    explicit InFolder(const std::filesystem::path& folder) { std::filesystem::current_path(folder); }
    ~InFolder() { std::filesystem::current_path(before); }
    std::filesystem::path before = std::filesystem::current_path();
};

// A click that comes through the window system, as a user's does: a window
// blocked by a modal box never sees it.
void user_click(QWidget* window, QWidget* target) {
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, target->mapTo(window, target->rect().center()));
    settle();
}

}  // namespace

// Message and error boxes sit over the window the user acted in (even when
// the action made another figure current) with the icon of their kind and
// hold every window of the program; the action that shows them goes on to
// its end, and the window takes no click until every box is answered.
TEST_F(GuiProbe, MessageBoxesHoldTheWindowNotTheAction) {
    rt::Handle results = 0;
    on_probe = [this, &results](const std::string& what) {
        if (what != "Run") return;
        results = rt::figure();
        rt::frontend().msgbox("Nothing has been calculated.", "Save");
        rt::frontend().errordlg("The file could not be read.", "Load error");
        calls.push_back("after the boxes");
    };
    auto* run = find<QPushButton>("RunButton");
    user_click(window, run);
    EXPECT_EQ(calls, (std::vector<std::string>{"Run", "after the boxes"}));
    EXPECT_FALSE(rt::action_running());

    std::vector<QMessageBox*> boxes = open_boxes();
    ASSERT_EQ(boxes.size(), 2u);
    std::map<std::string, std::pair<std::string, QMessageBox::Icon>> shown;
    for (QMessageBox* b : boxes) {
        EXPECT_EQ(b->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(b->parentWidget(), window);
        shown[b->windowTitle().toStdString()] = {b->text().toStdString(), b->icon()};
    }
    EXPECT_EQ(shown["Save"], std::make_pair(std::string("Nothing has been calculated."), QMessageBox::Information));
    EXPECT_EQ(shown["Load error"], std::make_pair(std::string("The file could not be read."), QMessageBox::Critical));

    // The window refuses clicks while any box is open.
    user_click(window, run);
    EXPECT_EQ(calls.size(), 2u);
    boxes[0]->close();
    settle();
    user_click(window, run);
    EXPECT_EQ(calls.size(), 2u);
    boxes = open_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    boxes[0]->close();
    settle();
    on_probe = nullptr;
    user_click(window, run);
    EXPECT_EQ(calls.size(), 3u);
    rt::close(results);
}

// Escape during a pick answers an open message box first; the pick goes on.
TEST_F(GuiProbe, EscapeInAMessageBoxDoesNotCancelThePick) {
    const rt::Handle ax = rt::find_tag("axes1");
    rt::axes(ax);
    rt::axis(ax, rt::Matrix{{0, 10, 0, 5}});
    rt::frontend().msgbox("Click the point.", "Pick");
    settle();
    gui::FigureCanvas* canvas = window->canvas();
    QTimer::singleShot(0, canvas, [&] {
        std::vector<QMessageBox*> boxes = open_boxes();
        ASSERT_EQ(boxes.size(), 1u);
        QTest::keyClick(boxes[0], Qt::Key_Escape);
        settle();
        EXPECT_TRUE(open_boxes().empty());
        EXPECT_TRUE(canvas->picking());
        QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas_point(ax, 5, 2.5));
    });
    const std::optional<rt::Pick> p = rt::frontend().ginput();
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->x, 5, 0.1);
}

// A question box sits over its window and holds every window, with the
// question icon.
TEST_F(GuiProbe, QuestionDialogAnswersWithTheButtonText) {
    QTimer::singleShot(0, [this] {
        for (QMessageBox* b : open_boxes()) {
            EXPECT_EQ(b->windowModality(), Qt::ApplicationModal);
            EXPECT_EQ(b->icon(), QMessageBox::Question);
            EXPECT_EQ(b->parentWidget(), window);
            for (QAbstractButton* button : b->buttons())
                if (button->text() == "No") button->click();
        }
    });
    EXPECT_EQ(rt::frontend().questdlg("Replace the file?", "Save", {"Yes", "No"}, "Yes"), "No");
}

TEST_F(GuiProbe, PrintToTheClipboardGivesPngAndSvg) {
    rt::plot(0.5, 0.5, "ks");
    ASSERT_NO_THROW(rt::print_figure(fig, std::vector<std::string>{"-noui", "-dmeta"}));
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->hasFormat("image/png"));
    EXPECT_TRUE(m->hasFormat("image/svg+xml"));
    EXPECT_TRUE(m->data("image/svg+xml").contains("<svg"));
    // The picture holds the axes with their tick labels, and not the room
    // of the window's controls.
    const QImage png = QImage::fromData(m->data("image/png"), "PNG");
    const rt::Rect& p = rt::graphics().figure(fig).position;
    const rt::Rect& a = rt::graphics().axes(rt::gca()).position;
    EXPECT_GT(png.width(), int(a.width));
    EXPECT_GT(png.height(), int(a.height));
    EXPECT_LT(png.width(), int(p.width) - 200);  // the panel is 260 wide
}

// The open dialog shows the title and filter, starts in the current folder,
// and answers with the bare name and the folder ending with its separator;
// Cancel answers nothing.
TEST_F(GuiProbe, FileDialogsAnswerNameAndFolderOrNothing) {
    const rt_test::TempFolder temp;
    const std::filesystem::path& folder = temp.path();
    temp.write("sample.txt", "1 2 3\n");
    const InFolder in(folder);
    QString title, filter, start;
    auto answer = [&](bool accept) {
        QTimer::singleShot(0, [&, accept] {
            if (QFileDialog* d = open_file_dialog()) {
                title = d->windowTitle();
                filter = d->nameFilters().join(";;");
                start = d->directory().absolutePath();
                if (accept) {
                    d->selectFile("sample.txt");
                    QMetaObject::invokeMethod(d, "accept");
                } else {
                    d->reject();
                }
            }
        });
    };
    answer(true);
    const auto chosen = rt::frontend().uigetfile("*.txt", "Load a landmark data file");
    answer(false);
    const auto cancelled = rt::frontend().uigetfile("*.txt", "Load a landmark data file");
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->name, "sample.txt");
    EXPECT_EQ(chosen->folder, folder.string() + "/");
    EXPECT_FALSE(cancelled.has_value());
    EXPECT_EQ(title, "Load a landmark data file");
    EXPECT_EQ(filter, "*.txt (*.txt);;All files (*)");
    EXPECT_EQ(start.toStdString(), folder.string());
}

// A save dialog for a file to replace asks before it names a file that
// exists; one for a file an action appends to asks nothing (its "replace it?"
// would mislead) and names the file at once.
TEST_F(GuiProbe, OnlyTheSaveDialogOfAReplaceAsksAboutAnExistingFile) {
    const rt_test::TempFolder folder;
    folder.write("results.txt", "earlier results\n");
    const InFolder in(folder.path());
    struct Seen {
        bool dont_confirm = false;
        QString asked;
    };
    const auto save = [&](rt::PutFileKind kind, Seen& seen) {
        QTimer::singleShot(0, [&] {
            if (QFileDialog* d = open_file_dialog()) {
                seen.dont_confirm = d->testOption(QFileDialog::DontConfirmOverwrite);
                d->selectFile("results.txt");
                // A question the dialog asks is answered Yes.
                QTimer::singleShot(0, [&] {
                    for (QMessageBox* b : open_boxes()) {
                        seen.asked = b->text();
                        b->button(QMessageBox::Yes)->click();
                    }
                });
                QMetaObject::invokeMethod(d, "accept");
            }
        });
        return rt::frontend().uiputfile("*.txt", "File Name for Tests of Significance (Append)", kind);
    };
    Seen append, replace;
    const auto appended = save(rt::PutFileKind::append, append);
    const auto replaced = save(rt::PutFileKind::replace, replace);
    ASSERT_TRUE(appended.has_value());
    EXPECT_EQ(appended->name, "results.txt");
    EXPECT_TRUE(append.dont_confirm);
    EXPECT_EQ(append.asked.toStdString(), "");
    ASSERT_TRUE(replaced.has_value());
    EXPECT_EQ(replaced->name, "results.txt");
    EXPECT_FALSE(replace.dont_confirm);
    EXPECT_TRUE(replace.asked.startsWith("results.txt already exists.")) << replace.asked.toStdString();
}

// One box per prompt, filled with its default (none past the defaults given).
TEST_F(GuiProbe, InputDialogAnswersOneTextPerPromptOrNothing) {
    QStringList seen;
    auto answer = [&](bool accept) {
        QTimer::singleShot(0, [&, accept] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) {
                    const QList<QLineEdit*> edits = d->findChildren<QLineEdit*>();
                    for (QLineEdit* e : edits) seen << e->text();
                    if (accept) {
                        edits.front()->setText("45");
                        d->accept();
                    } else {
                        d->reject();
                    }
                }
        });
    };
    answer(true);
    const auto got = rt::frontend().inputdlg({"Angle", "Steps"}, "Rotation", {"10"});
    answer(false);
    const auto cancelled = rt::frontend().inputdlg({"Angle"}, "Rotation", {"10"});
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, (std::vector<std::string>{"45", ""}));
    EXPECT_EQ(seen, (QStringList{"10", "", "10"}));
    EXPECT_FALSE(cancelled.has_value());
}

TEST(GuiFilter, RuntimePatternsBecomeQtNameFilters) {
    const std::pair<const char*, const char*> cases[] = {
        {"*.txt", "*.txt (*.txt);;All files (*)"},
        {"*.*", "All files (*)"},
        {"", "All files (*)"},
        {"*.tps;*.txt", "*.tps *.txt (*.tps *.txt);;All files (*)"},
        {"*.tps; *.tps", "*.tps (*.tps);;All files (*)"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(gui::qt_name_filter(in).toStdString(), out) << in;
}

TEST(GuiFilter, ChosenPathSplitsIntoNameAndFolderWithSeparator) {
    const rt::FileChoice c = gui::split_choice("/data/sets/shape one.txt");
    EXPECT_EQ(c.name, "shape one.txt");
    EXPECT_EQ(c.folder, "/data/sets/");
    EXPECT_EQ(gui::split_choice("/top.txt").folder, "/");
}

namespace {

struct MainLoopProbe {
    std::vector<std::string> events;
    rt::OwnedRecord owned{{rt::FunctionEntry{"looped", [](int, const rt::List&) { return rt::List{}; }, 0, 0}},
                          {{[this] { events.push_back("init"); }, [this] { events.push_back("term"); }}}};
};

}  // namespace

TEST(GuiMainLoop, RunsHooksOpensTheWindowAndEndsWhenItCloses) {
    guitest::app();
    rt::graphics().reset();
    rt::set_figures_folder(SHAPES_TEST_DATA);
    MainLoopProbe probe;
    const rt::RegistrationRecord& record = probe.owned.record();
    char name[] = "probe";
    char* argv[] = {name, nullptr};
    const int status = rt::mclMainhg(
        1, argv,
        [&](int, const rt::List& args) {
            probe.events.push_back("figure module with " + std::to_string(args.size()) + " inputs");
            const rt::Handle f = rt::openfig("GuiProbe", "reuse");
            // The user closes the window once the loop runs.
            QTimer::singleShot(0, [f] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* fw = qobject_cast<gui::FigureWindow*>(w); fw && fw->figure() == f) fw->close();
            });
            return rt::List{};
        },
        1, record);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(probe.events, (std::vector<std::string>{"init", "figure module with 0 inputs", "term"}));
    EXPECT_TRUE(rt::graphics().figures().empty());
    rt::set_figures_folder({});
}

TEST(GuiMainLoop, StartUpThatOpensNoWindowEndsWithFailure) {
    guitest::app();
    rt::graphics().reset();
    MainLoopProbe probe;
    const rt::RegistrationRecord& record = probe.owned.record();
    char name[] = "probe";
    char* argv[] = {name, nullptr};
    rt::console().start_capture();
    const int status = rt::mclMainhg(
        1, argv, [](int, const rt::List&) -> rt::List { throw rt::Error("Cannot open the layout file."); }, 1, record);
    const std::string out = rt::console().take_captured();
    rt::console().stop_capture();
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("Cannot open the layout file."), std::string::npos);
    EXPECT_EQ(probe.events, (std::vector<std::string>{"init", "term"}));
}

// A start that runs out of memory is a start that failed, even after its
// window opened: a sentence on stderr (no window shows it), a failed status,
// and the event loop never runs.
TEST(GuiMainLoop, AStartThatRunsOutOfMemorySaysSoOnStderrAndFails) {
    guitest::app();
    rt::graphics().reset();
    rt::set_figures_folder(SHAPES_TEST_DATA);
    MainLoopProbe probe;
    char name[] = "probe";
    char* argv[] = {name, nullptr};
    rt::console().start_capture();
    ::testing::internal::CaptureStderr();
    const int status = rt::mclMainhg(
        1, argv,
        [](int, const rt::List&) -> rt::List {
            rt::openfig("GuiProbe", "reuse");
            throw std::bad_alloc();
        },
        1, probe.owned.record());
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string out = rt::console().take_captured();
    rt::console().stop_capture();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(said, "There is not enough memory to start the program.\n");
    EXPECT_EQ(out, "");
    EXPECT_EQ(probe.events, (std::vector<std::string>{"init", "term"}));
    rt::graphics().reset();
    rt::set_figures_folder({});
}

// While a pick waits, the status line says what to click; once it is
// answered (or cancelled), the line shows the last report again.
TEST_F(GuiProbe, TheStatusLineSaysWhatAPickWaitsFor) {
    const rt::Handle ax = rt::find_tag("axes1");
    rt::axes(ax);
    rt::axis(ax, rt::Matrix{{0, 10, 0, 5}});
    gui::FigureCanvas* canvas = window->canvas();
    const std::string prompt = "Click the place of marker 1 (red) in the plot; Escape cancels.";
    for (const bool cancel : {false, true}) {
        QString during;
        QTimer::singleShot(0, canvas, [&] {
            during = window->status_text();
            if (cancel)
                QTest::keyClick(canvas, Qt::Key_Escape);
            else
                QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas_point(ax, 5, 2.5));
        });
        {
            const rt::ScopedPrompt waiting(prompt);
            EXPECT_EQ(rt::frontend().ginput().has_value(), !cancel);
        }
        EXPECT_EQ(during.toStdString(), prompt);
        EXPECT_EQ(window->status_text(), "");
    }
}

// The dialog that asks for a turn of the form sits beside the picture it
// turns, not over it.
TEST_F(GuiProbe, AnInputDialogSitsBesideThePicture) {
    const rt::Handle ax = rt::find_tag("axes1");
    rt::axes(ax);
    window->resize(1000, 600);
    settle();
    const rt::render::Box b = rt::render::axes_box(ax);
    const QRect picture(window->canvas()->mapToGlobal(QPoint(int(b.left), int(b.top))),
                        QSize(int(b.width), int(b.height)));
    QRect dialog;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) {
                dialog = d->frameGeometry();
                d->reject();
            }
    });
    EXPECT_FALSE(rt::frontend().inputdlg({"Enter Desired Rotation, or Zero to end rotation"}, "Rotation", {"10"}));
    ASSERT_FALSE(dialog.isEmpty());
    EXPECT_FALSE(dialog.intersects(picture));
}
