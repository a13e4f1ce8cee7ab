#pragma once
// The tables behind a program (program.hpp builds them): the function table
// with the figure modules' local tables, the module table and the
// registration record, owned in one place so their addresses hold for the
// life of the program.
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "display/figure_tool_policy.hpp"
#include "programs/common/figure_module.hpp"
#include "runtime/calls.hpp"

namespace kit {

// One entry of a program's function table after the switchyard, written once
// where the table has it: a name, looked up among the figure tools (bound with
// the program's policy) and the catalogue of library routines, which bring
// their counts; or the program's own function (or its own variant of a
// library routine, core::getconsensus_entry(policy)); or a further window
// with a figure module of its own (Teskin's AuxBox; name and layout given).
class TableRow {
public:
    TableRow(const char* name) : row_(std::string(name)) {}
    TableRow(std::string name) : row_(std::move(name)) {}
    TableRow(rt::FunctionEntry own) : row_(std::move(own)) {}
    TableRow(FigureModule window) : row_(std::move(window)) {}

    const std::string& name() const;
    // The library routine's or figure tool's name; nullptr for the others.
    const std::string* by_name() const { return std::get_if<std::string>(&row_); }
    const rt::FunctionEntry* own() const { return std::get_if<rt::FunctionEntry>(&row_); }
    const FigureModule* window() const { return std::get_if<FigureModule>(&row_); }

private:
    std::variant<std::string, rt::FunctionEntry, FigureModule> row_;
};

// A program's parts with its state already bound (see ProgramDefinition).
struct ProgramParts {
    std::string name;
    FigureModule figure;
    rt::FunctionEntry switchyard;
    std::vector<TableRow> functions;
    display::FigureToolPolicy figure_tools;
    std::vector<std::function<void(rt::Catalogue&)>> libraries;
    // The switchyard module's initialise and terminate hooks: its globals
    // start (and end) empty.
    std::function<void()> reset_state;
};

class ProgramTables {
public:
    // Registers the libraries' routines in the catalogue and builds the
    // tables. Throws std::logic_error for a table that cannot be built: a
    // name that nothing registers, a name listed twice, a window without its
    // name or layout.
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
    // Their figure modules' entries refer to them.
    std::list<FigureModule> other_windows_;
    std::list<Locals> locals_;
    std::unique_ptr<rt::OwnedRecord> record_;
};

}  // namespace kit
