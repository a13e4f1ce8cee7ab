#pragma once
// One running Dorvane: its state, its function table with the figure
// module's local callbacks, its module table and its registration record.
#include <vector>
#include "programs/dorvane/state.hpp"
#include "runtime/calls.hpp"

namespace dorvane {

class Program {
public:
    Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    State state;

    const rt::RegistrationRecord& record() const { return record_; }
    // The feval entry of the figure module `Dorvane`, as the main loop calls it.
    rt::FevalFn figure_module() const;
    const std::vector<rt::FunctionEntry>& functions() const { return functions_; }
    const rt::LocalTable& callbacks() const { return callback_table_; }

private:
    std::vector<rt::FunctionEntry> callbacks_;
    rt::LocalTable callback_table_;
    std::vector<rt::FunctionEntry> functions_;
    std::vector<rt::ModuleEntry> modules_;
    rt::RegistrationRecord record_;
};

// The program of this process.
Program& program();

// The 44 local callbacks of the figure module, in the order of its local table.
const std::vector<const char*>& callback_names();
// What a local callback shows: its name with the underscore as a blank, then
// " not implemented yet.".
std::string callback_text(const std::string& name);

// The figure module: start-up without inputs (opens the window); with a text
// first, the call of the function of that name with the other inputs inside
// an error trap that shows the error on the console. varargin holds the inputs;
// the outputs are returned as varargout.
rt::List figure_module(int nargout, const rt::List& varargin);

}  // namespace dorvane
