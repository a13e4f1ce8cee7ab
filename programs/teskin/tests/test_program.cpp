// Start-up, the two figure modules' dispatch, the registration record and the
// windows' layouts.
#include "teskin_fixture.hpp"

namespace {

using TeskinProgram = TeskinTest;

// The record must pass rt::check_record and hold 78 functions in exactly this order. module_count
// is checked on its own at 80, two more than the functions. The count is asserted rather than
// expected, so the name loop below never indexes past the table.
TEST_F(TeskinProgram, RecordListsSeventyEightFunctionsInTheirOrder) {
    const rt::RegistrationRecord& r = program_->record();
    EXPECT_NO_THROW(rt::check_record(r));
    ASSERT_EQ(r.function_count, 78);
    EXPECT_EQ(r.module_count, 80);
    // clang-format off
    const char* names[78] = {
        "Teskin", "Teskinsw", "AuxBox", "setsymbolfill", "AuxBoxsw", "incrementsymbolsize",
        "incrementlinethickness", "CopyBigImage", "setlinethickness", "setsymbolbw", "spiffyfish", "boringcursor",
        "CopyImageEPS", "RefAngleSetup", "guidata", "guihandles", "openfig", "basereg", "centerref", "centsize", "cla",
        "getconsensus", "getpsup", "getpw_arbit", "getpwpca", "growvec3", "grpmean1", "manova1", "meth3sup", "mfload",
        "rangeCVADist", "showpw5", "showshape", "showshape_rot", "showshapec", "title", "dload", "isvarname",
        "movegui", "centpos", "gettpse", "gettspl", "scpcoeff_arbrot", "vertxy", "scpcoeffpca", "chi2cdf", "grp2idx",
        "grpstats", "pdist", "squareform", "aheadw", "contourf", "quiver", "reversepw6u", "reversepwarb", "rftra",
        "rotationhandler", "wsspline", "xyfromvert", "iskeyword", "uspline", "formrotate", "uniparmproc", "distchck",
        "gamcdf", "errorbar", "stats/private/mgrp2idx", "tinv", "xlabel", "ylabel", "var", "contours", "UniArbitrary",
        "eigsort", "betainv", "norminv", "betacdf", "betapdf"};
    // clang-format on
    for (int i = 0; i < 78; ++i) EXPECT_EQ(r.functions[i].name, names[i]) << i;
    // The counts the table gives for the program's own entries.
    const struct {
        // Each row pairs an index into names with the nin and nout the record must hold for that
        // function. Only the indices listed here are checked; the other functions' counts go
        // untested.
        int index, nin, nout;
    } counts[] = {{0, -1, -1}, {1, 2, 0},  {2, -1, -1}, {3, 2, 0},  {4, 0, 0},  {5, 2, 0},  {6, 2, 0},
                  {7, 1, 0},   {8, 2, 0},  {9, 1, 0},   {10, 0, 0}, {11, 0, 0}, {12, 1, 0}, {13, 1, 1},
                  {24, 2, 1},  {25, 1, 1}, {26, 7, 6},  {30, 2, 1}, {44, 3, 1}};
    for (const auto& c : counts) {
        EXPECT_EQ(r.functions[c.index].nin, c.nin) << names[c.index];
        EXPECT_EQ(r.functions[c.index].nout, c.nout) << names[c.index];
    }
    // Function 0's local table must match the shared placeholder callback list position by
    // position, every entry with nin -4 and nout -1. Two of its names are then spot-checked by
    // index.
    ASSERT_EQ(r.functions[0].locals->count, 39);
    for (int i = 0; i < 39; ++i) {
        const rt::FunctionEntry& cb = r.functions[0].locals->entries[i];
        EXPECT_EQ(cb.name, kit::shared_placeholder_callbacks()[static_cast<std::size_t>(i)]);
        EXPECT_EQ(cb.nin, -4);
        EXPECT_EQ(cb.nout, -1);
    }
    EXPECT_EQ(r.functions[0].locals->entries[22].name, "pushbutton10_Callback");
    EXPECT_EQ(r.functions[0].locals->entries[27].name, "pushbutton15_Callback");
    // AuxBox, function 2, carries exactly two local callbacks, in this order.
    ASSERT_EQ(r.functions[2].locals->count, 2);
    EXPECT_EQ(r.functions[2].locals->entries[0].name, "AuxResults_Callback");
    EXPECT_EQ(r.functions[2].locals->entries[1].name, "pushbutton1_Callback");
    // Toolbox routines with their local functions.
    const std::vector<std::pair<int, std::vector<std::string>>> locals = {
        {14, {"getParentFigure"}}, {15, {"getParentFigure", "createHandles"}},
        {38, {"get_parent_fig"}},  {46, {"uniquep"}},
        {47, {"resizefcn"}},       {71, {"veryclose"}}};
    // Each count is asserted before its names are read, so the inner loop stays within the
    // entries. The names must appear in the listed order, and the message names the routine that
    // failed.
    for (const auto& [i, expected] : locals) {
        ASSERT_EQ(r.functions[i].locals->count, static_cast<int>(expected.size())) << names[i];
        for (std::size_t j = 0; j < expected.size(); ++j)
            EXPECT_EQ(r.functions[i].locals->entries[j].name, expected[j]) << names[i];
    }
}

// manova1 is reached through feval by name: six points in two groups of three, with three outputs
// asked for. The first output must be 1 and the second must equal 73^-1.5 to within 1e-15. chi2cdf
// at the 0.95 quantile of one degree of freedom must give back 0.95. Finally every name in the
// record must resolve through rt::find_function.
TEST_F(TeskinProgram, EveryRoutineOfTheTableAnswersByName) {
    // The hand case of the analysis, through the program's own table.
    const rt::Matrix x{{0, 0}, {1, 0}, {0, 1}, {4, 4}, {5, 4}, {4, 5}};
    const rt::Matrix g{{1}, {1}, {1}, {2}, {2}, {2}};
    const rt::List out = rt::feval("manova1", 3, {rt::Value(x), rt::Value(g)});
    EXPECT_EQ(out.at(0).scalar(), 1);
    EXPECT_NEAR(out.at(1).scalar(), std::pow(73.0, -1.5), 1e-15);
    EXPECT_EQ(rt::feval("isvarname", 1, {rt::Value("group_list2")}).at(0).scalar(), 1);
    EXPECT_NEAR(rt::feval("chi2cdf", 1, {rt::Value(3.841458820694124), rt::Value(1.0)}).at(0).scalar(), 0.95, 1e-12);
    for (int i = 0; i < program_->record().function_count; ++i)
        EXPECT_NE(rt::find_function(program_->record().functions[i].name), nullptr) << i;
}

// The fixture has already run start-up. Calling the figure module a second time with one output
// must leave the figure list unchanged and return the main window's handle.
TEST_F(TeskinProgram, StartUpOpensBothWindowsAndLeavesTheMainOneCurrent) {
    ASSERT_NE(main_window(), 0);
    ASSERT_NE(kit::find(tags::AuxBox), 0);
    EXPECT_EQ(rt::current_figure(), main_window());
    // Nothing was drawn or created in the results window.
    EXPECT_EQ(rt::findobj(kit::find(tags::AuxBox), {{"Type", rt::Value("axes")}}).size(), 0u);
    EXPECT_EQ(text(tags::FileBox), "No File Loaded");
    EXPECT_EQ(text(tags::GroupBox), "No File Loaded");
    EXPECT_EQ(text(tags::RefAngleBox), "0");  // no refanglefile.txt in the work folder
    EXPECT_EQ(state().unknowns.scores.UNKNOWNACTIVE(0), 0);
    EXPECT_FALSE(state().symbols.altcode.size());
    // Starting again reuses both windows.
    const rt::Handles before = rt::graphics().figures();
    const rt::List out = program_->figure_module()(1, {});
    EXPECT_EQ(rt::graphics().figures(), before);
    EXPECT_EQ(out.at(0).scalar(), main_window());
}

// A string first argument to Teskin or AuxBox is dispatched to the callback of that name. Each
// callback here only prints its not-implemented line.
TEST_F(TeskinProgram, FigureModulesPassCallsOnAndTrapTheirErrors) {
    rt::feval("Teskin", 0, {rt::Value("edit2_Callback"), rt::Value(1.0), rt::Value(2.0), rt::Value(3.0)});
    EXPECT_EQ(rt::console().take_captured(), "edit2 Callback not implemented yet.\n");
    rt::feval("Teskin", 0, {rt::Value("axes1_ButtondownFcn"), rt::Value(1.0), rt::Value(2.0), rt::Value(3.0)});
    EXPECT_EQ(rt::console().take_captured(), "axes1 ButtondownFcn not implemented yet.\n");
    rt::feval("AuxBox", 0, {rt::Value("AuxResults_Callback"), rt::Value(1.0), rt::Value(2.0), rt::Value(3.0)});
    EXPECT_EQ(rt::console().take_captured(), "AuxResults Callback not implemented yet.\n");

    // An unknown callback name is reported on the console by name, and a non-string first argument
    // prints nothing. In neither case does feval throw, so the figure module traps the error.
    rt::feval("Teskin", 0, {rt::Value("NoSuchFunction")});
    EXPECT_NE(rt::console().take_captured().find("NoSuchFunction"), std::string::npos);
    rt::feval("Teskin", 0, {rt::Value(3.0)});
    EXPECT_EQ(rt::console().take_captured(), "");

    // Names are compared exactly: the message box, and nothing cleared.
    act_with_file("LoadData", "sample.txt");
    // The switchyard compares action names exactly. Lowercase "cleardata" matches no action, falls
    // through to the untitled message box, and leaves the 15 loaded rows in place.
    rt::feval("Teskin", 0, {rt::Value("Teskinsw"), rt::Value("cleardata")});
    EXPECT_EQ(last_dialog().kind, "msgbox");
    EXPECT_EQ(last_dialog().text, "Fell through Loop!");
    EXPECT_EQ(last_dialog().title, "");
    EXPECT_EQ(state().sample.DATA.rows(), 15);

    // Called directly rather than through a figure module, Teskinsw throws rt::Error both when
    // asked for an output and when given two extra arguments.
    EXPECT_THROW(rt::feval("Teskinsw", 1, {rt::Value("LoadData")}), rt::Error);
    EXPECT_THROW(rt::feval("Teskinsw", 0, {rt::Value("LoadData"), rt::Value(1.0), rt::Value(2.0)}), rt::Error);
}

// Every layout tag must name exactly one object across both windows, and both toggles must start
// at 0.
TEST_F(TeskinProgram, WindowsHoldEveryTagOnceAndEveryActionHasAControl) {
    for (const kit::Tag tag : tags::layout_tags) EXPECT_EQ(rt::findobj_tag(tag.name()).size(), 1u) << tag;
    EXPECT_EQ(rt::get_number(kit::find(tags::RotateRequest), "Value"), 0);
    EXPECT_EQ(rt::get_number(kit::find(tags::NumberButton), "Value"), 0);
    const std::string callbacks = control_callbacks();
    // Each switchyard action needs a control whose callback text holds "Teskinsw('name'". In the
    // tool list, the "\n" after AuxBox keeps the AuxBoxsw callbacks from satisfying that entry.
    for (const auto& a : teskin::definition().switchyard.actions)
        EXPECT_NE(callbacks.find("Teskinsw('" + std::string(a.name) + "'"), std::string::npos) << a.name;
    for (const char* tool : {"setsymbolfill(", "incrementsymbolsize(", "incrementlinethickness(", "setsymbolbw(",
                             "CopyBigImage(", "CopyImageEPS(", "spiffyfish", "boringcursor", "AuxBoxsw", "AuxBox\n"})
        EXPECT_NE(callbacks.find(tool), std::string::npos) << tool;
    EXPECT_EQ(teskin::definition().switchyard.actions.size(), 47u);
}

}  // namespace
