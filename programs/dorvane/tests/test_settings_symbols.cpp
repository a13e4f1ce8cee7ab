// The display settings menus and the group symbols.
#include "dorvane_fixture.hpp"
#include "programs/common/group_symbols.hpp"
#include "programs/dorvane/actions.hpp"
#include "programs/dorvane/messages.hpp"
#include "runtime/text.hpp"

namespace {

using DorvaneSettings = DorvaneTest;

// The tags of one menu and which of them carries the check mark.
std::vector<std::string> marks(std::initializer_list<kit::Tag> menu) {
    std::vector<std::string> out;
    // Each tag gives "on" or "off", in the order the list names them, so the expected vectors
    // below are compared position by position.
    for (const kit::Tag t : menu) out.push_back(DorvaneTest::checked(t));
    return out;
}

// Each settings menu checks only the item whose value equals the setting in force, and a value
// with no item leaves the whole menu unchecked.
TEST_F(DorvaneSettings, CheckMarksFollowTheValueInForce) {
    using V = std::vector<std::string>;
    const auto density = {tags::Density10, tags::Density20, tags::Density30, tags::Density50};
    // Weight5 is listed last, so Weigth25 is the fourth position and not the fifth.
    const auto widths = {tags::Weight10, tags::Weight15, tags::Weight20, tags::Weigth25, tags::Weight5};
    const auto symbols = {tags::RefSquare, tags::RefDiamond, tags::RefCircle, tags::RefPlus};
    const auto formats = {tags::Line1Red, tags::Line1Black, tags::Line1Dotted};
    // As the window opens: the values LoadData sets.
    EXPECT_EQ(marks(density), (V{"off", "on", "off", "off"}));
    EXPECT_EQ(marks(widths), (V{"off", "on", "off", "off", "off"}));
    EXPECT_EQ(marks(symbols), (V{"off", "off", "on", "off"}));
    EXPECT_EQ(marks(formats), (V{"off", "on", "off"}));

    act("SetPlotDensity", rt::Value(30.0));
    EXPECT_EQ(marks(density), (V{"off", "off", "on", "off"}));
    act("SetPlotDensity", rt::Value(40.0));  // no item for 40: none is checked
    EXPECT_EQ(marks(density), (V{"off", "off", "off", "off"}));
    // The setting keeps 40 even though the menu can show no item for it.
    EXPECT_EQ(state().settings.vplotdensity(0), 40);

    act("SetLineWidth", rt::Value(25.0));
    EXPECT_EQ(marks(widths), (V{"off", "off", "off", "on", "off"}));
    // The action's value is in tenths: 25 becomes a line width of 2.5, which checks Weigth25.
    EXPECT_EQ(state().settings.vlinewidth(0), 2.5);
    // 30 becomes 3.0, for which the menu has no item.
    act("SetLineWidth", rt::Value(30.0));
    EXPECT_EQ(marks(widths), (V{"off", "off", "off", "off", "off"}));

    // The symbol and format menus match whole strings: "kd" checks RefDiamond, and "k:" checks
    // Line1Dotted.
    act("SetReferenceSymbol", rt::Value("kd"));
    EXPECT_EQ(marks(symbols), (V{"off", "on", "off", "off"}));
    act("SetLineFormat1", rt::Value("k:"));
    EXPECT_EQ(marks(formats), (V{"off", "off", "on"}));
    EXPECT_EQ(state().settings.vlineformat1, "k:");

    // Arrow heads are one on/off pair, stored as 0 in vaheads when switched off.
    act("NoArrowHeads");
    EXPECT_EQ(marks({tags::ArrowHeads, tags::NoArrowHeads}), (V{"off", "on"}));
    EXPECT_EQ(state().settings.vaheads(0), 0);
}

// The analysis comes first so that lines are already drawn; a value of 20 must restyle each of
// them to width 2.
TEST_F(DorvaneSettings, LineWidthRestylesWhatIsDrawn) {
    analyse();
    act("SetLineWidth", rt::Value(20.0));
    // Only line objects carry a width, so text and other children are skipped.
    for (rt::Handle h : rt::graphics().object(rt::gca()).children) {
        if (rt::graphics().type(h) != rt::ObjectType::Line) continue;
        ASSERT_EQ(rt::graphics().line(h).line_width, 2);
    }
}

// Each action is called with no value at all; the streamed name tells which one failed to throw.
TEST_F(DorvaneSettings, SettingsThatNeedAValueRefuseToRunWithout) {
    for (const char* action : {"SetPlotDensity", "SetReferenceSymbol", "SetLineFormat1", "SetLineWidth"})
        EXPECT_THROW(act(action), rt::Error) << action;
}

using DorvaneSymbols = DorvaneTest;

TEST_F(DorvaneSymbols, GroupCodeTablesAreSwitchedOnOnlyWhenTheyPass) {
    act_with_file("LoadData", "sample.txt");
    // Each refused file is paired with its exact dialog text: a table of the wrong shape, and a
    // marker number above 13.
    const std::pair<const char*, std::string> refusals[] = {
        {"codes_five.txt", kit::code_dimensions_text},
        {"codes_marker.txt",
         rt::format(kit::code_values_text, "row 2 has marker number 14, where markers run from 1 to 13")},
    };
    // A refusal leaves everything as it was: no table switched on, and the button still offers the
    // black-and-white symbols.
    for (const auto& [file, message] : refusals) {
        act_with_file("CodeLoad", file);
        EXPECT_EQ(last_dialog().text, message) << file;
        EXPECT_EQ(last_dialog().title, "") << file;
        EXPECT_EQ(state().symbols.altcode(0), 0) << file;
        EXPECT_EQ(label(tags::BWButton), "Use BW Symbols") << file;
    }
    // codes.txt has 3 rows; switching it on flips the button label.
    act_with_file("CodeLoad", "codes.txt");
    EXPECT_EQ(state().symbols.altcode(0), 1);
    EXPECT_EQ(state().symbols.codearray.rows(), 3);
    EXPECT_EQ(label(tags::BWButton), "Return to Default Symbols");

    // A rejected file afterwards keeps the table in force.
    act_with_file("CodeLoad", "codes_five.txt");
    EXPECT_EQ(state().symbols.codearray.rows(), 3);
    EXPECT_EQ(state().symbols.altcode(0), 1);

    // Off, and on again: the black-and-white table, not the file.
    act("SetBWCode");
    EXPECT_EQ(state().symbols.altcode(0), 0);
    // The second press switches on the built-in black-and-white table, not the file. A precision
    // of 0 asks for equal values.
    act("SetBWCode");
    EXPECT_TRUE(state().symbols.codearray.isApprox(kit::bw_code_table(), 0));
    // A table chosen before a new sample stays in force.
    act_with_file("LoadData", "sample.txt");
    EXPECT_EQ(state().symbols.altcode(0), 1);

    // A table without a row for every group of the list in force is refused.
    act_with_file("LoadGroupList", "groups.txt");
    act_with_file("CodeLoad", "codes_two.txt");
    EXPECT_EQ(
        last_dialog().text,
        "The file loaded has 2 rows, fewer than the 3 groups of the group list in force, Please try another file");
    EXPECT_EQ(state().symbols.codearray.rows(), 12);
}

// Group 13 has a default symbol but no black-and-white one.
TEST_F(DorvaneSymbols, BlackAndWhiteSymbolsRefuseAGroupListThatNeedsMore) {
    act_with_file("LoadData", "sample.txt");
    act_with_file("LoadGroupList", "groups13.txt");
    // groups13.txt needs 13 symbols, one more than the black-and-white table has.
    ASSERT_EQ(state().sample.GLIST.maxCoeff(), 13);
    // Counting dialogs shows that the refusal opens exactly one.
    const std::size_t before = dialogs();
    act("SetBWCode");
    ASSERT_EQ(dialogs(), before + 1);
    EXPECT_EQ(last_dialog().text,
              "The group list in force has more groups than the 12 black-and-white symbols, Please keep the default "
              "symbols or load a group code table");
    EXPECT_EQ(last_dialog().title, "");
    EXPECT_EQ(state().symbols.altcode(0), 0);
    // The refusal leaves no table at all, not an empty one switched on.
    EXPECT_EQ(state().symbols.codearray.size(), 0);
    EXPECT_EQ(label(tags::BWButton), "Use BW Symbols");
    // Every view still finds a symbol for every specimen.
    for (const char* action : {"ShowPCAAxis", "ShowProcrustes", "ShowMeans"}) EXPECT_NO_THROW(act(action)) << action;

    // A list of at most 12 groups takes the black-and-white symbols.
    act_with_file("LoadGroupList", "groups.txt");
    act("SetBWCode");
    EXPECT_EQ(state().symbols.altcode(0), 1);
    EXPECT_EQ(label(tags::BWButton), "Return to Default Symbols");
    EXPECT_NO_THROW(act("ShowPCAAxis"));
    // They are named when they refuse a list.
    act_with_file("LoadGroupList", "groups13.txt");
    EXPECT_EQ(last_dialog().text,
              "The file loaded is not a Group List for this sample: entry 6 is group 13, but there "
              "are 12 black-and-white symbols, for groups 1 to 12, Please try another file");
}

// Group 14 has a row in a loaded table of 14 but no default symbol.
TEST_F(DorvaneSymbols, DefaultSymbolsRefuseAGroupListThatNeedsMore) {
    act_with_file("LoadData", "sample.txt");
    // The loaded table has 14 rows and the list uses group 14, so returning to the 13 default
    // symbols is refused and the table stays in force.
    act_with_file("CodeLoad", "codes14.txt");
    act_with_file("LoadGroupList", "groups_big.txt");
    ASSERT_EQ(state().sample.GLIST.maxCoeff(), 14);
    act("SetBWCode");
    EXPECT_EQ(last_dialog().text,
              "The group list in force has more groups than the 13 default symbols, Please keep the group code table");
    EXPECT_EQ(state().symbols.altcode(0), 1);
    EXPECT_EQ(state().symbols.codearray.rows(), 14);
    EXPECT_EQ(label(tags::BWButton), "Return to Default Symbols");
    for (const char* action : {"ShowPCAAxis", "ShowProcrustes", "ShowMeans"}) EXPECT_NO_THROW(act(action)) << action;
}

// The key draws one line and one text per group. Each line starts at x = 0.1, at y = 1, 2, … in
// drawing order.
TEST_F(DorvaneSymbols, SymbolKeyShowsEveryGroupSymbolWithItsNumber) {
    act_with_file("LoadData", "sample.txt");
    act("ShowSymbolCodes");
    std::size_t lines = 0, texts = 0;
    for (rt::Handle h : rt::graphics().object(rt::gca()).children) {
        if (rt::graphics().type(h) == rt::ObjectType::Line) {
            const rt::LineObject& l = rt::graphics().line(h);
            ++lines;
            EXPECT_EQ(l.x.front(), 0.1);
            // The running count is the expected y, so this also checks that the children come in
            // group order.
            EXPECT_EQ(l.y.front(), static_cast<double>(lines));
        }
        if (rt::graphics().type(h) == rt::ObjectType::Text) ++texts;
    }
    EXPECT_EQ(lines, 13u);
    EXPECT_EQ(texts, 13u);

    act("SetBWCode");
    act("ShowSymbolCodes");
    // Only lines are counted the second time: one per black-and-white symbol, each of size 8 and
    // without fill.
    lines = 0;
    for (rt::Handle h : rt::graphics().object(rt::gca()).children) {
        if (rt::graphics().type(h) != rt::ObjectType::Line) continue;
        const rt::LineObject& l = rt::graphics().line(h);
        ++lines;
        EXPECT_EQ(l.marker_size, 8);
        EXPECT_EQ(l.marker_face, rt::ColorSpec::none()) << "every key symbol is hollow";
    }
    EXPECT_EQ(lines, 12u);
}

}  // namespace
