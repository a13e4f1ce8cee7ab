// Pallumet's registration record and figure module.
#include "pallumet_fixture.hpp"
#include "runtime/calls.hpp"

namespace {

using PallumetProgram = PallumetTest;

// Checks the record's counts and nine function rows by index, name and argument counts; the
// negative counts are compared as the record holds them.
TEST_F(PallumetProgram, RecordHolds67FunctionsAnd69Modules) {
    const rt::RegistrationRecord& r = program_->record();
    EXPECT_EQ(r.function_count, 67);
    EXPECT_EQ(r.module_count, 69);
    const auto& f = program_->functions();
    // Fatal here, so the row loop never indexes past a shorter table; every index below is under
    // 67.
    ASSERT_EQ(f.size(), 67u);
    struct Row {
        std::size_t index;
        const char* name;
        int nin, nout;
    };
    const Row rows[] = {{0, "Pallumet", -1, -1},       {1, "Pallumetsw", 2, 0},  {2, "turncolor", 3, 0},
                        {27, "hoT2b", 2, 1},           {37, "showform5", 15, 3}, {44, "distchck", -2, -2},
                        {58, "rotationhandler", 4, 2}, {66, "uspline", 2, 1},    {18, "fcdf", 3, 1}};
    for (const Row& row : rows) {
        EXPECT_EQ(f[row.index].name, row.name);
        EXPECT_EQ(f[row.index].nin, row.nin) << row.name;
        // Streaming the name makes a failing count say which function it belongs to.
        EXPECT_EQ(f[row.index].nout, row.nout) << row.name;
    }
    // The figure module's 28 placeholder callbacks, each (-4, -1).
    const rt::LocalTable* locals = f[0].locals;
    // Fatal, so the loop and the lookup of entry 27 stay inside the table.
    ASSERT_EQ(locals->count, 28);
    EXPECT_EQ(locals->entries[0].name, "pushbutton1_Callback");
    EXPECT_EQ(locals->entries[27].name, "ExagerationBox_Callback");
    for (int i = 0; i < locals->count; ++i) {
        EXPECT_EQ(locals->entries[i].nin, -4);
        EXPECT_EQ(locals->entries[i].nout, -1);
    }
}

TEST_F(PallumetProgram, StartingAgainReusesTheWindowAndGivesItsHandle) {
    // Expects a single output equal to the handle of the only figure, so starting again has not
    // opened a second window.
    const rt::List out = program_->figure_module()(1, {});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(rt::graphics().figures().size(), 1u);
    EXPECT_EQ(out[0].scalar(), rt::graphics().figures().front());
    // Pushbutton2 stays off until group 1 is loaded; the reference angle box
    // starts as "auto" in the layout and is preset at start.
    EXPECT_FALSE(enabled(tags::Pushbutton2));
}

TEST_F(PallumetProgram, AnUnknownActionOnlyCopiesTheFigure) {
    load_pair();
    const rt::Matrix before = state().DATA1;
    const std::size_t children = axes_children();
    // Each string is empty or differs from a real action only in case (loaddata1 against
    // LoadData1), so none may run; only the figure's copy to the clipboard remains.
    for (const char* action : {"", "loaddata1", "LoadData", "HOTT2"}) act(action);
    EXPECT_EQ(dialogs(), 2u);  // the two loads' file dialogs only
    EXPECT_TRUE(state().DATA1.isApprox(before, 0));
    EXPECT_EQ(axes_children(), children);
    EXPECT_EQ(rt::console().take_captured(), "");
    EXPECT_FALSE(fe().clipboard_png().empty());
}

}  // namespace
