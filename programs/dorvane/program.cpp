// Dorvane's registration record: the function table in its documented order
// with its documented counts, one module per function after the runtime
// libraries' two.
#include "programs/dorvane/program.hpp"

#include <utility>
#include "display/register_routines.hpp"
#include "core/register_routines.hpp"
#include "display/register_routines.hpp"
#include "runtime/graphics/register_routines.hpp"
#include "runtime/name_routines.hpp"
#include "programs/dorvane/switchyard.hpp"
#include "runtime/console.hpp"
#include "runtime/main_loop.hpp"

namespace dorvane {

namespace {

struct Row {
    const char* name;
    int nin, nout;
};

// Every row after the figure module, the switchyard and the figure tools,
// taken from the catalogue of library routines with these counts.
constexpr Row library_rows[] = {
    {"RefAngleSetup", 1, 1},  {"guidata", 2, 1},      {"guihandles", 1, 1},      {"openfig", 2, 1},
    {"basereg", 3, 1},        {"centerref", 1, 1},    {"centsize", 1, 1},        {"checkpcaRoot", 3, 1},
    {"cla", -1, 1},           {"getconsensus", 1, 2}, {"getpsup", 2, 1},         {"getpw_arbit", 3, 2},
    {"meth3sup", 1, 1},       {"mfload", 1, 2},       {"msgboxd", -1, -1},       {"refstandardize", 1, 1},
    {"showpw5", 14, 3},       {"showshape", 2, 1},    {"showshape_rot", 3, 1},   {"showshapec", 3, 1},
    {"title", -2, 1},         {"dload", 1, 1},        {"isvarname", 1, 1},       {"movegui", -1, 0},
    {"centpos", 1, 1},        {"gettpse", 1, 1},      {"gettspl", 1, 1},         {"scpcoeff_arbrot", 4, 1},
    {"vertxy", 1, 1},         {"aheadw", 5, 1},       {"contourf", -1, 3},       {"quiver", -1, 1},
    {"reversepw6u", 2, 1},    {"reversepwarb", 2, 1}, {"rftra", 2, 1},           {"rotationhandler", 4, 2},
    {"wsspline", 3, 1},       {"xyfromvert", 2, 1},   {"iskeyword", 1, 1},       {"uspline", 2, 1},
    {"formrotate", 2, 1},     {"uniparmproc", 1, 1},  {"contours", -1, 2},       {"UniArbitrary", 1, 1},
    {"eigsort", 2, 2},
};

rt::FunctionEntry library_entry(const Row& r) { return rt::catalogue().pick(r.name, r.nin, r.nout); }

// The routines of the libraries Dorvane links, into the catalogue.
void register_library_routines() {
    rt::register_graphics_routines(rt::catalogue());
    rt::register_name_routines(rt::catalogue());
    core::register_routines(rt::catalogue());
    display::register_routines(rt::catalogue());
}

// The figure tools, in Dorvane's variants.
constexpr const char* figure_tool_names[] = {"setsymbolfill",    "incrementsymbolsize", "incrementlinethickness",
                                             "CopyBigImage",     "setlinethickness",    "setsymbolbw",
                                             "spiffyfish",       "boringcursor",        "CopyImageEPS"};

}  // namespace

Program::Program() {
    register_library_routines();

    for (const char* name : callback_names()) {
        rt::FunctionEntry e;
        e.name = name;
        e.nin = -4;
        e.nout = -1;
        e.locals = nullptr;  // local functions run in their module's table
        e.entry = [text = callback_text(name)](int, const rt::List&) -> rt::List {
            rt::console().write(text + "\n");
            return {rt::List{}};
        };
        callbacks_.push_back(std::move(e));
    }
    callback_table_.count = static_cast<int>(callbacks_.size());
    callback_table_.entries = callbacks_.data();

    rt::FunctionEntry module;
    module.name = "Dorvane";
    module.nin = -1;
    module.nout = -1;
    module.locals = &callback_table_;
    module.entry = [](int nargout, const rt::List& args) {
        return dorvane::figure_module(nargout, args.empty() ? rt::List{} : args.front().list());
    };
    functions_.push_back(std::move(module));

    functions_.push_back(rt::make_entry("Dorvanesw", 2, 0, [this](const rt::Value& action, const rt::Value& fpass) {
        Dorvanesw(state, action.text(), fpass);
    }));
    for (const char* tool : figure_tool_names)
        functions_.push_back(display::figure_tool_entry(tool, display::Program::Dorvane));
    for (const Row& r : library_rows) functions_.push_back(library_entry(r));

    modules_ = rt::runtime_library_modules();
    for (const rt::FunctionEntry& f : functions_) {
        if (f.name == "Dorvanesw")
            // The switchyard's globals start empty.
            modules_.push_back({[this] { state = State{}; }, [this] { state = State{}; }});
        else
            modules_.push_back({[] {}, [] {}});
    }
    record_ = rt::make_record(functions_, modules_);
}

rt::FevalFn Program::figure_module() const {
    const rt::FunctionEntry* entry = &functions_.front();
    return [entry](int nargout, const rt::List& args) { return rt::call_entry(*entry, nargout, args); };
}

Program& program() {
    static Program p;
    return p;
}

}  // namespace dorvane

rt::ProgramInfo shapes_program_info_dorvane_program() {
    dorvane::Program& p = dorvane::program();
    return {"Dorvane", p.figure_module(), [&p]() -> const rt::RegistrationRecord& { return p.record(); }};
}
