// Start-up, the figure module's dispatch and the registration record.
#include "dorvane_fixture.hpp"

namespace {

using DorvaneProgram = DorvaneTest;

TEST_F(DorvaneProgram, RecordListsTheDocumentedTables) {
    const rt::RegistrationRecord& r = program_->record();
    EXPECT_NO_THROW(rt::check_record(r));
    ASSERT_EQ(r.function_count, 56);
    EXPECT_EQ(r.module_count, 58);
    const std::vector<std::pair<int, const char*>> spots = {
        {0, "Dorvane"}, {1, "Dorvanesw"}, {2, "setsymbolfill"}, {10, "CopyImageEPS"}, {11, "RefAngleSetup"},
        {27, "showpw5"}, {31, "title"}, {45, "rftra"}, {55, "eigsort"}};
    for (const auto& [i, name] : spots) EXPECT_EQ(r.functions[i].name, name) << i;
    EXPECT_EQ(r.functions[0].locals->count, 44);
    EXPECT_EQ(r.functions[0].locals->entries[43].name, "RefAngleBox_Callback");
    EXPECT_EQ(r.functions[27].nin, 14);
    EXPECT_EQ(r.functions[27].nout, 3);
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
    std::string callbacks;
    for (const rt::Handle h : rt::findobj({})) {
        const rt::ObjectType t = rt::graphics().type(h);
        if (t != rt::ObjectType::UiControl && t != rt::ObjectType::UiMenu) continue;
        const std::string cb = rt::get_text(h, "Callback");
        EXPECT_EQ(cb.find("_Callback"), std::string::npos) << rt::graphics().object(h).tag;
        callbacks += cb + "\n";
    }
    for (const dorvane::ActionEntry& a : dorvane::action_table())
        EXPECT_NE(callbacks.find("Dorvanesw('" + std::string(a.name) + "'"), std::string::npos) << a.name;
    for (const char* tool : {"setsymbolfill(", "incrementsymbolsize(", "incrementlinethickness(", "setsymbolbw(",
                             "CopyBigImage(", "CopyImageEPS(", "spiffyfish", "boringcursor"})
        EXPECT_NE(callbacks.find(tool), std::string::npos) << tool;
}

}  // namespace
