// Quorvid's registration record, start-up and dispatch.
#include <cmath>
#include <vector>

#include "core/tests/test_support.hpp"
#include "quorvid_fixture.hpp"
#include "runtime/calls.hpp"

namespace {

using core_test::near;
using core_test::row;

TEST_F(QuorvidTest, FunctionTableInItsOrderWithItsCounts) {
    struct Row {
        const char* name;
        int nin, nout;
    };
    const Row table[] = {
        {"Quorvid", -1, -1},
        {"korvsw", 1, 0},
        {"setsymbolfill", 2, 0},
        {"incrementsymbolsize", 2, 0},
        {"incrementlinethickness", 2, 0},
        {"CopyBigImage", 1, 0},
        {"setlinethickness", 2, 0},
        {"setsymbolbw", 1, 0},
        {"spiffyfish", 0, 0},
        {"boringcursor", 0, 0},
        {"CopyImageEPS", 1, 0},
        {"guidata", 2, 1},
        {"guihandles", 1, 1},
        {"openfig", 2, 1},
        {"basereg", 3, 1},
        {"baseregcs", 3, 1},
        {"brccs", 1, 1},
        {"centsize", 1, 1},
        {"cla", -1, 1},
        {"getconsensus", 1, 2},
        {"getconsensuspca", 1, 2},
        {"getpsup", 2, 1},
        {"gettpsfile2", 1, 3},
        {"gettpsfilescale", 1, 3},
        {"maketps", 2, 1},
        {"maketps2", 3, 1},
        {"meth3sup", 1, 1},
        {"mfload", 1, 2},
        {"pcaalign", 1, 1},
        {"prcbase", 4, 1},
        {"rftra", 2, 1},
        {"showshape", 2, 1},
        {"sortsize", 1, 1},
        {"title", -2, 1},
        {"isvarname", 1, 1},
        {"movegui", -1, 0},
        {"centpos", 1, 1},
        {"dload", 1, 1},
        {"centerref", 1, 1},
        {"vertxy", 1, 1},
        {"xyfromvert", 2, 1},
        {"iskeyword", 1, 1},
    };
    const rt::RegistrationRecord& r = program_->record();
    ASSERT_EQ(r.function_count, 42);
    EXPECT_EQ(r.module_count, 44);
    for (int i = 0; i < 42; ++i) {
        SCOPED_TRACE(table[i].name);
        EXPECT_EQ(r.functions[i].name, table[i].name);
        EXPECT_EQ(r.functions[i].nin, table[i].nin);
        EXPECT_EQ(r.functions[i].nout, table[i].nout);
    }
}

TEST_F(QuorvidTest, OwnRoutinesByName) {
    // prcbase without vertreq reads the VertButton.
    const rt::Matrix x = row({0, 0, 1, 0, 0.5, 2, 9});
    tick(tags::VertButton, 1);
    const rt::List up = rt::feval("prcbase", 1, {rt::Value(x), rt::Value(1.0), rt::Value(2.0)});
    EXPECT_NEAR(up[0].matrix()(0, 3), 1, 1e-15);
    const rt::List flat = rt::feval("prcbase", 1, {rt::Value(x), rt::Value(1.0), rt::Value(2.0), rt::Value(0.0)});
    EXPECT_TRUE(near(flat[0].matrix(), x, 1e-15));
    // Quorvid's consensus stops at its own threshold per coordinate.
    const rt::List c = rt::feval("getconsensus", 2, {rt::Value(row({0, 0, 1, 0, 0, 1, 5}))});
    EXPECT_EQ(c.size(), 2u);
}

TEST_F(QuorvidTest, StartsWithNothingLoaded) {
    EXPECT_EQ(text(tags::FileBox), "No data loaded\n \n ");
    for (const kit::Tag tag : {tags::ShowBC, tags::ShowProcrustes, tags::ShowRF, tags::SaveBC, tags::SaveRF,
                               tags::SaveImage, tags::RescaleButton})
        EXPECT_FALSE(enabled(tag)) << tag;
    EXPECT_EQ(value(tags::RefMean), 1);
    EXPECT_EQ(value(tags::OutX1Y1), 1);
    EXPECT_EQ(value(tags::NumberButton), 0);
}

// Every tag of the layout names one object of the window; every action a
// user runs and every figure tool has a control or menu item, none bound to
// a placeholder.
TEST_F(QuorvidTest, WindowHoldsEveryTagOnceAndBindsEveryAction) {
    for (const kit::Tag tag : tags::layout_tags) EXPECT_EQ(rt::findobj_tag(tag.name()).size(), 1u) << tag;
    const std::string callbacks = control_callbacks();
    for (const auto& a : quorvid::definition().switchyard.actions) {
        const std::string name = a.name;
        // Run by korvsw itself, or doing nothing.
        if (name == "EnableSave" || name == "LoadBC" || name == "DisableLoad") continue;
        EXPECT_NE(callbacks.find("korvsw('" + name + "')"), std::string::npos) << name;
    }
    for (const char* tool : {"setsymbolfill(", "incrementsymbolsize(", "incrementlinethickness(", "setlinethickness(",
                             "setsymbolbw(", "CopyBigImage(", "CopyImageEPS(", "spiffyfish", "boringcursor"})
        EXPECT_NE(callbacks.find(tool), std::string::npos) << tool;
}

TEST_F(QuorvidTest, UnknownActionIsNamedOnTheConsoleAndChangesNothing) {
    act_with_file("LoadTPS", "plain.tps");
    console();
    rt::feval("Quorvid", 0, {rt::Value("korvsw"), rt::Value("cleardata")});
    EXPECT_EQ(console(), "Fell through system! cleardata");
    EXPECT_EQ(state().data.rows(), 4);
}

TEST_F(QuorvidTest, ActionsThatDoNothing) {
    act_with_file("LoadTPS", "plain.tps");
    const rt::Matrix before = state().data;
    act("LoadBC");
    act("DisableLoad");
    EXPECT_TRUE(near(state().data, before, 0));
    EXPECT_EQ(console(), "");
    EXPECT_EQ(fe().pending(), 0u);
}

}  // namespace
