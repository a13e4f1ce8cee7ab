/*
 * Holds the registration records of compiled functions and dispatches calls by name. A record
 * lists function entries and module hooks; OwnedRecord owns both vectors and builds a record that
 * points into them, check_record validates its layout, and install_record makes it the one that
 * find_function searches after the current local table. call_entry enforces the declared arities,
 * packs variable inputs into a list, runs the routine inside a LocalScope, unpacks variable
 * outputs and pads or trims the results. The Catalogue is a process-wide map of named routines
 * that feval_any falls back on, and with_locals keeps each owner's local table alive for the life
 * of the process.
 */
#include "runtime/calls.hpp"

#include <cmath>
#include <map>
#include <memory>

#include "runtime/console.hpp"
#include "runtime/memory.hpp"

namespace rt {

namespace {

// A shared table with no entries, handed out by no_locals so that a function without locals still
// has a non-null table, as check_record requires.
const LocalTable empty_locals{0, nullptr};
// Set and restored by LocalScope, and searched before the installed record.
const LocalTable* current_table = nullptr;
// Null until install_record is called; until then find_function searches only the current local
// table.
const RegistrationRecord* record_in_force = nullptr;

// -(f + 1) -> f
int fixed_part(int count) { return -(count + 1); }

}  // namespace

const LocalTable* no_locals() { return &empty_locals; }

// Only the first hook has work to do; the others are there because every
// record starts with these two modules (check_record knows them by their hooks).
void libmmfileInitialize() { apply_allocator_settings(); }
void libmmfileTerminate() {}
void libmwsglmInitialize() {}
void libmwsglmTerminate() {}

// These two modules must come first in every record, and check_record identifies them by their
// exact function pointers.
std::vector<ModuleEntry> runtime_library_modules() {
    return {ModuleEntry{&libmmfileInitialize, &libmmfileTerminate},
            ModuleEntry{&libmwsglmInitialize, &libmwsglmTerminate}};
}

// The record points into both vectors, so it is valid only while they live and stay unchanged; an
// empty vector becomes nullptr.
RegistrationRecord make_record(const std::vector<FunctionEntry>& functions, const std::vector<ModuleEntry>& modules) {
    RegistrationRecord r;
    r.function_count = static_cast<std::int32_t>(functions.size());
    r.functions = functions.empty() ? nullptr : functions.data();
    r.module_count = static_cast<std::int32_t>(modules.size());
    r.modules = modules.empty() ? nullptr : modules.data();
    return r;
}

OwnedRecord::OwnedRecord(std::vector<FunctionEntry> functions, std::vector<ModuleEntry> module_hooks)
    : functions_(std::move(functions)), modules_(runtime_library_modules()) {
    for (std::size_t i = 0; i < functions_.size(); ++i) {
        ModuleEntry m = i < module_hooks.size() ? std::move(module_hooks[i]) : ModuleEntry{};
        if (!m.initialize) m.initialize = [] {};
        if (!m.terminate) m.terminate = [] {};
        modules_.push_back(std::move(m));
    }
    // Built last, once both vectors are final, because the record keeps pointers into them.
    record_ = make_record(functions_, modules_);
}

void check_record(const RegistrationRecord& r) {
    auto fail = [](const std::string& what) { throw std::logic_error("registration record: " + what); };
    if (r.leading != 1) fail("the leading word is not 1");
    for (std::uint32_t w : r.reserved)
        if (w != 0) fail("the four reserved words are not 0");
    if (r.function_count < 0 || (r.function_count > 0 && r.functions == nullptr)) fail("no function table");
    if (r.module_count != r.function_count + 2) fail("the module count is not the function count plus 2");
    if (r.modules == nullptr) fail("no module table");
    for (std::int32_t i = 0; i < r.function_count; ++i) {
        const FunctionEntry& e = r.functions[i];
        if (e.name.empty()) fail("function " + std::to_string(i + 1) + " has no name");
        if (!e.entry) fail(e.name + " has no entry");
        if (e.locals == nullptr) fail(e.name + " has no local table");
        if (e.locals->count < 0 || (e.locals->count > 0 && e.locals->entries == nullptr))
            fail(e.name + ": a local table without its entries");
        for (int k = 0; k < e.locals->count; ++k) {
            // Locals are one level deep: a local function may not carry a local table of its own.
            if (e.locals->entries[k].locals != nullptr) fail(e.name + ": a local function with a local table");
            if (!e.locals->entries[k].entry) fail(e.name + ": a local function without entry");
        }
    }
    for (std::int32_t i = 0; i < r.module_count; ++i)
        if (!r.modules[i].initialize || !r.modules[i].terminate)
            fail("module " + std::to_string(i + 1) + " lacks a hook");
    // Compares the std::function's stored target with a plain function pointer, so a lambda that
    // calls the same function does not match.
    auto is = [](const std::function<void()>& f, void (*p)()) {
        auto* t = f.target<void (*)()>();
        return t != nullptr && *t == p;
    };
    if (!is(r.modules[0].initialize, &libmmfileInitialize) || !is(r.modules[0].terminate, &libmmfileTerminate) ||
        !is(r.modules[1].initialize, &libmwsglmInitialize) || !is(r.modules[1].terminate, &libmwsglmTerminate))
        fail("the runtime libraries' modules do not come first");
}

void install_record(const RegistrationRecord* record) { record_in_force = record; }

void run_initializers(const RegistrationRecord& r) {
    // Initializers run in table order, runtime modules first; run_terminators runs the hooks in
    // reverse.
    for (std::int32_t i = 0; i < r.module_count; ++i)
        if (r.modules[i].initialize) r.modules[i].initialize();
}

void run_terminators(const RegistrationRecord& r) {
    for (std::int32_t i = r.module_count; i-- > 0;)
        if (r.modules[i].terminate) r.modules[i].terminate();
}

std::string too_many_outputs_text(const std::string& name, int declared) {
    return "Run-time Error: File: " + name + " Line: 1 Column: 1 The function \"" + name +
           "\" was called with more than the declared number of outputs (" + std::to_string(declared) + ").";
}

std::string too_many_inputs_text(const std::string& name, int declared) {
    return "Run-time Error: File: " + name + " Line: 1 Column: 1 The function \"" + name +
           "\" was called with more than the declared number of inputs (" + std::to_string(declared) + ").";
}

// Saves the table in force and restores it on destruction, so nested calls unwind correctly even
// when a call throws.
LocalScope::LocalScope(const LocalTable* table) : saved_(current_table) { current_table = table; }
LocalScope::~LocalScope() { current_table = saved_; }

List call_entry(const FunctionEntry& e, int nargout, const List& args) {
    // A negative nargout is treated as 0.
    if (nargout < 0) nargout = 0;
    if (e.nout >= 0 && nargout > e.nout) throw Error(too_many_outputs_text(e.name, e.nout));
    if (e.nin >= 0 && static_cast<int>(args.size()) > e.nin) throw Error(too_many_inputs_text(e.name, e.nin));
    if (!e.entry) errors::unassigned(e.name);  // a table row without a routine behind it

    List packed;
    if (e.nin >= 0) {
        packed = args;
    } else {
        // A negative nin encodes the fixed count: nin -3 means 2 fixed inputs, so the arguments a,
        // b, c, d are packed as a, b, List{c, d}. With fewer arguments than the fixed count, they
        // pass through with no list.
        const std::size_t f = static_cast<std::size_t>(fixed_part(e.nin));
        if (args.size() < f) {
            packed = args;  // absent fixed inputs; no list
        } else {
            packed.assign(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(f));
            packed.emplace_back(List(args.begin() + static_cast<std::ptrdiff_t>(f), args.end()));
        }
    }

    List results;
    {
        // A local function has no table of its own: it runs in its module's.
        LocalScope scope(e.locals != nullptr ? e.locals : current_table);
        results = e.entry(nargout, packed);
    }

    if (e.nout < 0) {
        // nout -2 means 1 fixed output, so the results x, List{y, z} become x, y, z; a tail that
        // is not a list stays as a single value.
        const std::size_t f = static_cast<std::size_t>(fixed_part(e.nout));
        if (results.size() > f) {
            List tail = results[f].is_list() ? results[f].list() : List{results[f]};
            results.resize(f);
            results.insert(results.end(), tail.begin(), tail.end());
        }
    }

    // At least one result is kept even for nargout 0, so a call used alone still has a value.
    const std::size_t wanted = static_cast<std::size_t>(std::max(nargout, 1));
    bool missing = false;
    // Missing outputs are noted before trimming and padding, and they cause only a warning, not an
    // error.
    for (std::size_t k = 0; k < static_cast<std::size_t>(nargout); ++k)
        if (k >= results.size() || results[k].is_none()) missing = true;
    if (results.size() > wanted) results.resize(wanted);
    if (results.size() < static_cast<std::size_t>(nargout)) results.resize(static_cast<std::size_t>(nargout));
    // With nargout 0 and an unassigned first result, the call returns nothing at all.
    if (nargout == 0 && !results.empty() && results[0].is_none()) results.clear();
    if (missing)
        console().write("Warning: One or more output arguments not assigned during call to '" + e.name + "'.\n");
    return results;
}

const FunctionEntry* find_function(const std::string& name) {
    // The current local table is searched first, so a local function shadows a record function of
    // the same name.
    if (const LocalTable* t = current_table) {
        for (int i = 0; i < t->count; ++i)
            if (t->entries[i].name == name) return &t->entries[i];
    }
    if (const RegistrationRecord* r = record_in_force) {
        for (std::int32_t i = 0; i < r->function_count; ++i)
            if (r->functions[i].name == name) return &r->functions[i];
    }
    return nullptr;
}

List feval(const std::string& name, int nargout, const List& args) {
    const FunctionEntry* e = find_function(name);
    if (e == nullptr) errors::unassigned(name);
    return call_entry(*e, nargout, args);
}

List feval_any(const std::string& name, int nargout, const List& args) {
    const FunctionEntry* e = find_function(name);
    // Only feval_any looks in the catalogue; feval fails for names that neither table holds.
    if (e == nullptr) e = catalogue().find(name);
    if (e == nullptr) errors::unassigned(name);
    return call_entry(*e, nargout, args);
}

void Catalogue::add(FunctionEntry entry) {
    std::string name = entry.name;
    // Adding a name that is already present replaces its entry.
    entries_.insert_or_assign(std::move(name), std::move(entry));
}

const FunctionEntry* Catalogue::find(const std::string& name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

FunctionEntry Catalogue::pick(const std::string& name) const {
    const FunctionEntry* e = find(name);
    if (e == nullptr) throw std::logic_error("no routine named " + name + " in the catalogue");
    return *e;
}

// Returns a copy with the arities overridden; the catalogue's own entry is left unchanged.
FunctionEntry Catalogue::pick(const std::string& name, int nin, int nout) const {
    FunctionEntry e = pick(name);
    e.nin = nin;
    e.nout = nout;
    return e;
}

std::vector<std::string> Catalogue::names() const {
    std::vector<std::string> out;
    for (const auto& [name, entry] : entries_) out.push_back(name);
    return out;
}

Catalogue& catalogue() {
    static Catalogue c;
    return c;
}

namespace {

struct KeptLocals {
    std::vector<FunctionEntry> entries;
    LocalTable table;
};

}  // namespace

FunctionEntry with_locals(FunctionEntry owner, std::vector<FunctionEntry> locals) {
    // Keyed by the owner's name for the life of the process: the first call builds the table, and
    // a later call with the same name reuses it and leaves `locals` unused.
    static std::map<std::string, std::unique_ptr<KeptLocals>> kept;
    auto& slot = kept[owner.name];
    if (!slot) {
        slot = std::make_unique<KeptLocals>();
        for (FunctionEntry& e : locals) e.locals = nullptr;  // locals run in their owner's table
        slot->entries = std::move(locals);
        // The entries vector is never touched again, so data() stays valid; the unique_ptr keeps
        // the table at a stable address.
        slot->table = LocalTable{static_cast<int>(slot->entries.size()), slot->entries.data()};
    }
    owner.locals = &slot->table;
    return owner;
}

namespace detail {

double whole_number(const Value& v) {
    const double d = v.scalar();
    // 2.5, Inf and NaN all fail this test and raise the wrong-kind error.
    if (d != std::floor(d) || !std::isfinite(d)) errors::wrong_kind("a whole number");
    return d;
}

}  // namespace detail

}  // namespace rt
