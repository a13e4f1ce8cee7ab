#pragma once
// The program kit's builder. A program describes itself once, in a
// ProgramDefinition: its name, its figure module and local callbacks, its
// switchyard with its action table, the names its function table lists (the
// counts of every library routine come from where the routine is
// registered) and its figure-tool policy. kit::Program<State> makes from that the program's state, its function
// and module tables, its registration record, its figure module and its
// action dispatch. programs/README.md shows a whole program.
#include <functional>
#include <string>
#include <vector>

#include "display/figure_tool_policy.hpp"
#include "programs/common/figure_module.hpp"
#include "programs/common/program_tables.hpp"
#include "programs/common/switchyard.hpp"
#include "runtime/calls.hpp"
#include "runtime/program_run.hpp"

namespace kit {

template <class State>
struct ProgramDefinition {
    // The program's name: playback --program NAME, and the default name and
    // layout file of its figure module.
    std::string name = {};
    // Entry 1 of the function table.
    FigureModule figure = {};
    // Entry 2 of the function table.
    Switchyard<State> switchyard = {};
    // Entries 3 onwards, in table order (TableRow): a name of a figure tool
    // (bound with figure_tools) or of a routine of the catalogue of library
    // routines, taken with the counts and local functions it was registered
    // with; the program's own function, rt::make_entry(name, nin, nout, f);
    // or a further window, FigureModule{.name = ..., .layout = ...}.
    std::vector<TableRow> functions = {};
    // The program's variant of the figure tools.
    display::FigureToolPolicy figure_tools = {};
    // Registrations of libraries beyond the runtime's, graphics', core's and display's,
    // which are always registered: [](rt::Catalogue& c) {
    // stats::register_routines(c, show_means); }, ...
    std::vector<std::function<void(rt::Catalogue&)>> libraries = {};
};

// One running program: its state and its tables. Not copyable: the entries
// of its tables act on its own state.
template <class State>
class Program {
public:
    explicit Program(const ProgramDefinition<State>& definition)
        : switchyard_(definition.switchyard), tables_(parts(definition)) {}
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The switchyard's globals.
    State state;

    const std::string& name() const { return tables_.name(); }
    const rt::RegistrationRecord& record() const { return tables_.record(); }
    const std::vector<rt::FunctionEntry>& functions() const { return tables_.functions(); }
    // The feval entry of the figure module, as the main loop calls it.
    rt::FevalFn figure_module() const { return tables_.figure_module(); }
    // One event of the switchyard, as a control calls it.
    void act(const std::string& action, const rt::Value& fpass = rt::Value()) {
        dispatch(switchyard_, state, action, fpass);
    }
    // What the program offers playback and the generated main().
    rt::ProgramInfo info() const {
        return {name(), figure_module(), [this]() -> const rt::RegistrationRecord& { return record(); }};
    }

private:
    ProgramParts parts(const ProgramDefinition<State>& definition) {
        ProgramParts p;
        p.name = definition.name;
        p.figure = definition.figure;
        if (definition.switchyard.takes_fpass)
            p.switchyard =
                rt::make_entry(definition.switchyard.name, 2, 0,
                               [this](const rt::Value& action, const rt::Value& fpass) { act(action.text(), fpass); });
        else
            p.switchyard = rt::make_entry(definition.switchyard.name, 1, 0,
                                          [this](const rt::Value& action) { act(action.text()); });
        p.functions = definition.functions;
        p.figure_tools = definition.figure_tools;
        p.libraries = definition.libraries;
        p.reset_state = [this] { state = State{}; };
        return p;
    }

    Switchyard<State> switchyard_;
    ProgramTables tables_;
};

// The program a suite program is: the Program of its one definition. A test or a
// benchmark makes a fresh one; the_program() is the one of this process.
template <class State, const ProgramDefinition<State>& (*Definition)()>
class ProgramOf : public Program<State> {
public:
    ProgramOf() : Program<State>(Definition()) {}

    static ProgramOf& the_program() {
        static ProgramOf p;
        return p;
    }
};

}  // namespace kit
