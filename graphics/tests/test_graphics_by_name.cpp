// The graphics routines as program records and scripts reach them by name.
#include <gtest/gtest.h>

#include "graphics/graphics.hpp"
#include "graphics/register_routines.hpp"
#include "runtime/calls.hpp"
#include "runtime/error.hpp"
#include "runtime/scripted_frontend.hpp"

namespace {

using rt::List;
using rt::Value;

class GraphicsByName : public ::testing::Test {
protected:
    // Each test starts from an empty graphics store and registers the graphics routines in the
    // catalogue, so that feval_any can reach them by name.
    void SetUp() override {
        rt::graphics().reset();
        rt::register_graphics_routines(rt::catalogue());
    }
    // The store is reset again afterwards so that objects made here are not present in the next
    // test.
    void TearDown() override { rt::graphics().reset(); }
};

TEST_F(GraphicsByName, ToolboxRoutinesOfTheRecordsWork) {
    rt::hold(true);
    rt::plot(0.0, 0.0, "k.");
    // feval_any takes the routine name, the number of outputs wanted and the arguments; here the
    // name-value pair after the title text sets the font size of the returned text object.
    List t = rt::feval_any("title", 1, {Value("Scores"), Value("FontSize"), Value(12)});
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(rt::get(t[0].scalar(), "String").text(), "Scores");
    EXPECT_EQ(rt::get(t[0].scalar(), "FontSize").scalar(), 12);

    // With hold on, cla called by name with no argument empties the current axes, returns that
    // axes' handle and leaves hold set.
    List a = rt::feval_any("cla", 1, {});
    EXPECT_EQ(a[0].scalar(), rt::gca());
    EXPECT_TRUE(rt::graphics().axes(rt::gca()).children.empty());
    EXPECT_TRUE(rt::ishold());
    // cla(ax) clears the axes given, not the current ones.
    const rt::Handle first = rt::gca();
    rt::plot(0.0, 0.0, "k.");
    // The new axes becomes current, so the red point goes into it; cla is then given first by
    // handle and must leave second with its one child.
    const rt::Handle second = rt::create_axes(rt::gcf());
    rt::plot(1.0, 1.0, "r.");
    List b = rt::feval_any("cla", 1, {Value(first)});
    EXPECT_EQ(b[0].scalar(), first);
    EXPECT_TRUE(rt::graphics().axes(first).children.empty());
    EXPECT_EQ(rt::graphics().axes(second).children.size(), 1u);
    // Makes the first axes current again for the calls that follow.
    rt::axes(first);

    rt::Matrix X(2, 2), Y(2, 2), Z(2, 2);
    X << 0, 0, 1, 1;
    Y << 0, 1, 0, 1;
    Z << 0, 1, 2, 3;
    List c = rt::feval_any("contourf", 3, {Value(X), Value(Y), Value(Z)});
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[1].matrix().size(), 10);
    // One output is asked for, and it holds two handles, as quiver returns when called directly.
    List q = rt::feval_any("quiver", 1, {Value(X), Value(Y), Value(Z), Value(Z)});
    EXPECT_EQ(q[0].matrix().size(), 2);

    rt::ScriptedFrontEnd& fe = rt::scripted_frontend();
    fe.clear_shown();
    // The scripted front end records each message box as a title and text instead of showing it;
    // clear_shown empties that record first, so exactly one entry is expected.
    rt::feval_any("msgboxd", 0, {Value("Nothing calculated yet"), Value("Error")});
    ASSERT_EQ(fe.shown().size(), 1u);
    EXPECT_EQ(fe.shown()[0].title, "Error");
    EXPECT_EQ(fe.shown()[0].text, "Nothing calculated yet");
    EXPECT_THROW(rt::feval_any("title", 1, {Value("x"), Value("FontSize")}), rt::Error);  // unpaired
}

TEST_F(GraphicsByName, PropertiesAndObjectsForScripts) {
    rt::Handle f = rt::figure();
    rt::uicontrol(f, rt::ControlStyle::Edit, {{"Tag", Value("XBox")}, {"String", Value("1")}});
    // findobj by name returns a matrix of handles; exactly one control has this tag.
    List h = rt::feval_any("findobj", 1, {Value("Tag"), Value("XBox")});
    ASSERT_EQ(h[0].matrix().size(), 1);
    rt::feval_any("set", 0, {h[0], Value("String"), Value("2")});
    EXPECT_EQ(rt::feval_any("get", 1, {h[0], Value("String")})[0].text(), "2");
    EXPECT_EQ(rt::feval_any("findobj", 1, {Value("Tag"), Value("None")})[0].matrix().size(), 0);
    // Closing the figure also removes the control inside it, so ishandle gives 0 for the control's
    // handle.
    rt::feval_any("close", 0, {Value(f)});
    EXPECT_EQ(rt::feval_any("ishandle", 1, {h[0]})[0].scalar(), 0);
}

}  // namespace
