// A tiny program on the program kit for playback's own tests: a window with
// a few controls, a switchyard whose actions use every kind of dialog, and a
// routine with two outputs for `print`.
#include <string>
#include <tuple>

#include "graphics/graphics.hpp"
#include "programs/common/program.hpp"
#include "runtime/console.hpp"
#include "runtime/error.hpp"
#include "runtime/frontend.hpp"
#include "runtime/text.hpp"

namespace {

using rt::Value;

// Each call writes one console line, which playback prints among its own output.
void say(const std::string& s) { rt::console().write(s + "\n"); }

struct State {};

// A cancelled file dialog ends the action silently. Otherwise the chosen file's name goes into
// FileBox and a message box follows, so a script needs "file PATH" queued before this runs.
void Load(State&, const Value&) {
    auto f = rt::frontend().uigetfile("*.txt", "Load Data");
    if (!f) return;
    rt::set(rt::find_tag("FileBox"), "String", Value(f->name));
    rt::frontend().msgbox("Loaded " + f->name, "Load");
}

void Ask(State&, const Value&) {
    // Both prompts have defaults. A script's "answer TEXT" fills only Angle, so Steps stays "3"; a
    // cancelled dialog prints "no answer".
    auto a = rt::frontend().inputdlg({"Angle", "Steps"}, "Rotation", {"10", "3"});
    if (!a) {
        say("no answer");
        return;
    }
    say("angle " + (*a)[0] + ", steps " + (*a)[1]);
    // The question needs its own queued "button" line, after the answer line for the input dialog.
    std::string b = rt::frontend().questdlg("Keep it?", "Question", {"Yes", "No"}, "Yes");
    say("kept: " + b);
}

void Pick(State&, const Value&) {
    // The picked point is drawn as a red circle with hold on, and the coordinates and button are
    // printed.
    auto p = rt::frontend().ginput();
    if (!p) {
        say("pick cancelled");
        return;
    }
    rt::hold(true);
    rt::plot(p->x, p->y, "ro", {{"MarkerSize", 3}});
    say("picked " + rt::num2str(p->x) + " " + rt::num2str(p->y) + " button " + std::to_string(p->button));
}

void Draw(State&, const Value&) {
    // The scale comes from ScaleBox only when it holds exactly one number; otherwise it is 1. For
    // example, "2" draws points at (0,0), (2,0) and (0,2).
    const rt::Matrix typed = rt::str2num(rt::get_text(rt::find_tag("ScaleBox"), "String"));
    const double scale = typed.size() == 1 ? typed(0, 0) : 1.0;
    rt::cla();
    rt::hold(true);
    rt::Matrix x(1, 3), y(1, 3);
    x << 0, scale, 0;
    y << 0, 0, scale;
    for (int i = 0; i < 3; ++i) rt::plot(x(0, i), y(0, i), "k.", {{"MarkerSize", 3}});
    // When NumberButton's Value is nonzero, each point gets its number 1 to 3 as a label, offset
    // by 0.02 in x and y.
    if (rt::get_number(rt::find_tag("NumberButton"), "Value") != 0)
        for (int i = 0; i < 3; ++i) rt::text(x(0, i) + 0.02, y(0, i) + 0.02, std::to_string(i + 1));
    rt::title("Triangle");
    rt::axis("auto");
    rt::axis("equal");
}

void Fail(State&, const Value&) {
    // The Pointer is set before the throw and is not restored here, so a script can read it
    // afterwards with get.
    rt::set(rt::gcf(), "Pointer", Value("watch"));
    throw rt::Error("Index exceeds matrix dimensions.");
}

// This action reports through an error dialog instead of throwing.
void Error(State&, const Value&) { rt::frontend().errordlg("Group list and data do not match", "Load error"); }

// The action prints the scalar of the value passed with it.
void Method(State&, const Value& fpass) { say("method " + rt::num2str(fpass.scalar())); }

const kit::ProgramDefinition<State>& definition() {
    // The definition is built once, on the first call, and reused afterwards. Names the switchyard
    // does not know go to the fall-through, which prints "NAME not understood".
    static const kit::ProgramDefinition<State> s{
        .name = "PlaybackTest",
        .figure = {.callbacks = {"button1_Callback"}},
        .switchyard = {"testsw",
                       true,
                       {{"Load", Load},
                        {"Ask", Ask},
                        {"Pick", Pick},
                        {"Draw", Draw},
                        {"Fail", Fail},
                        {"Error", Error},
                        {"Method", Method}},
                       kit::fall_through_console_with_action("%s not understood\n")},
        .functions = {rt::make_entry("addtwo", 2, 2,
                                     [](rt::Matrix a, rt::Matrix b) {
                                         // Operands of different sizes raise the runtime
                                         // size-mismatch error.
                                         if (a.rows() != b.rows() || a.cols() != b.cols()) rt::errors::size_mismatch();
                                         // Returns the sum and the difference: for example, [1 2]
                                         // and [3 4] give [4 6] and [-2 -2].
                                         return std::make_tuple(rt::Matrix(a + b), rt::Matrix(a - b));
                                     })},
    };
    return s;
}

kit::Program<State>& program() {
    // One Program per process, built from the static definition on first use.
    static kit::Program<State> p(definition());
    return p;
}

}  // namespace

// Returns the info of the single Program instance.
rt::ProgramInfo shapes_program_info_PlaybackTest() { return program().info(); }
