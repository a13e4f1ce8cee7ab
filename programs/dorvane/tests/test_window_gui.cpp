// Dorvane in a real window (Qt, offscreen): every tag the program uses is a
// widget or a menu action of the window; a screenshot after a first analysis
// of the example data is saved beside the test executable.
#include "dorvane_fixture.hpp"

#include <QAction>
#include <QApplication>
#include <QWidget>
#include "gui/figure_window.hpp"
#include "programs/common/testing/qt_application.hpp"
#include "gui/window_manager.hpp"

namespace {

class DorvaneWindow : public DorvaneTest {
protected:
    void SetUp() override {
        kit::testing::qt_application();
        DorvaneTest::SetUp();
        windows_ = std::make_unique<gui::WindowManager>();
        QApplication::processEvents();
    }
    void TearDown() override {
        DorvaneTest::TearDown();
        windows_.reset();
    }
    gui::FigureWindow* window() const { return windows_->window(rt::graphics().figures().front()); }

    std::unique_ptr<gui::WindowManager> windows_;
};

TEST_F(DorvaneWindow, EveryTaggedControlAndMenuItemIsInTheWindow) {
    ASSERT_NE(window(), nullptr);
    window()->show();
    QApplication::processEvents();
    std::size_t controls = 0, menus = 0;
    for (const rt::Handle h : rt::findobj({})) {
        const std::string& tag = rt::graphics().object(h).tag;
        if (tag.empty()) continue;
        const QString name = QString::fromStdString(tag);
        switch (rt::graphics().type(h)) {
            case rt::ObjectType::UiControl:
                EXPECT_NE(window()->findChild<QWidget*>(name), nullptr) << tag;
                ++controls;
                break;
            case rt::ObjectType::UiMenu:
                EXPECT_NE(window()->findChild<QAction*>(name), nullptr) << tag;
                ++menus;
                break;
            default:
                break;
        }
    }
    EXPECT_GT(controls, 40u);
    EXPECT_GT(menus, 20u);
}

// A larger window gives the room to the axes; the panel keeps its size and
// every control stays inside the window.
TEST_F(DorvaneWindow, ResizingGivesTheRoomToTheAxes) {
    window()->resize(1180, 780);
    window()->show();
    QApplication::processEvents();
    const rt::Handle fig = rt::graphics().figures().front();
    const rt::Rect axes_before = rt::graphics().axes(rt::find_tag("axes1")).position;
    window()->resize(1500, 950);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const rt::Rect figure = rt::graphics().figure(fig).position;
    ASSERT_EQ(figure.width, 1500);
    const rt::Rect axes_after = rt::graphics().axes(rt::find_tag("axes1")).position;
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

TEST_F(DorvaneWindow, ScreenshotOfAFirstAnalysis) {
    const std::filesystem::path examples = std::filesystem::path(SHAPES_SOURCE_DIR) / "examples";
    fe().set_base_folder(examples);
    act_with_file("LoadData", "landmarks.txt");
    act_with_file("CodeLoad", "groupcodes.txt");
    act_with_file("LoadGroupList", "groups.txt");
    tick("CentroidButton", 1);
    act("ShowPCAAxis");
    window()->resize(1180, 780);
    window()->show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const QImage shot = window()->grab().toImage();
    EXPECT_EQ(shot.width(), 1180);
    // Beside the test executable, for a person to look at.
    const std::string path = QApplication::applicationDirPath().toStdString() + "/dorvane_window.png";
    EXPECT_TRUE(shot.save(QString::fromStdString(path))) << path;
}

}  // namespace
