/*
 * Builds a program's function table, hook table and registration record from its parts. The
 * constructor registers the libraries in rt::catalogue(), then places the figure module at entry 1
 * and the switchyard at entry 2. It resolves each listed row in order and hands both tables to an
 * rt::OwnedRecord that is checked at once. Figure module entries point at local tables and window
 * copies kept in std::list members, whose elements never move, so those pointers hold for the life
 * of the ProgramTables.
 */
#include "programs/common/program_tables.hpp"

#include <set>
#include <stdexcept>
#include <utility>

#include "core/register_routines.hpp"
#include "display/register_routines.hpp"
#include "graphics/register_routines.hpp"
#include "graphics/render/fonts.hpp"
#include "programs/common/load_file.hpp"
#include "programs/common/picture_exports.hpp"
#include "runtime/console.hpp"
#include "runtime/name_routines.hpp"
#include "runtime/statistics_routines.hpp"

namespace kit {

namespace {

// A FigureModule left at its defaults takes the program's name for both its name and its layout.
void defaults(FigureModule& m, const std::string& program) {
    if (m.name.empty()) m.name = program;
    if (m.layout.empty()) m.layout = program;
}

}  // namespace

const std::string& TableRow::name() const {
    if (const auto* e = own()) return e->name;
    if (const auto* w = window()) return w->name;
    // The variant holds exactly one alternative, so when it is neither an entry nor a window,
    // by_name is non-null.
    return *by_name();
}

rt::FunctionEntry ProgramTables::figure_module_entry(const FigureModule& module, std::function<rt::Handle()> start) {
    // List elements never move, so &locals.table, stored below, stays valid as more modules are
    // added.
    Locals& locals = locals_.emplace_back();
    for (const std::string& name : module.callbacks) {
        rt::FunctionEntry e;
        e.name = name;
        e.nin = -4;
        e.nout = -1;
        e.locals = nullptr;  // local functions run in their module's table
        // Each callback only writes placeholder_text(name) to the console and returns a list
        // holding one empty list.
        e.entry = [text = placeholder_text(name)](int, const rt::List&) -> rt::List {
            rt::console().write(text + "\n");
            return {rt::List{}};
        };
        locals.entries.push_back(std::move(e));
    }
    locals.table.count = static_cast<int>(locals.entries.size());
    // table.entries points into the vector, which is not changed after this, so the pointer holds;
    // an empty vector gives nullptr.
    locals.table.entries = locals.entries.empty() ? nullptr : locals.entries.data();

    rt::FunctionEntry entry;
    entry.name = module.name;
    entry.nin = -1;
    entry.nout = -1;
    entry.locals = &locals.table;
    entry.entry = [start = std::move(start)](int nargout, const rt::List& args) {
        // Only the first argument's list is passed on; with no arguments the module gets an empty
        // list.
        return run_figure_module(start, nargout, args.empty() ? rt::List{} : args.front().list());
    };
    return entry;
}

ProgramTables::ProgramTables(ProgramParts parts) : name_(parts.name), figure_(std::move(parts.figure)) {
    defaults(figure_, name_);

    rt::Catalogue& catalogue = rt::catalogue();
    rt::register_graphics_routines(catalogue);
    rt::register_name_routines(catalogue);
    rt::register_statistics_routines(catalogue);
    core::register_routines(catalogue);
    display::register_routines(catalogue);
    register_load_routines(catalogue);
    for (const auto& reg : parts.libraries) reg(catalogue);

    auto fail = [this](const std::string& what) { throw std::logic_error(name_ + "'s function table: " + what); };

    std::vector<rt::FunctionEntry> functions;
    std::vector<rt::ModuleEntry> hooks;
    functions.push_back(figure_module_entry(figure_, [this] { return open_window(figure_); }));
    // The figure module's own start: the fonts its pictures draw texts in,
    // loaded before any window opens (graphics/render/fonts.hpp).
    hooks.push_back({rt::render::start_fonts, {}});
    functions.push_back(std::move(parts.switchyard));
    hooks.push_back({parts.reset_state, parts.reset_state});

    // Seeded with entries 1 and 2, so a row reusing their names is refused as listed twice.
    std::set<std::string> listed = {functions[0].name, functions[1].name};
    for (const TableRow& row : parts.functions) {
        const std::string& name = row.name();
        if (!listed.insert(name).second) fail(name + " is listed twice");
        if (const rt::FunctionEntry* own = row.own()) {
            functions.push_back(*own);
        } else if (const FigureModule* w = row.window()) {
            if (w->name.empty() || w->layout.empty())
                throw std::logic_error(name_ + ": a further window needs its name and its layout");
            const FigureModule* window = &other_windows_.emplace_back(*w);
            functions.push_back(figure_module_entry(*window, [window] { return open_window(*window); }));
        } else if (is_export_tool(name)) {
            functions.push_back(export_tool_entry(name, parts.figure_tools));
        } else if (display::is_figure_tool(name)) {
            functions.push_back(display::figure_tool_entry(name, parts.figure_tools));
        } else if (const rt::FunctionEntry* e = catalogue.find(name)) {
            functions.push_back(*e);
        } else {
            fail(name + " is registered by no library and is not one of the program's own functions");
        }
        // One empty hook pair per row keeps hooks index-aligned with functions.
        hooks.emplace_back();
    }

    record_ = std::make_unique<rt::OwnedRecord>(std::move(functions), std::move(hooks));
    rt::check_record(record_->record());
}

rt::FevalFn ProgramTables::figure_module() const {
    // Points into record_, so the returned function must not outlive this ProgramTables.
    const rt::FunctionEntry* entry = &record_->functions().front();
    return [entry](int nargout, const rt::List& args) { return rt::call_entry(*entry, nargout, args); };
}

}  // namespace kit
