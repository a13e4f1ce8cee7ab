// Teskin in real windows (Qt, offscreen): every tag the program uses is a
// widget or a menu action of one of its two windows; screenshots of both after
// a first discrimination of the example data are saved beside the test
// executable.
#include "teskin_fixture.hpp"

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
