// Every window layout the programs ship opens as a Qt window in which each
// control and menu item of the figure has its widget or menu entry, placed
// inside the window; a screenshot of each is saved to the build folder.
#include <QAction>
#include <QPixmap>

#include <filesystem>

#include "gui/figure_canvas.hpp"
#include "gui/tests/gui_fixture.hpp"

namespace {

std::vector<std::string> layout_names() {
    std::vector<std::string> names;
    const std::filesystem::path dir = std::filesystem::path(SHAPES_SOURCE_DIR) / "figures";
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(GuiLayouts, EveryShippedLayoutOpensWithAllItsControlsAndMenus) {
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
        }
    }
    rt::graphics().reset();
    rt::set_figures_folder({});
}
