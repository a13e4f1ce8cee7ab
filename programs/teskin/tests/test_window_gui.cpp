// Teskin in real windows (Qt, offscreen): every tag the program uses is a
// widget or a menu action of one of its two windows; screenshots of both after
// a first discrimination of the example data are saved beside the test
// executable.
#include "teskin_fixture.hpp"

#include <QMessageBox>
#include <QTest>
#include <algorithm>
#include "gui/qt_frontend.hpp"
#include "programs/common/testing/window_test.hpp"

namespace {

class TeskinWindows : public kit::testing::WindowTest<TeskinTest> {
protected:
    void show_both() {
        window_of("Teskin")->resize(1180, 880);
        window_of("Teskin")->show();
        window_of("AuxBox")->show();
        settle();
    }
};

TEST_F(TeskinWindows, EveryTaggedControlAndMenuItemIsInItsWindow) {
    ASSERT_NE(window_of("Teskin"), nullptr);
    ASSERT_NE(window_of("AuxBox"), nullptr);
    show_both();
    const auto n = expect_every_tag_in_the_window();
    EXPECT_GT(n.controls, 60u);
    EXPECT_GT(n.menus, 20u);
    // Every control of the main window inside it, below the menus.
    const rt::Rect figure = rt::graphics().figure(rt::find_tag("Teskin")).position;
    for (const rt::Handle h : rt::findobj(rt::find_tag("Teskin"), {{"Type", rt::Value("uicontrol")}})) {
        const rt::Rect r = rt::graphics().control(h).position;
        EXPECT_GE(r.bottom, 0) << rt::graphics().object(h).tag;
        EXPECT_LE(r.bottom + r.height, figure.height) << rt::graphics().object(h).tag;
    }
}

// A message box over the main window holds the results window too: its
// "Append to file..." asks for no file until the box is answered.
TEST_F(TeskinWindows, AMessageBoxHoldsTheResultsWindowToo) {
    show_both();
    rt::figure(main_window());
    gui::QtFrontEnd qt(*windows_);
    qt.msgbox("Nothing has been calculated.", "");
    settle();
    QMessageBox* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), window_of("Teskin"));

    gui::FigureWindow* results = window_of("AuxBox");
    QWidget* append = results->findChild<QWidget*>("AuxSaveButton");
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

TEST_F(TeskinWindows, ScreenshotsOfAFirstDiscrimination) {
    answer_from_examples();
    act_with_file("LoadData", "landmarks.txt");
    act_with_file("LoadGroupList", "groups.txt");
    act_with_file("LoadUData", "unknowns.txt");
    act_with_file("LoadUGroup", "unknowngroups.txt");
    tick("CentroidButton", 1);
    act("ShowPCAAxis");
    act("ShowGrouping");
    show_both();
    const QImage main = window_of("Teskin")->grab().toImage();
    const QImage results = window_of("AuxBox")->grab().toImage();
    EXPECT_EQ(main.width(), 1180);
    EXPECT_GT(results.width(), 300);
    // Beside the test executable, for a person to look at.
    const std::string folder = QApplication::applicationDirPath().toStdString();
    EXPECT_TRUE(main.save(QString::fromStdString(folder + "/teskin_window.png")));
    EXPECT_TRUE(results.save(QString::fromStdString(folder + "/teskin_results_window.png")));
}

}  // namespace
