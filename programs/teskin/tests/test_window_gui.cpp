// Teskin in real windows (Qt, offscreen): every tag the program uses is a
// widget or a menu action of one of its two windows; screenshots of both after
// a first discrimination of the example data are saved beside the test
// executable.
#include "teskin_fixture.hpp"

#include <QAction>
#include <QApplication>
#include <QWidget>
#include "gui/figure_window.hpp"
#include "programs/common/testing/qt_application.hpp"
#include "gui/window_manager.hpp"

namespace {

class TeskinWindows : public TeskinTest {
protected:
    void SetUp() override {
        kit::testing::qt_application();
        TeskinTest::SetUp();
        windows_ = std::make_unique<gui::WindowManager>();
        QApplication::processEvents();
    }
    void TearDown() override {
        TeskinTest::TearDown();
        windows_.reset();
    }
    gui::FigureWindow* window_of(const char* tag) const { return windows_->window(rt::find_tag(tag)); }
    void show_both() {
        window_of("Teskin")->resize(1180, 880);
        window_of("Teskin")->show();
        window_of("AuxBox")->show();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }

    std::unique_ptr<gui::WindowManager> windows_;
};

TEST_F(TeskinWindows, EveryTaggedControlAndMenuItemIsInItsWindow) {
    ASSERT_NE(window_of("Teskin"), nullptr);
    ASSERT_NE(window_of("AuxBox"), nullptr);
    show_both();
    std::size_t controls = 0, menus = 0;
    for (const rt::Handle h : rt::findobj({})) {
        const std::string& tag = rt::graphics().object(h).tag;
        if (tag.empty()) continue;
        gui::FigureWindow* w = windows_->window(rt::graphics().figure_of(h));
        ASSERT_NE(w, nullptr) << tag;
        const QString name = QString::fromStdString(tag);
        if (rt::graphics().type(h) == rt::ObjectType::UiControl) {
            EXPECT_NE(w->findChild<QWidget*>(name), nullptr) << tag;
            ++controls;
        } else if (rt::graphics().type(h) == rt::ObjectType::UiMenu) {
            EXPECT_NE(w->findChild<QAction*>(name), nullptr) << tag;
            ++menus;
        }
    }
    EXPECT_GT(controls, 60u);
    EXPECT_GT(menus, 20u);
    // Every control of the main window inside it, below the menus.
    const rt::Rect figure = rt::graphics().figure(rt::find_tag("Teskin")).position;
    for (const rt::Handle h : rt::findobj(rt::find_tag("Teskin"), {{"Type", rt::Value("uicontrol")}})) {
        const rt::Rect r = rt::graphics().control(h).position;
        EXPECT_GE(r.bottom, 0) << rt::graphics().object(h).tag;
        EXPECT_LE(r.bottom + r.height, figure.height) << rt::graphics().object(h).tag;
    }
}

TEST_F(TeskinWindows, ScreenshotsOfAFirstDiscrimination) {
    const std::filesystem::path examples = std::filesystem::path(SHAPES_SOURCE_DIR) / "examples";
    fe().set_base_folder(examples);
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
