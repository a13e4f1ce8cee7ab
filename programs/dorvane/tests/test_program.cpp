// Start-up, the figure module's dispatch and the registration record.
#include "dorvane_fixture.hpp"

namespace {

using DorvaneProgram = DorvaneTest;

TEST_F(DorvaneProgram, RecordListsTheDocumentedTables) {
    const rt::RegistrationRecord& r = program_->record();
    EXPECT_NO_THROW(rt::check_record(r));
    ASSERT_EQ(r.function_count, 56);
    EXPECT_EQ(r.module_count, 58);
    struct Row {
        const char* name;
        int nin, nout;
    };
    const Row rows[56] = {
        {"Dorvane", -1, -1},         {"Dorvanesw", 2, 0},       {"setsymbolfill", 2, 0},
        {"incrementsymbolsize", 2, 0}, {"incrementlinethickness", 2, 0}, {"CopyBigImage", 1, 0},
        {"setlinethickness", 2, 0},  {"setsymbolbw", 1, 0},     {"spiffyfish", 0, 0},
        {"boringcursor", 0, 0},      {"CopyImageEPS", 1, 0},    {"RefAngleSetup", 1, 1},
        {"guidata", 2, 1},           {"guihandles", 1, 1},      {"openfig", 2, 1},
        {"basereg", 3, 1},           {"centerref", 1, 1},       {"centsize", 1, 1},
        {"checkpcaRoot", 3, 1},      {"cla", -1, 1},            {"getconsensus", 1, 2},
        {"getpsup", 2, 1},           {"getpw_arbit", 3, 2},     {"meth3sup", 1, 1},
        {"mfload", 1, 2},            {"msgboxd", -1, -1},       {"refstandardize", 1, 1},
        {"showpw5", 14, 3},          {"showshape", 2, 1},       {"showshape_rot", 3, 1},
        {"showshapec", 3, 1},        {"title", -2, 1},          {"dload", 1, 1},
        {"isvarname", 1, 1},         {"movegui", -1, 0},        {"centpos", 1, 1},
        {"gettpse", 1, 1},           {"gettspl", 1, 1},         {"scpcoeff_arbrot", 4, 1},
        {"vertxy", 1, 1},            {"aheadw", 5, 1},          {"contourf", -1, 3},
        {"quiver", -1, 1},           {"reversepw6u", 2, 1},     {"reversepwarb", 2, 1},
        {"rftra", 2, 1},             {"rotationhandler", 4, 2}, {"wsspline", 3, 1},
        {"xyfromvert", 2, 1},        {"iskeyword", 1, 1},       {"uspline", 2, 1},
        {"formrotate", 2, 1},        {"uniparmproc", 1, 1},     {"contours", -1, 2},
        {"UniArbitrary", 1, 1},      {"eigsort", 2, 2}};
    for (int i = 0; i < 56; ++i) {
        EXPECT_EQ(r.functions[i].name, rows[i].name) << i;
        EXPECT_EQ(r.functions[i].nin, rows[i].nin) << rows[i].name;
        EXPECT_EQ(r.functions[i].nout, rows[i].nout) << rows[i].name;
    }
    ASSERT_EQ(r.functions[0].locals->count, 44);
    for (int i = 0; i < 44; ++i) {
        const rt::FunctionEntry& cb = r.functions[0].locals->entries[i];
        EXPECT_EQ(cb.name, dorvane::callback_names()[static_cast<std::size_t>(i)]);
        EXPECT_EQ(cb.nin, -4);
        EXPECT_EQ(cb.nout, -1);
    }
    EXPECT_EQ(r.functions[0].locals->entries[43].name, "RefAngleBox_Callback");
    // Toolbox routines with their local functions.
    const std::vector<std::pair<int, std::vector<std::string>>> locals = {
        {12, {"getParentFigure"}}, {13, {"getParentFigure", "createHandles"}}, {25, {"InternalCreateFlag"}},
        {34, {"get_parent_fig"}},  {53, {"veryclose"}}};
    for (const auto& [i, names] : locals) {
        ASSERT_EQ(r.functions[i].locals->count, static_cast<int>(names.size())) << r.functions[i].name;
        for (std::size_t j = 0; j < names.size(); ++j) EXPECT_EQ(r.functions[i].locals->entries[j].name, names[j]);
    }
    for (int i = 1; i < r.function_count; ++i) {
        if (i == 12 || i == 13 || i == 25 || i == 34 || i == 53) continue;
        EXPECT_EQ(r.functions[i].locals->count, 0) << r.functions[i].name;
    }
    EXPECT_EQ(rt::feval("isvarname", 1, {rt::Value("group_list2")}).at(0).scalar(), 1);
    EXPECT_EQ(rt::feval("isvarname", 1, {rt::Value("while")}).at(0).scalar(), 0);
}

TEST_F(DorvaneProgram, FigureModulePassesCallsOnAndTrapsTheirErrors) {
    rt::feval("Dorvane", 0, {rt::Value("pushbutton22_Callback"), rt::Value(1.0), rt::Value(2.0), rt::Value(3.0)});
    EXPECT_EQ(rt::console().take_captured(), "pushbutton22 Callback not implemented yet.\n");

    rt::feval("Dorvane", 0, {rt::Value("NoSuchFunction")});
    const std::string err = rt::console().take_captured();
    EXPECT_NE(err.find("NoSuchFunction"), std::string::npos) << err;

    rt::feval("Dorvane", 0, {rt::Value("Dorvanesw"), rt::Value("loaddata")});
    EXPECT_EQ(rt::console().take_captured(), "Fell through case!");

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
    const rt::List out = program_->figure_module()(1, {});
    EXPECT_EQ(rt::graphics().figures(), before);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].scalar(), before.front());
    EXPECT_EQ(text("RefAngleBox"), "0");
}

TEST_F(DorvaneProgram, WindowHoldsEveryTagTheProgramUses) {
    const char* tags[] = {
        "FileBox", "GroupBox", "LoadGroup", "NoLoadGroup", "LoadReference", "BWButton", "XBox", "YBox", "ShowBox",
        "XBoxExp", "YBoxExp", "VarianceBox", "BaseBox1", "BaseBox2", "RefAngleBox", "RotateRequest", "NumberButton",
        "PCALabel", "CentroidButton", "AxisOnePos", "AxisTwoPos", "MarkerSuperList", "MarkerScaleBox", "DeFormat",
        "RangeBox", "GridTrimButton", "ExagerationBox", "Density10", "Density20", "Density30", "Density50",
        "ArrowHeads", "NoArrowHeads", "RefSquare", "RefDiamond", "RefCircle", "RefPlus", "Line1Red", "Line1Black",
        "Line1Dotted", "Weight10", "Weight15", "Weight20", "Weigth25", "Weight5", "axes1"};
    for (const char* tag : tags) EXPECT_EQ(rt::findobj_tag(tag).size(), 1u) << tag;
    EXPECT_EQ(rt::get_number(rt::find_tag("RotateRequest"), "Value"), 0);
    EXPECT_EQ(rt::get_number(rt::find_tag("NumberButton"), "Value"), 0);
    // Every action and figure tool has a control or menu item; none is bound
    // to a placeholder callback.
    const std::string callbacks = control_callbacks();
    for (const dorvane::ActionEntry& a : dorvane::action_table())
        EXPECT_NE(callbacks.find("Dorvanesw('" + std::string(a.name) + "'"), std::string::npos) << a.name;
    for (const char* tool : {"setsymbolfill(", "incrementsymbolsize(", "incrementlinethickness(", "setsymbolbw(",
                             "CopyBigImage(", "CopyImageEPS(", "spiffyfish", "boringcursor"})
        EXPECT_NE(callbacks.find(tool), std::string::npos) << tool;
}

}  // namespace
