// Teskin in real windows (Qt, offscreen): every tag the program uses is a
// widget or a menu action of one of its two windows; a message box holds both
// windows; screenshots of both after a first discrimination of the example
// data are saved beside the test executable; and the README's walk-through is
// done by clicks and dialogs as a user does it, with a screenshot of every
// step in teskin_walkthrough/.
#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "gui/main_loop.hpp"
#include "gui/qt_frontend.hpp"
#include "programs/common/testing/walkthrough_test.hpp"
#include "teskin_fixture.hpp"

namespace {

class TeskinWindows : public kit::testing::WindowTest<TeskinTest> {
protected:
    void show_both() {
        window_of(tags::Teskin)->resize(1180, 880);
        window_of(tags::Teskin)->show();
        window_of(tags::AuxBox)->show();
        settle();
    }
};

TEST_F(TeskinWindows, EveryTaggedControlAndMenuItemIsInItsWindow) {
    ASSERT_NE(window_of(tags::Teskin), nullptr);
    ASSERT_NE(window_of(tags::AuxBox), nullptr);
    show_both();
    const auto n = expect_every_tag_in_the_window();
    EXPECT_GT(n.controls, 60u);
    EXPECT_GT(n.menus, 20u);
    // Every control of the main window inside it, below the menus.
    const rt::Rect figure = rt::graphics().figure(kit::find(tags::Teskin)).position;
    for (const rt::Handle h : rt::findobj(kit::find(tags::Teskin), {{"Type", rt::Value("uicontrol")}})) {
        const rt::Rect r = rt::graphics().control(h).position;
        EXPECT_GE(r.bottom, 0) << rt::graphics().object(h).tag;
        EXPECT_LE(r.bottom + r.height, figure.height) << rt::graphics().object(h).tag;
    }
}

// A message box over the main window holds the results window too: its
// "Append to file..." asks for no file until the box is answered.
TEST_F(TeskinWindows, AMessageBoxHoldsTheResultsWindowToo) {
    show_both();
    rt::set(kit::find(tags::AuxResults), "String", rt::Value("Results of an analysis"));
    rt::figure(main_window());
    gui::QtFrontEnd qt(*windows_);
    qt.msgbox("Nothing has been calculated.", "");
    settle();
    QMessageBox* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), window_of(tags::Teskin));

    gui::FigureWindow* results = window_of(tags::AuxBox);
    QWidget* append = results->findChild<QWidget*>(tags::AuxSaveButton.name());
    ASSERT_NE(append, nullptr);
    const auto click_append = [&] {
        QTest::mouseClick(results->windowHandle(), Qt::LeftButton, {}, append->mapTo(results, append->rect().center()));
        settle();
    };
    const auto file_dialogs = [&] {
        return std::count_if(fe().shown().begin(), fe().shown().end(),
                             [](const rt::ShownDialog& d) { return d.kind == "uiputfile"; });
    };
    click_append();
    EXPECT_EQ(file_dialogs(), 0);
    box->close();
    settle();
    fe().queue_cancel();
    click_append();
    EXPECT_EQ(file_dialogs(), 1);
}

// The results window is narrow: a save's wait and its stop, with a long
// file name, are shown whole in its status line, over more lines, and every
// control of the window still shows.
TEST_F(TeskinWindows, TheResultsWindowsStatusLineShowsAWholeMessage) {
    show_both();
    gui::FigureWindow* results = window_of(tags::AuxBox);
    const std::string name = "/home/someone/measurements/fish_of_the_second_season/results_of_the_analysis.txt";
    for (const std::string& m :
         {"Another program is writing " + name + "; the save waits until it is done",
          "Stopped waiting for another program to finish writing " + name + "; nothing was written."}) {
        windows_->report(m);
        settle();
        auto* line = results->findChild<QWidget*>("StatusText");
        ASSERT_NE(line, nullptr);
        const QFontMetrics fm(line->font());
        const int lines = (fm.horizontalAdvance(QString::fromStdString(m)) + line->width() - 1) / line->width();
        EXPECT_GE(lines, 2);
        EXPECT_GE(line->height(), lines * fm.height());
        EXPECT_TRUE(results->rect().contains(QRect(line->mapTo(results, QPoint(0, 0)), line->size())));
        EXPECT_EQ(results->status_text().toStdString(), m);
    }
    const QWidget* append = results->findChild<QWidget*>(tags::AuxSaveButton.name());
    ASSERT_NE(append, nullptr);
    const QWidget* view = results->canvas()->parentWidget();
    EXPECT_TRUE(QRect(QPoint(0, 0), view->size()).contains(QRect(append->mapTo(view, QPoint(0, 0)), append->size())));
    results->grab().save(QApplication::applicationDirPath() + "/teskin_results_window_waiting.png");
}

TEST_F(TeskinWindows, ScreenshotsOfAFirstDiscrimination) {
    answer_from_examples();
    act_with_file("LoadData", "landmarks.txt");
    act_with_file("LoadGroupList", "groups.txt");
    act_with_file("LoadUData", "unknowns.txt");
    act_with_file("LoadUGroup", "unknowngroups.txt");
    tick(tags::CentroidButton, 1);
    act("ShowPCAAxis");
    act("ShowGrouping");
    show_both();
    const QImage main = window_of(tags::Teskin)->grab().toImage();
    const QImage results = window_of(tags::AuxBox)->grab().toImage();
    EXPECT_EQ(main.width(), 1180);
    EXPECT_GT(results.width(), 300);
    // Beside the test executable, for a person to look at.
    const std::string folder = QApplication::applicationDirPath().toStdString();
    EXPECT_TRUE(main.save(QString::fromStdString(folder + "/teskin_window.png")));
    EXPECT_TRUE(results.save(QString::fromStdString(folder + "/teskin_results_window.png")));
}

using TeskinWalkthrough = kit::testing::WalkthroughTest<TeskinTest>;

// The results window in a real window system, with or without a window
// manager: it opens where it covers none of the main window's menus and
// controls, and whatever writes into it or shows it brings it forward, above
// the main window and active (the analysis once its box is answered, Show
// tests, Grouping table, Figure > Show results window, and the tests again
// after it was closed). Where the platform tells the stacking (X11), the
// window on top where the two overlap is the results window.
TEST_F(TeskinWalkthrough, TheResultsWindowComesForwardWheneverItGetsSomethingToShow) {
    gui::FigureWindow* const main = window();
    const auto results = [this] { return window_of(tags::AuxBox); };
    const auto placed = [&] { return QTest::qWaitFor([&] { return results() && results()->placed(); }, 5000); };
    const bool stacking_known = QGuiApplication::platformName() == "xcb";
    const auto on_top = [&] {
        const QRect both = results()->geometry() & main->geometry();
        return !both.isEmpty() && QGuiApplication::topLevelAt(both.center()) == results()->windowHandle();
    };
    const auto comes_forward = [&](const std::function<void()>& step, const char* what) {
        SCOPED_TRACE(what);
        main->raise();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main; }, 5000));
        step();
        ASSERT_TRUE(placed());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == results(); }, 5000));
        if (stacking_known) {
            EXPECT_TRUE(QTest::qWaitFor(on_top, 5000));
        }
    };
    const auto clear_of_the_main_window = [&] {
        const QRect at = results()->frameGeometry();
        EXPECT_TRUE(main->free_area().contains(at));
        const QMenuBar* bar = main->menuBar();
        EXPECT_FALSE(at.intersects(
            QRect(main->frameGeometry().topLeft(), bar->mapToGlobal(QPoint(bar->width() - 1, bar->height() - 1)))));
        for (const rt::Handle h : rt::findobj(main->figure(), {{"Type", rt::Value("uicontrol")}})) {
            const QWidget* c = main->control_widget(h);
            if (!c || !c->isVisible()) continue;
            EXPECT_FALSE(at.intersects(QRect(c->mapToGlobal(QPoint(0, 0)), c->size()))) << rt::graphics().object(h).tag;
        }
    };
    ASSERT_TRUE(placed());
    // Shown again after a close, it is where it was: clear of the main window.
    results()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results()->isVisible(); }, 5000));
    comes_forward([&] { choose_menu(tags::ResultsWindowItem); }, "Show results window, after a close");
    if (main->free_area().width() >= 1366 && main->free_area().height() >= 700) clear_of_the_main_window();

    choose(example("landmarks.txt"));
    press(tags::LoadDataButton);
    comes_forward(
        [&] {
            choose(example("groups.txt"));
            press(tags::LoadGroup);
            EXPECT_EQ(close_boxes().size(), 1u);
        },
        "the analysis");
    EXPECT_NE(text(tags::AuxResults).find("Results from CVA/Manova"), std::string::npos);
    comes_forward([&] { press(tags::ShowGroupingButton); }, "Grouping table");
    EXPECT_NE(text(tags::AuxResults).find("Groupings from CVA-Distance Based"), std::string::npos);
    comes_forward([&] { press(tags::CheckSigButton); }, "Show tests");
    comes_forward([&] { choose_menu(tags::ResultsWindowItem); }, "Show results window");
    EXPECT_TRUE(results()->grab().save(shots_ + "/results_window_in_front.png"));
    // Closed, it shows again in front with the tests.
    results()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results()->isVisible(); }, 5000));
    comes_forward([&] { press(tags::CheckSigButton); }, "Show tests, after a close");
}

// The user closes the results window through the window system (a close
// request to the window, as its title bar's button sends) and brings it back
// with Figure > Show results window: in front, with the grouping table it
// showed, as the window shows it. Closing the main window then ends the
// program: the closed results window, kept hidden, does not hold it open.
TEST_F(TeskinWalkthrough, AResultsWindowTheUserClosedComesBackWithItsText) {
    gui::FigureWindow* const main = window();
    gui::FigureWindow* const results = window_of(tags::AuxBox);
    ASSERT_NE(results, nullptr);
    const auto shown_text = [&] {
        const auto* box = results->findChild<QPlainTextEdit*>(tags::AuxResults.name());
        return box ? box->toPlainText().toStdString() : std::string("(no text box)");
    };
    QSignalSpy ended(windows_.get(), &gui::WindowManager::all_closed);
    choose(example("landmarks.txt"));
    press(tags::LoadDataButton);
    choose(example("groups.txt"));
    press(tags::LoadGroup);
    EXPECT_EQ(close_boxes().size(), 1u);
    press(tags::ShowGroupingButton);
    const std::string table =
        "Groupings from CVA-Distance Based \n \n Original Groups along rows, CVA groups along columns \n - \n \n"
        " - \n   0   1   2   3 \n - \n   1  30   0   0 \n - \n   2   0  25   0 \n - \n   3   0   0  28";
    ASSERT_EQ(text(tags::AuxResults), table);
    ASSERT_TRUE(QTest::qWaitFor([&] { return results->placed() && results->isVisible(); }, 5000));
    EXPECT_EQ(shown_text(), table);

    results->windowHandle()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results->isVisible(); }, 5000));
    EXPECT_EQ(window_of(tags::AuxBox), results);
    main->raise();
    main->activateWindow();
    choose_menu(tags::ResultsWindowItem);
    EXPECT_TRUE(QTest::qWaitFor([&] { return results->isVisible() && QApplication::activeWindow() == results; }, 5000));
    EXPECT_EQ(text(tags::AuxResults), table);
    EXPECT_EQ(shown_text(), table);
    EXPECT_TRUE(results->grab().save(shots_ + "/results_window_shown_again.png"));

    results->windowHandle()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results->isVisible(); }, 5000));
    settle();
    EXPECT_EQ(ended.count(), 0);
    main->windowHandle()->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended.count() > 0; }, 5000));
    EXPECT_EQ(kit::find(tags::Teskin), 0);
}

TEST_F(TeskinWalkthrough, TheReadmeWalkThroughInARealWindow) {
    ASSERT_EQ(window(), window_of(tags::Teskin));
    // 1. The landmarks; the group list and unknowns wait for them.
    EXPECT_FALSE(on(tags::LoadGroup));
    EXPECT_FALSE(on(tags::NoLoadGroup));
    choose(example("landmarks.txt"));
    press(tags::LoadDataButton);
    EXPECT_EQ(state().sample.DATA.rows(), 83);
    EXPECT_TRUE(on(tags::LoadGroup));
    shot("01_load_landmarks");

    // 2. The group code table: the symbols item offers the default ones back.
    choose(example("groupcodes.txt"));
    choose_menu(tags::CodeLoadItem);
    EXPECT_EQ(child<QAction>(tags::BWButton)->text(), "Return to Default Symbols");

    // 3. The canonical variates.
    choose(example("groups.txt"));
    press(tags::LoadGroup);
    close_boxes("03_cva_box");
    EXPECT_EQ(state().analysis.CVAScores.rows(), 83);
    shot("03_analysis");

    // 4. The scores.
    press(tags::PlotScoresButton);
    EXPECT_GE(drawn(), 83u);
    shot("04_scores");

    // 5. The unknowns: their block stands above the sample's, line by line.
    choose(example("unknowns.txt"));
    press(tags::NoLoadGroup);
    const std::string box = text(tags::FileBox);
    EXPECT_NE(box.find("Landmarks\nFile: landmarks.txt"), std::string::npos) << box;
    // Their code 4 has no row in the three-row table: refused, until the
    // default symbols are back.
    choose(example("unknowngroups.txt"));
    press(tags::LoadUGroupButton);
    EXPECT_EQ(close_boxes("05_refused_codes").size(), 1u);
    EXPECT_EQ(state().unknowns.UGLIST.rows(), 0);
    choose_menu(tags::BWButton);
    EXPECT_EQ(child<QAction>(tags::BWButton)->text(), "Use BW Symbols");
    choose(example("unknowngroups.txt"));
    press(tags::LoadUGroupButton);
    close_boxes("05_unknowns_box");
    EXPECT_EQ(state().unknowns.UGLIST.rows(), 6);
    shot("05_unknowns");

    // 6. The grouping table in the results window.
    press(tags::ShowGroupingButton);
    EXPECT_FALSE(text(tags::AuxResults).empty());
    EXPECT_TRUE(window_of(tags::AuxBox)->grab().save(shots_ + "/06_results_window.png"));
    close_boxes();

    // Clear: every control as at start.
    press(tags::ClearDataButton);
    EXPECT_EQ(widget_enables(), start_enables_);
    EXPECT_FALSE(on(tags::LoadGroup));
    EXPECT_FALSE(on(tags::NoLoadGroup));
    shot("09_cleared");
}

// Teskin run by the main loop as its executable runs it: once both windows
// show, the user closes the main window through the window system, and the
// program ends, its results window closed with it and nothing asked.
TEST(TeskinMainLoop, ClosingTheMainWindowEndsTheProgramWhileTheResultsWindowShows) {
    kit::testing::qt_application();
    rt::graphics().reset();
    rt::set_figures_folder(std::filesystem::path(SHAPES_SOURCE_DIR) / "figures");
    const teskin::Program program;
    const auto window_of = [](kit::Tag tag) -> gui::FigureWindow* {
        const rt::Handle f = kit::find(tag);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* fw = qobject_cast<gui::FigureWindow*>(w); fw && f != 0 && fw->figure() == f) return fw;
        return nullptr;
    };
    bool closed_with_both_shown = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        gui::FigureWindow* const main = window_of(tags::Teskin);
        gui::FigureWindow* const results = window_of(tags::AuxBox);
        if (!main || !results || !main->placed() || !results->placed() || !results->isVisible()) return;
        user.stop();
        closed_with_both_shown = true;
        main->windowHandle()->close();
    });
    user.start(20);
    // A loop that does not end fails the test instead of holding it up.
    bool stopped = false;
    QTimer::singleShot(30000, [&] {
        stopped = true;
        QCoreApplication::quit();
    });
    char name[] = "Teskin";
    char* argv[] = {name, nullptr};
    const int status = rt::mclMainhg(1, argv, program.figure_module(), 1, program.record());
    EXPECT_TRUE(closed_with_both_shown);
    EXPECT_FALSE(stopped) << "the main loop went on with the results window alone";
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(rt::graphics().figures().empty());
    rt::graphics().reset();
    rt::set_figures_folder({});
}

}  // namespace
