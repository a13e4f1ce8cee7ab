// Start-up, the figure module's dispatch and the registration record.
#include "display/register_routines.hpp"
#include "dorvane_fixture.hpp"
#include "programs/common/picture_exports.hpp"

namespace {

using DorvaneProgram = DorvaneTest;

// The record holds the program's one table in order: its 56 functions, each
// library routine with the counts and local functions of its registration,
// the figure tools in Dorvane's variant, the 44 callbacks.
TEST_F(DorvaneProgram, RecordHoldsTheProgramsTableInOrder) {
    const rt::RegistrationRecord& r = program_->record();
    EXPECT_NO_THROW(rt::check_record(r));
    const std::vector<kit::TableRow>& listed = dorvane::definition().functions;
    // The program's table lists two fewer entries than the record, which puts Dorvane and
    // Dorvanesw ahead of it.
    ASSERT_EQ(r.function_count, 56);
    ASSERT_EQ(listed.size() + 2, 56u);
    EXPECT_EQ(r.module_count, 58);
    EXPECT_EQ(r.functions[0].name, "Dorvane");
    EXPECT_EQ(r.functions[1].name, "Dorvanesw");
    EXPECT_EQ(r.functions[1].nin, 2);
    EXPECT_EQ(r.functions[1].nout, 0);
    // Each listed row sits two places further on in the record. It must match the registration it
    // came from. Export tools are checked before figure tools, and anything else comes from the
    // catalogue.
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const rt::FunctionEntry& e = r.functions[i + 2];
        EXPECT_EQ(e.name, listed[i].name());
        const rt::FunctionEntry registered =
            kit::is_export_tool(e.name)       ? kit::export_tool_entry(e.name, display::FigureToolPolicy{})
            : display::is_figure_tool(e.name) ? display::figure_tool_entry(e.name, display::FigureToolPolicy{})
                                              : rt::catalogue().pick(e.name);
        EXPECT_EQ(e.nin, registered.nin) << e.name;
        EXPECT_EQ(e.nout, registered.nout) << e.name;
        ASSERT_EQ(e.locals->count, registered.locals->count) << e.name;
        for (int k = 0; k < e.locals->count; ++k)
            EXPECT_EQ(e.locals->entries[k].name, registered.locals->entries[k].name);
    }
    // The callbacks are local functions of the Dorvane entry, and all 44 share the same counts.
    const rt::LocalTable& callbacks = *r.functions[0].locals;
    ASSERT_EQ(callbacks.count, 44);
    for (int i = 0; i < 44; ++i) {
        EXPECT_EQ(callbacks.entries[i].name, dorvane::callback_names()[static_cast<std::size_t>(i)]);
        EXPECT_EQ(callbacks.entries[i].nin, -4);
        EXPECT_EQ(callbacks.entries[i].nout, -1);
    }
    // A name ending in a digit is a valid variable name, but a keyword is not.
    EXPECT_EQ(rt::feval("isvarname", 1, {rt::Value("group_list2")}).at(0).scalar(), 1);
    EXPECT_EQ(rt::feval("isvarname", 1, {rt::Value("while")}).at(0).scalar(), 0);
}

TEST_F(DorvaneProgram, FigureModulePassesCallsOnAndTrapsTheirErrors) {
    // Dorvane calls the function named by its first argument with the rest. A placeholder callback
    // only prints that it is not implemented.
    rt::feval("Dorvane", 0, {rt::Value("pushbutton22_Callback"), rt::Value(1.0), rt::Value(2.0), rt::Value(3.0)});
    EXPECT_EQ(rt::console().take_captured(), "pushbutton22 Callback not implemented yet.\n");

    // An unknown name's error is caught and written to the console, not thrown.
    rt::feval("Dorvane", 0, {rt::Value("NoSuchFunction")});
    const std::string err = rt::console().take_captured();
    EXPECT_NE(err.find("NoSuchFunction"), std::string::npos) << err;

    // Action names are matched with their case, so lowercase "loaddata" falls through every case.
    rt::feval("Dorvane", 0, {rt::Value("Dorvanesw"), rt::Value("loaddata")});
    EXPECT_EQ(rt::console().take_captured(), "Fell through case!");

    // Called directly, Dorvanesw declares no outputs, so asking for one throws. Only the call made
    // through Dorvane is trapped.
    EXPECT_THROW(rt::feval("Dorvanesw", 1, {rt::Value("LoadData")}), rt::Error);
    try {
        rt::feval("Dorvanesw", 1, {rt::Value("LoadData")});
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.text(),
                  "Run-time Error: File: Dorvanesw Line: 1 Column: 1 The function \"Dorvanesw\" was called with more "
                  "than the declared number of outputs (0).");
    }
}

TEST_F(DorvaneProgram, StartingAgainReusesTheWindow) {
    const rt::Handles before = rt::graphics().figures();
    // Starting again returns the handle of the window already open and creates none. The reference
    // angle box keeps its 0.
    const rt::List out = program_->figure_module()(1, {});
    EXPECT_EQ(rt::graphics().figures(), before);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].scalar(), before.front());
    EXPECT_EQ(text(tags::RefAngleBox), "0");
}

// Every tag of the layout, each a constant the program may use, names one
// object of the open window.
TEST_F(DorvaneProgram, WindowHoldsEveryTagTheProgramUsesOnce) {
    // Each layout tag must name exactly one object.
    for (const kit::Tag tag : tags::layout_tags) EXPECT_EQ(rt::findobj_tag(tag.name()).size(), 1u) << tag;
    EXPECT_EQ(rt::get_number(kit::find(tags::RotateRequest), "Value"), 0);
    EXPECT_EQ(rt::get_number(kit::find(tags::NumberButton), "Value"), 0);
    // Every action and figure tool has a control or menu item; none is bound
    // to a placeholder callback.
    const std::string callbacks = control_callbacks();
    // The closing quote after the name stops one action's name from matching a longer one that
    // starts with it.
    for (const auto& a : dorvane::definition().switchyard.actions)
        EXPECT_NE(callbacks.find("Dorvanesw('" + std::string(a.name) + "'"), std::string::npos) << a.name;
    for (const char* tool : {"setsymbolfill(", "incrementsymbolsize(", "incrementlinethickness(", "setsymbolbw(",
                             "CopyBigImage(", "CopyImageEPS(", "spiffyfish", "boringcursor"})
        EXPECT_NE(callbacks.find(tool), std::string::npos) << tool;
}

}  // namespace
