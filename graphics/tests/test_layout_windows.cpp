// Windows built from layout files: openfig with reuse, guihandles, guidata,
// the computed positions and the refusal of broken files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/graphics.hpp"
#include "graphics/layout/layout_engine.hpp"
#include "graphics/layout/layout_file.hpp"
#include "graphics/layout/openfig.hpp"
#include "runtime/error.hpp"
#include "runtime/scripted_frontend.hpp"
#include "runtime/tests/source_paths.hpp"

namespace {

using rt::Handle;
using rt::Value;

class LayoutWindows : public ::testing::Test {
protected:
    void SetUp() override {
        rt::graphics().reset();
        rt::set_figures_folder(SHAPES_TEST_DATA);
    }
    void TearDown() override {
        rt::graphics().reset();
        rt::set_figures_folder({});
    }
};

TEST_F(LayoutWindows, OpenfigBuildsTheWindowAndReusesIt) {
    Handle f = rt::openfig("layout_test_window", "reuse");
    EXPECT_EQ(rt::get(f, "Name").text(), "Test window");
    EXPECT_EQ(rt::get(f, "Tag").text(), "TestWindow");
    EXPECT_EQ(rt::gcf(), f);
    EXPECT_EQ(rt::get(rt::gca(), "Tag").text(), "axes1");

    Handle d20 = rt::find_tag("Density20");
    EXPECT_EQ(rt::get(d20, "Checked").text(), "on");
    EXPECT_EQ(rt::get(d20, "Label").text(), "Density 20");
    EXPECT_EQ(rt::get(rt::find_tag("Density30"), "Enable").text(), "off");
    EXPECT_EQ(rt::get(rt::find_tag("Density30"), "Separator").text(), "on");
    Handle pop = rt::find_tag("DeFormat");
    EXPECT_EQ(rt::get(pop, "Value").scalar(), 2);
    ASSERT_TRUE(rt::get(pop, "String").is_list());
    EXPECT_EQ(rt::get(pop, "String").list().at(2).text(), "Contours");
    EXPECT_EQ(rt::get(rt::find_tag("BaseBox1"), "String").text(), "1");
    EXPECT_EQ(rt::get(rt::find_tag("NumberButton"), "Enable").text(), "off");
    EXPECT_EQ(rt::get(rt::find_tag("LoadButton"), "TooltipString").text(), "Read a file");
    EXPECT_TRUE(rt::graphics().control(rt::find_tag("Results")).multiline());

    rt::figure();  // another window becomes current
    EXPECT_EQ(rt::openfig("layout_test_window", "reuse"), f);
    EXPECT_EQ(rt::gcf(), f);
    EXPECT_EQ(rt::findobj({{"Type", Value("figure")}}).size(), 2u);
    Handle second = rt::openfig("layout_test_window", "new");
    EXPECT_NE(second, f);
}

// The window openfig returns comes forward, whether it opened or was open;
// figure(h) only makes a window current, as the programs do to go back to
// their main window.
TEST_F(LayoutWindows, OpenfigBringsItsWindowForward) {
    auto* fe = new rt::ScriptedFrontEnd;
    auto previous = rt::set_frontend(std::unique_ptr<rt::FrontEnd>(fe));
    const Handle f = rt::openfig("layout_test_window", "reuse");
    const Handle other = rt::figure();
    rt::figure(f);
    rt::figure(other);
    EXPECT_EQ(rt::openfig("layout_test_window", "reuse"), f);
    const Handle second = rt::openfig("layout_test_window", "new");
    rt::bring_forward(other);
    EXPECT_EQ(fe->brought_forward(), (std::vector<double>{f, f, second, other}));
    EXPECT_THROW(rt::bring_forward(rt::find_tag("LoadButton")), rt::Error);
    rt::set_frontend(std::move(previous));
}

TEST_F(LayoutWindows, GuihandlesAndGuidata) {
    Handle f = rt::openfig("layout_test_window");
    rt::Record h = rt::guihandles(f);
    for (const char* tag : {"TestWindow", "DisplayMenu", "Density20", "axes1", "LoadButton", "BaseBox1", "DeFormat",
                            "NumberButton", "Results"})
        ASSERT_TRUE(h.has(tag)) << tag;
    EXPECT_EQ(h.get("BaseBox1").scalar(), rt::find_tag("BaseBox1"));
    EXPECT_EQ(h.get("TestWindow").scalar(), f);
    EXPECT_EQ(h.fields().size(), 11u);  // every tagged object, nothing else

    EXPECT_EQ(rt::guidata(f).matrix().size(), 0);  // nothing stored yet
    rt::guidata(f, Value(h));
    // Fetched through any object of the window.
    EXPECT_TRUE(rt::guidata(rt::find_tag("BaseBox2")).is_record());
}

TEST_F(LayoutWindows, AxesTakeTheSpareRoomAndThePanelKeepsItsWidth) {
    Handle f = rt::openfig("layout_test_window");
    auto check = [&](double W, double H) {
        const rt::Rect ax = rt::graphics().axes(rt::find_tag("axes1")).position;
        EXPECT_EQ(ax.left, rt::layout::axes_left);
        EXPECT_EQ(ax.left + ax.width, W - 300 - rt::layout::axes_right);
        EXPECT_EQ(ax.bottom + ax.height, H - rt::layout::axes_top);
        for (const char* tag : {"LoadButton", "BaseBox1", "BaseBox2", "DeFormat", "NumberButton", "Results"}) {
            const rt::Rect r = rt::graphics().control(rt::find_tag(tag)).position;
            EXPECT_GE(r.left, W - 300) << tag;
            EXPECT_LE(r.left + r.width, W) << tag;
            EXPECT_GT(r.bottom, 0) << tag;
            EXPECT_LE(r.bottom + r.height, H) << tag;
        }
        // Rows run left to right with fixed widths kept; groups run downwards.
        const rt::Rect b1 = rt::graphics().control(rt::find_tag("BaseBox1")).position;
        const rt::Rect b2 = rt::graphics().control(rt::find_tag("BaseBox2")).position;
        EXPECT_EQ(b1.width, 40);
        EXPECT_GT(b2.left, b1.left + 40);
        EXPECT_EQ(b1.bottom, b2.bottom);
        EXPECT_LT(rt::graphics().control(rt::find_tag("DeFormat")).position.bottom, b1.bottom);
        EXPECT_GT(rt::graphics().control(rt::find_tag("Results")).position.height, rt::layout::row_height);
    };
    check(800, 600);
    rt::layout::resize_figure(f, 1200, 900);
    check(1200, 900);
    // A program that sets the window's size gets the same.
    rt::set(f, "Position", rt::Value(rt::Matrix((Eigen::MatrixXd(1, 4) << 0, 0, 700, 500).finished())));
    check(700, 500);
}

// A window too short for the panel gets the groups in columns side by side,
// in order, the axes keeping the rest and the larger share; the least size
// shows every control.
TEST_F(LayoutWindows, ShortWindowsFlowThePanelIntoColumns) {
    const Handle f = rt::openfig("layout_test_window");
    auto pos = [](const char* tag) { return rt::graphics().control(rt::find_tag(tag)).position; };
    auto inside = [&](double W, double H) {
        for (const char* tag : {"LoadButton", "BaseBox1", "BaseBox2", "DeFormat", "NumberButton", "Results"}) {
            const rt::Rect r = pos(tag);
            EXPECT_GE(r.left, 0) << tag;
            EXPECT_LE(r.left + r.width, W) << tag;
            EXPECT_GE(r.bottom, 0) << tag;
            EXPECT_LE(r.bottom + r.height, H) << tag;
        }
    };
    // Group heights: "Load" 78, "View" 168 (a five-line box), margins of 8.
    rt::layout::resize_figure(f, 900, 270);
    EXPECT_EQ(pos("LoadButton").left, pos("DeFormat").left);  // one column still fits
    inside(900, 270);

    // Two columns, narrowed so that the picture keeps the larger share: each
    // 0.45 * 900 / 2 wide, rounded down.
    rt::layout::resize_figure(f, 900, 200);
    const rt::Rect load = pos("LoadButton"), view = pos("DeFormat");
    EXPECT_EQ(view.left, load.left + 202);  // "View" heads the second column
    EXPECT_EQ(view.bottom + view.height, load.bottom + load.height);
    EXPECT_LE(pos("BaseBox2").left + 40, 900 - 202);
    const rt::Rect ax = rt::graphics().axes(rt::find_tag("axes1")).position;
    EXPECT_EQ(ax.left + ax.width, 900 - 404 - rt::layout::axes_right);
    inside(900, 200);

    // The least size: room for the axes, the panel in one column at that height.
    const rt::layout::Extent least = rt::layout::minimum_size(f);
    EXPECT_EQ(least.height, rt::layout::axes_bottom + rt::layout::min_axes_height + rt::layout::axes_top);
    EXPECT_EQ(least.width, rt::layout::axes_left + rt::layout::min_axes_width + rt::layout::axes_right + 300);
    rt::layout::resize_figure(f, least.width, least.height);
    inside(least.width, least.height);
    EXPECT_EQ(pos("LoadButton").left, pos("DeFormat").left);

    // A figure not built from a layout file has no least size.
    const rt::layout::Extent none = rt::layout::minimum_size(rt::figure());
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
}

// In a column narrower than the panel's own width, a row whose controls do
// not keep the width their texts need goes on in a second line: no control
// overlaps another, none leaves its group's frame, each keeps its text's
// width. At the panel's own width the row stays as the file lays it out.
TEST_F(LayoutWindows, NarrowColumnsBreakRowsIntoLines) {
    const rt::layout::LayoutSpec spec = rt::layout::parse_layout(R"({
      "figure": {"size": [1200, 700]}, "axes": [{"tag": "ax"}],
      "panel": {"width": 420, "groups": [
        {"title": "A", "rows": [[{"style": "pushbutton", "tag": "A1", "string": "Pick marker 1"},
                                 {"style": "pushbutton", "tag": "A2", "string": "Pick marker 2"},
                                 {"style": "pushbutton", "tag": "A3", "string": "Show markers"},
                                 {"style": "edit", "tag": "A4", "string": "1", "width": 40}],
                                [{"style": "edit", "tag": "Tall", "max": 2, "lines": 14}]]},
        {"title": "B", "rows": [[{"style": "checkbox", "tag": "B1", "string": "Landmark numbers"},
                                 {"style": "pushbutton", "tag": "B2", "string": "Rotate interactively"}],
                                [{"style": "edit", "tag": "Tall2", "max": 2, "lines": 14}]]}]}})",
                                                                 "narrow.json");
    const Handle f = rt::layout::build_window(spec, "narrow");
    const char* tags[] = {"A1", "A2", "A3", "A4", "B1", "B2"};
    auto pos = [](const char* tag) { return rt::graphics().control(rt::find_tag(tag)).position; };
    EXPECT_EQ(pos("A1").bottom, pos("A4").bottom);  // one line at full width

    rt::layout::resize_figure(f, 1000, 320);  // two columns of 225
    const rt::Rect ax = rt::graphics().axes(rt::find_tag("ax")).position;
    EXPECT_GE(ax.left + ax.width + rt::layout::axes_right, 1000 - 0.45 * 1000);
    EXPECT_LT(pos("A3").bottom, pos("A1").bottom);  // broken into lines
    for (const char* a : tags) {
        const rt::Rect r = pos(a);
        const rt::ControlObject& c = rt::graphics().control(rt::find_tag(a));
        if (c.layout_width == 0) {
            EXPECT_GE(r.width, rt::layout::measure_text(c.string.front(), c.font_size)) << a;
        }
        EXPECT_GE(r.left, ax.left + ax.width) << a;
        EXPECT_LE(r.left + r.width, 1000) << a;
        EXPECT_GE(r.bottom, 0) << a;
        for (const char* b : tags) {
            if (a == b) continue;
            const rt::Rect o = pos(b);
            const bool apart = r.left + r.width <= o.left || o.left + o.width <= r.left ||
                               r.bottom + r.height <= o.bottom || o.bottom + o.height <= r.bottom;
            EXPECT_TRUE(apart) << a << " and " << b;
        }
    }
}

// What the window system's close does to a window, by its layout's "close":
// "hide" keeps it hidden, "end" (a program's main window) closes every
// window, and without the key the window alone closes.
TEST_F(LayoutWindows, TheCloseOfTheLayoutSaysWhatClosingTheWindowDoes) {
    const auto window = [](const char* tag, const char* close) {
        const std::string extra = close ? std::string(", \"close\": \"") + close + "\"" : "";
        return rt::layout::build_window(
            rt::layout::parse_layout(std::string(R"({"figure": {"tag": ")") + tag + "\"" + extra + "}}", "w.json"),
            tag);
    };
    const Handle main = window("Main", "end");
    const Handle kept = window("Kept", "hide");
    const Handle plain = window("Plain", nullptr);
    const Handle other = window("Other", nullptr);
    rt::request_close(kept);
    EXPECT_EQ(rt::get(kept, "Visible").text(), "off");
    rt::request_close(plain);
    EXPECT_FALSE(rt::ishandle(plain));
    EXPECT_TRUE(rt::ishandle(other));
    rt::request_close(main);
    EXPECT_TRUE(rt::graphics().figures().empty());
}

TEST_F(LayoutWindows, BrokenFilesAreRefusedNamingTheProblem) {
    struct Case {
        const char* what;
        const char* json;
        const char* needle;
    } cases[] = {
        {"not json", "{ figure: ", "not valid JSON"},
        {"number beyond a double", R"({"figure": {"size": [9999e99999999, 10]}})", "not valid JSON"},
        {"no figure", R"({"axes": []})", "no \"figure\""},
        {"unknown style", R"({"figure": {}, "panel": {"groups": [{"title": "G", "rows": [[{"style": "slider"}]]}]}})",
         "unknown style"},
        {"misspelt field", R"({"figure": {}, "panel": {"groups": [{"rows": [[{"style": "edit", "calback": "x"}]]}]}})",
         "unknown field \"calback\""},
        {"duplicate tag", R"({"figure": {"tag": "A"}, "axes": [{"tag": "A"}]})", "duplicate tag \"A\""},
        {"bad size", R"({"figure": {"size": [0, 10]}})", "size"},
        {"bad colour", R"({"figure": {"color": [2, 0, 0]}})", "color"},
        {"bad close", R"({"figure": {"close": "delete"}})", "\"close\" must be \"hide\", \"end\" or left out"},
    };
    for (const Case& c : cases) {
        try {
            rt::layout::parse_layout(c.json, "bad.json");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const rt::Error& e) {
            EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << c.what;
            EXPECT_NE(std::string(e.what()).find(c.needle), std::string::npos) << c.what << ": " << e.what();
        }
    }
    EXPECT_THROW(rt::openfig("no_such_window"), rt::Error);
    EXPECT_THROW(rt::openfig("../data/layout_test_window"), rt::Error);  // bare names only
    EXPECT_TRUE(rt::graphics().figures().empty());
}

}  // namespace
