// The builder: tables from a program's description, start-up, the figure
// module's dispatch and the switchyard.
#include <stdexcept>

#include "display/window_tags.hpp"
#include "graphics/layout/layout_file.hpp"
#include "graphics/layout/layout_tags.hpp"
#include "kit_fixture.hpp"
#include "programs/common/kit_tags.hpp"
#include "programs/common/score_analysis.hpp"
#include "runtime/error.hpp"
#include "runtime/tests/source_paths.hpp"

namespace kittest {
namespace {

using ProgramTables = KitTest;

// The record built from probe_definition lists its functions in the definition's order, and the
// test requires module_count to be exactly two more than function_count. The check passes only if
// rt::check_record accepts the record as well.
TEST_F(ProgramTables, TableListsTheNamesInOrderWithTheCountsOfTheirRegistration) {
    const kit::Program<ProbeState>& p = make(probe_definition());
    const rt::RegistrationRecord& r = p.record();
    EXPECT_NO_THROW(rt::check_record(r));
    const std::vector<std::string> names = {"KitProbe", "probesw", "setsymbolfill", "getpsup",
                                            "twice",    "stopped", "KitAux",        "guidata"};
    // Asserting the count first stops the loop below from indexing past the end of functions when
    // the table is short.
    ASSERT_EQ(r.function_count, static_cast<int>(names.size()));
    EXPECT_EQ(r.module_count, r.function_count + 2);
    for (int i = 0; i < r.function_count; ++i) EXPECT_EQ(r.functions[i].name, names[static_cast<std::size_t>(i)]);
    // getpsup and guidata come from the library catalogue rather than from the program. Their
    // listed entries must carry the same input count, output count and number of locals as the
    // registered ones.
    for (const char* library : {"getpsup", "guidata"}) {
        const rt::FunctionEntry* registered = rt::catalogue().find(library);
        // Stops the test before the registered entry's fields are read through a null pointer.
        ASSERT_NE(registered, nullptr);
        const rt::FunctionEntry* listed = rt::find_function(library);
        EXPECT_EQ(listed->nin, registered->nin) << library;
        EXPECT_EQ(listed->nout, registered->nout) << library;
        EXPECT_EQ(listed->locals->count, registered->locals->count) << library;
    }
    // The figure modules with their placeholder callbacks (three fixed inputs
    // and a list, a list out).
    for (const auto& [i, count] : {std::pair{0, 2}, std::pair{6, 1}}) {
        const rt::FunctionEntry& m = r.functions[i];
        EXPECT_EQ(m.nin, -1);
        EXPECT_EQ(m.nout, -1);
        ASSERT_EQ(m.locals->count, count) << m.name;
        EXPECT_EQ(m.locals->entries[0].nin, -4);
        EXPECT_EQ(m.locals->entries[0].nout, -1);
    }
    // Index 1 is probesw. By default it takes the action name and its parameter, so it has two
    // inputs and no outputs.
    EXPECT_EQ(r.functions[1].nin, 2);
    EXPECT_EQ(r.functions[1].nout, 0);
    // Calls twice by name through the table: an input of 4 gives 8.
    EXPECT_EQ(rt::feval("twice", 1, {rt::Value(4.0)}).at(0).scalar(), 8);
}

// Each case changes a fresh definition in one way: an unknown routine, a name listed twice (as a
// plain name, as an own entry or as a window), or a window without a layout. Building the Program
// must throw std::logic_error, and its message must contain the case's text.
TEST_F(ProgramTables, TablesThatCannotWorkAreRefusedNamingTheProblem) {
    struct Case {
        void (*change)(kit::ProgramDefinition<ProbeState>&);
        const char* named;
    };
    const Case cases[] = {
        {[](auto& s) { s.functions.push_back("no_such_routine"); }, "no_such_routine"},
        {[](auto& s) { s.functions.push_back("getpsup"); }, "getpsup is listed twice"},
        {[](auto& s) { s.functions.push_back("probesw"); }, "probesw is listed twice"},
        // An own function or a window under a name the table already has.
        {[](auto& s) { s.functions.push_back(rt::make_entry("getpsup", 0, 0, [] {})); }, "getpsup is listed twice"},
        {[](auto& s) { s.functions.push_back(kit::FigureModule{.name = "KitAux", .layout = "KitAux"}); },
         "KitAux is listed twice"},
        {[](auto& s) { s.functions.push_back(kit::FigureModule{.name = "KitAux2"}); }, "needs its name and its layout"},
    };
    for (const Case& c : cases) {
        // A new copy for each case keeps one case's change out of the cases after it.
        kit::ProgramDefinition<ProbeState> definition = probe_definition();
        c.change(definition);
        try {
            kit::Program<ProbeState> p(definition);
            ADD_FAILURE() << "built with " << c.named;
        } catch (const std::logic_error& e) {
            // Only the named text has to occur somewhere in the message, so the rest of its
            // wording may differ.
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
}

// setsymbolfill fills the markers only for exactly 1. With 1, MarkerFaceColor takes the "ro"
// line's red, [1 0 0]; with 2 it stays "none".
TEST_F(ProgramTables, FigureToolsAreBoundWithTheProgramsPolicy) {
    start();
    const rt::Handle ax = rt::gca();
    rt::plot(rt::Matrix{{0, 1}}, rt::Matrix{{0, 1}}, "ro");
    // The line just plotted is the axes' last child.
    const rt::Handle line = rt::graphics().object(ax).children.back();
    rt::feval("setsymbolfill", 0, {rt::Value(ax), rt::Value(2.0)});  // only exactly 1 fills here
    EXPECT_EQ(rt::get_text(line, "MarkerFaceColor"), "none");
    rt::feval("setsymbolfill", 0, {rt::Value(ax), rt::Value(1.0)});
    EXPECT_EQ(rt::get(line, "MarkerFaceColor").matrix(), (rt::Matrix{{1, 0, 0}}));
}

// Load raises loads to 1. Running the record's initializers sets it back to 0, so the initializers
// reach the program's own state.
TEST_F(ProgramTables, InitialiseHooksEmptyTheState) {
    kit::Program<ProbeState>& p = make(probe_definition());
    p.act("Load");
    EXPECT_EQ(p.state.loads, 1);
    rt::run_initializers(p.record());
    EXPECT_EQ(p.state.loads, 0);
}

using StartUp = KitTest;

// Calling the figure module with one output and no inputs opens the window and returns its handle.
// Its colour is the root's default uicontrol background, and its guidata holds the FileBox handle.
TEST_F(StartUp, OpensTheWindowSetsItsColourHandlesAndReferenceAngle) {
    const rt::List out = make(probe_definition()).figure_module()(1, {});
    ASSERT_EQ(out.size(), 1u);
    const rt::Handle fig = out[0].scalar();
    EXPECT_EQ(rt::graphics().figures(), rt::Handles{fig});
    EXPECT_EQ(rt::get(fig, "Color").matrix(), rt::get(rt::root_handle, "defaultUicontrolBackgroundColor").matrix());
    EXPECT_TRUE(rt::guidata(fig).record().has("FileBox"));
    // "auto" in the angle box: the settings file, missing here, gives 0.
    EXPECT_EQ(rt::get_text(kit::find(tags::RefAngleBox), "String"), "0");

    // Again: the same window, no output asked, none given.
    EXPECT_TRUE(program_->figure_module()(0, {}).empty());
    // The second call opens no further figure, so the only figure is still the first one.
    EXPECT_EQ(rt::graphics().figures(), rt::Handles{fig});
}

// after_open reads the colour that the layout gave. With set_colour off, that colour stays
// afterwards, and with ref_angle_setup off the angle box keeps the layout's "auto".
TEST_F(StartUp, StepsAfterOpeningComeBeforeTheColour) {
    kit::ProgramDefinition<ProbeState> definition = probe_definition();
    rt::Matrix colour_seen;
    definition.figure.after_open = [&](rt::Handle fig) { colour_seen = rt::get(fig, "Color").matrix(); };
    definition.figure.set_colour = false;
    definition.figure.ref_angle_setup = false;
    start(definition);
    const rt::Matrix layout_colour{{0.5, 0.6, 0.7}};
    EXPECT_EQ(colour_seen, layout_colour);
    EXPECT_EQ(rt::get(rt::gcf(), "Color").matrix(), layout_colour);  // kept without set_colour
    EXPECT_EQ(rt::get_text(kit::find(tags::RefAngleBox), "String"), "auto");
}

// A tag that no layout holds does not compile: the window calls take the
// constants generated from the layouts. What a kit feature or a display
// routine reads by its own constants, a program asserts its layouts hold.
TEST(LayoutTags, TheGeneratedTagsAreTheLayoutsAndTheAssertsFindWhatIsMissing) {
    // These checks run at compile time, so a tag set that the layouts do not hold fails the build
    // instead of the test.
    static_assert(kit::holds_tags(tags::layout_tags, {tags::FileBox, tags::AuxResults}));
    static_assert(kit::holds_tags(tags::layout_tags, {display::tags::RefAngleBox}));
    static_assert(!kit::holds_tags(tags::layout_tags, display::tags::deformation_display));
    static_assert(!kit::holds_tags(tags::layout_tags, kit::display_settings_tags));
    static_assert(!kit::holds_tags(tags::layout_tags, {kit::Tag{"ExagerationBox"}}));
    static_assert(kit::holds_tags(tags::layout_tags, kit::ControlGroup{tags::FileBox, tags::NumberBox}));
    static_assert(!kit::holds_tags(tags::layout_tags, kit::sample_load_controls));
    static_assert(!kit::holds_score_analysis_tags(tags::layout_tags));

    // Both windows' tags, in the order of their files.
    std::vector<std::string> read;
    // The tags are read from the two JSON layouts in this order, so the generated list must be the
    // concatenation KitProbe then KitAux.
    for (const char* layout : {"KitProbe.json", "KitAux.json"}) {
        const std::vector<std::string> t =
            rt::layout::layout_tags(rt::layout::read_layout(std::filesystem::path(SHAPES_TEST_DATA) / layout));
        read.insert(read.end(), t.begin(), t.end());
    }
    std::vector<std::string> generated;
    // Each generated tag is turned into its name so that it can be compared with the strings read
    // from the files.
    for (const kit::Tag t : tags::layout_tags) generated.emplace_back(t.name());
    EXPECT_EQ(generated, read);
}

using FigureModule = KitTest;

// Reading the console empties it, which is why each check below sees only what the call before it
// printed. The three trailing numbers fill the placeholder callback's three fixed inputs.
TEST_F(FigureModule, CallsByNameRunInsideItsTrap) {
    start();
    console();
    rt::feval("KitProbe", 0, {rt::Value("pushbutton1_Callback"), rt::Value(1.0), rt::Value(2.0), rt::Value(3.0)});
    EXPECT_EQ(console(), "pushbutton1 Callback not implemented yet.\n");
    // KitAux dispatches its own callbacks the same way, with the underscore in the name printed as
    // a space.
    rt::feval("KitAux", 0, {rt::Value("AuxResults_Callback"), rt::Value(1.0), rt::Value(2.0), rt::Value(3.0)});
    EXPECT_EQ(console(), "AuxResults Callback not implemented yet.\n");

    // Another window's callback, an unknown name: the error text, no throw.
    rt::feval("KitProbe", 0, {rt::Value("AuxResults_Callback")});
    // Inside the trap, an error is printed to the console instead of being thrown.
    EXPECT_NE(console().find("AuxResults_Callback"), std::string::npos);
    // probesw declares two inputs, so passing Load with two more values is three and is refused.
    rt::feval("KitProbe", 0, {rt::Value("probesw"), rt::Value("Load"), rt::Value(1.0), rt::Value(2.0)});
    EXPECT_NE(console().find("declared number of inputs (2)"), std::string::npos);

    // Outputs pass through; a first input that is not a text does nothing.
    EXPECT_EQ(rt::feval("KitProbe", 1, {rt::Value("twice"), rt::Value(2.5)}).at(0).scalar(), 5);
    // A number as the first input names nothing, so nothing runs and the console stays empty.
    EXPECT_TRUE(rt::feval("KitProbe", 0, {rt::Value(5.0)}).empty());
    EXPECT_EQ(console(), "");

    // A loop the user stopped is no error: it passes to the dispatcher, which
    // ends the action quietly.
    EXPECT_THROW(rt::feval("KitProbe", 0, {rt::Value("stopped")}), rt::WorkStopped);
    EXPECT_EQ(console(), "");
}

using Switchyards = KitTest;

// Dense stores its parameter in state.fpass, and "none" when no parameter is given. Action names
// match case-sensitively, so "dense" falls through. Asking probesw for an output throws rt::Error.
TEST_F(Switchyards, ActionsGetTheirParameterAndUnknownNamesFallThrough) {
    kit::Program<ProbeState>& p = start();
    console();
    rt::feval("probesw", 0, {rt::Value("Dense"), rt::Value("k:")});
    EXPECT_EQ(p.state.fpass, "k:");
    rt::feval("probesw", 0, {rt::Value("Dense")});
    EXPECT_EQ(p.state.fpass, "none");
    rt::feval("probesw", 0, {rt::Value("dense")});
    EXPECT_EQ(console(), "Fell through case!");
    EXPECT_THROW(rt::feval("probesw", 1, {rt::Value("Load")}), rt::Error);
}

// With takes_fpass off, probesw declares one input, and a second one is refused with the exact
// run-time error text.
TEST_F(Switchyards, WithoutParameterTheActionNameIsTheOnlyInput) {
    kit::ProgramDefinition<ProbeState> definition = probe_definition();
    definition.switchyard.takes_fpass = false;
    kit::Program<ProbeState>& p = start(definition);
    rt::feval("probesw", 0, {rt::Value("Dense")});
    EXPECT_EQ(p.state.fpass, "none");
    try {
        rt::feval("probesw", 0, {rt::Value("Dense"), rt::Value(2.0)});
        ADD_FAILURE();
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.text(),
                  "Run-time Error: File: probesw Line: 1 Column: 1 The function \"probesw\" was called with more "
                  "than the declared number of inputs (1).");
    }
    // Even a direct call hands the actions no parameter.
    p.act("Dense", rt::Value(3.0));
    // Even when act is given a value, takes_fpass off still leaves the action without its
    // parameter.
    EXPECT_EQ(p.state.fpass, "none");
}

// Each fall-through is tried against a local switchyard on a local state. The console form puts
// the action in place of %s, the message form shows a titleless msgbox, and the call form runs a
// table function by name.
TEST_F(Switchyards, EachProgramsFallThrough) {
    start();
    console();
    ProbeState s;
    // The table holds only Load, so "cleardata" falls through every time.
    kit::Switchyard<ProbeState> sw{"probesw", true, {{"Load", Load}}, {}};

    sw.fall_through = kit::fall_through_console_with_action("Fell through system! %s");
    kit::dispatch(sw, s, "cleardata", rt::Value());
    EXPECT_EQ(console(), "Fell through system! cleardata");

    sw.fall_through = kit::fall_through_message("Fell through Loop!");
    kit::dispatch(sw, s, "cleardata", rt::Value());
    ASSERT_EQ(fe().shown().size(), 1u);
    EXPECT_EQ(fe().shown()[0].kind, "msgbox");
    EXPECT_EQ(fe().shown()[0].text, "Fell through Loop!");
    EXPECT_EQ(fe().shown()[0].title, "");

    // A call by name of the program's table.
    sw.fall_through = kit::fall_through_call("probesw", {rt::Value("Dense"), rt::Value("from the fall-through")});
    kit::dispatch(sw, s, "cleardata", rt::Value());
    // The called probesw changes the program's own state, not the local s.
    EXPECT_EQ(program_->state.fpass, "from the fall-through");

    // With no fall-through, an unknown action does nothing and prints nothing, while Load still
    // runs on s.
    sw.fall_through = nullptr;
    kit::dispatch(sw, s, "cleardata", rt::Value());
    kit::dispatch(sw, s, "Load", rt::Value());
    EXPECT_EQ(s.loads, 1);
    EXPECT_EQ(console(), "");
}

}  // namespace
}  // namespace kittest
