// A tiny program for playback's own tests: a window with a few controls, a
// switchyard whose actions use every kind of dialog, and a routine with two
// outputs for `print`.
#include <memory>
#include <string>
#include <vector>
#include "runtime/calls.hpp"
#include "runtime/console.hpp"
#include "runtime/error.hpp"
#include "runtime/frontend.hpp"
#include "runtime/graphics/graphics.hpp"
#include "runtime/layout/openfig.hpp"
#include "runtime/main_loop.hpp"
#include "runtime/text.hpp"

namespace {

using rt::List;
using rt::Value;

void say(const std::string& s) { rt::console().write(s + "\n"); }

List figure_module(int nargout, const List& args) {
    if (args.empty() || (args.size() == 1 && args[0].is_list() && args[0].list().empty())) {
        rt::Handle fig = rt::openfig("PlaybackTest", "reuse");
        rt::set(fig, "Color", rt::get(0, "defaultUicontrolBackgroundColor"));
        rt::guidata(fig, Value(rt::guihandles(fig)));
        if (nargout > 0) return {Value(List{Value(fig)})};  // varargout
        return {};
    }
    // Called with a name first: that function, the rest as its inputs, in a trap.
    const List& in = args[0].is_list() ? args[0].list() : args;
    if (in.empty() || !in[0].is_text()) return {};
    try {
        List rest(in.begin() + 1, in.end());
        return {Value(rt::feval(in[0].text(), nargout, rest))};
    } catch (const std::exception& e) {
        say(e.what());
        return {};
    }
}

List button1_callback(int, const List&) {
    say("button1 Callback not implemented yet.");
    return {};
}

void testsw(const std::string& action, const Value& fpass) {
    if (action == "Load") {
        auto f = rt::frontend().uigetfile("*.txt", "Load Data");
        if (!f) return;
        rt::set(rt::find_tag("FileBox"), "String", Value(f->name));
        rt::frontend().msgbox("Loaded " + f->name, "Load");
    } else if (action == "Ask") {
        auto a = rt::frontend().inputdlg({"Angle", "Steps"}, "Rotation", {"10", "3"});
        if (!a) {
            say("no answer");
            return;
        }
        say("angle " + (*a)[0] + ", steps " + (*a)[1]);
        std::string b = rt::frontend().questdlg("Keep it?", "Question", {"Yes", "No"}, "Yes");
        say("kept: " + b);
    } else if (action == "Pick") {
        auto p = rt::frontend().ginput();
        if (!p) {
            say("pick cancelled");
            return;
        }
        rt::hold(true);
        rt::plot(p->x, p->y, "ro", {{"MarkerSize", 3}});
        say("picked " + rt::num2str(p->x) + " " + rt::num2str(p->y) + " button " + std::to_string(p->button));
    } else if (action == "Draw") {
        rt::Handle h = rt::find_tag("ScaleBox");
        double scale = rt::str2num(rt::get_text(h, "String")).size() == 1
                           ? rt::str2num(rt::get_text(h, "String"))(0, 0)
                           : 1.0;
        rt::cla();
        rt::hold(true);
        rt::Matrix x(1, 3), y(1, 3);
        x << 0, scale, 0;
        y << 0, 0, scale;
        for (int i = 0; i < 3; ++i) rt::plot(x(0, i), y(0, i), "k.", {{"MarkerSize", 3}});
        if (rt::get_number(rt::find_tag("NumberButton"), "Value") != 0)
            for (int i = 0; i < 3; ++i) rt::text(x(0, i) + 0.02, y(0, i) + 0.02, std::to_string(i + 1));
        rt::title("Triangle");
        rt::axis("auto");
        rt::axis("equal");
    } else if (action == "Fail") {
        rt::set(rt::gcf(), "Pointer", Value("watch"));
        throw rt::Error("Index exceeds matrix dimensions.");
    } else if (action == "Error") {
        rt::frontend().errordlg("Group list and data do not match", "Load error");
    } else if (action == "Method") {
        say("method " + rt::num2str(fpass.scalar()));
    } else {
        say(action + " not understood");
    }
}

struct Program {
    std::vector<rt::FunctionEntry> locals;
    rt::LocalTable local_table;
    std::vector<rt::FunctionEntry> functions;
    std::vector<rt::ModuleEntry> modules;
    rt::RegistrationRecord record;

    Program() {
        locals.push_back({"button1_Callback", button1_callback, -4, -1, nullptr});
        local_table = {static_cast<int>(locals.size()), locals.data()};
        functions.push_back({"PlaybackTest", figure_module, -1, -1, &local_table});
        functions.push_back(rt::make_entry("testsw", 2, 0, [](std::string action, std::optional<Value> fpass) {
            testsw(action, fpass.value_or(Value()));
        }));
        functions.push_back(rt::make_entry("addtwo", 2, 2, [](rt::Matrix a, rt::Matrix b) {
            if (a.rows() != b.rows() || a.cols() != b.cols()) rt::errors::size_mismatch();
            return std::make_tuple(rt::Matrix(a + b), rt::Matrix(a - b));
        }));
        modules = rt::runtime_library_modules();
        for (std::size_t i = 0; i < functions.size(); ++i) modules.push_back({[] {}, [] {}});
        record = rt::make_record(functions, modules);
    }
};

const rt::RegistrationRecord& record() {
    static Program p;
    return p.record;
}

}  // namespace

rt::ProgramInfo shapes_program_info_playback_test_program() {
    return {"PlaybackTest", figure_module, record};
}
