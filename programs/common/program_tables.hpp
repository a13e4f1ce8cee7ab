#pragma once
// The tables behind a program (program.hpp builds them): the function table
// with the figure modules' local tables, the module table and the
// registration record, owned in one place so their addresses hold for the
// life of the program.
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>
#include "display/figure_tool_policy.hpp"
#include "programs/common/figure_module.hpp"
#include "runtime/calls.hpp"

namespace kit {

// A program's parts with its state already bound (see ProgramSpec).
struct ProgramParts {
    std::string name;
    FigureModule figure;
    rt::FunctionEntry switchyard;
    std::vector<std::string> functions;
    display::FigureToolPolicy figure_tools;
    std::vector<rt::FunctionEntry> own_functions;
    std::vector<FigureModule> other_windows;
    std::vector<std::function<void(rt::Catalogue&)>> libraries;
    // The switchyard module's initialise and terminate hooks: its globals
    // start (and end) empty.
    std::function<void()> reset_state;
};

class ProgramTables {
public:
    // Registers the libraries' routines in the catalogue and builds the
    // tables. Throws std::logic_error for a table that cannot be built: a
    // name that nothing registers, a name listed twice, an own function or
    // window that the table does not list.
    explicit ProgramTables(ProgramParts parts);
    ProgramTables(const ProgramTables&) = delete;
    ProgramTables& operator=(const ProgramTables&) = delete;

    const std::string& name() const { return name_; }
    const rt::RegistrationRecord& record() const { return record_->record(); }
    const std::vector<rt::FunctionEntry>& functions() const { return record_->functions(); }
    // The feval entry of the figure module (entry 1), as the main loop calls it.
    rt::FevalFn figure_module() const;

private:
    struct Locals {
        std::vector<rt::FunctionEntry> entries;
        rt::LocalTable table;
    };
    rt::FunctionEntry figure_module_entry(const FigureModule& module, std::function<rt::Handle()> start);

    std::string name_;
    FigureModule figure_;
    std::vector<FigureModule> other_windows_;
    std::list<Locals> locals_;
    std::unique_ptr<rt::OwnedRecord> record_;
};

}  // namespace kit
