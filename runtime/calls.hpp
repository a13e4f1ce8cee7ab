#pragma once
// Calls by name: function tables, the registration record a program hands to
// the main loop, feval with the runtime's argument-count refusals, and the
// catalogue of library routines.
//
// A routine is written once with ordinary C++ types and registered with a thin
// adapter:
//     catalogue.add(rt::make_entry("getpsup", 2, 1, &core::getpsup));
// A program's function table picks entries from the catalogue by name and adds
// its own, then points its registration record at the table.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/error.hpp"
#include "runtime/value.hpp"

namespace rt {

// The feval entry of a function: the requested number of outputs and the
// inputs after packing. With a negative input count -(f + 1) the entry gets
// the f fixed inputs followed by one List value, `varargin` (present whenever
// all f fixed inputs were given). It returns its outputs; with a negative
// output count -(f + 1), the f fixed outputs followed by one List value,
// `varargout`, whose items fill the further requested outputs.
using FevalFn = std::function<List(int nargout, const List& args)>;

struct FunctionEntry;

// A module's local functions. Never null: a function without local functions
// points at an empty table (no_locals()).
struct LocalTable {
    int count = 0;
    const FunctionEntry* entries = nullptr;
};

// The shared empty local table.
const LocalTable* no_locals();

struct FunctionEntry {
    std::string name;
    FevalFn entry;
    int nin = 0;   // n >= 0: at most n inputs; -(f + 1): f fixed, then a list
    int nout = 0;  // likewise for outputs
    // The module's local table, made current while the function runs. Null
    // only for local functions themselves (they run in their module's table).
    const LocalTable* locals = no_locals();
};

struct ModuleEntry {
    std::function<void()> initialize;
    std::function<void()> terminate;
};

// The record's fields in the order a program hands them to the main loop:
// the leading 1, the function count and table, four zero words, the module
// count (the function count plus 2) and table.
struct RegistrationRecord {
    std::int32_t leading = 1;
    std::int32_t function_count = 0;
    const FunctionEntry* functions = nullptr;
    std::uint32_t reserved[4] = {0, 0, 0, 0};
    std::int32_t module_count = 0;  // function_count + 2
    const ModuleEntry* modules = nullptr;
};

// The runtime libraries' module hooks, first in every module table.
void libmmfileInitialize();
void libmmfileTerminate();
void libmwsglmInitialize();
void libmwsglmTerminate();

// The two runtime-library module entries, in their order.
std::vector<ModuleEntry> runtime_library_modules();

// A record over a program's tables (the vectors must outlive the record).
RegistrationRecord make_record(const std::vector<FunctionEntry>& functions, const std::vector<ModuleEntry>& modules);

// A record that owns its function and module tables: the functions in the
// order given; the runtime libraries' two modules, then one module per
// function, in the same order, with the hooks given for it (module_hooks[i]
// belongs to functions[i]; a function without hooks gets hooks that do
// nothing). The local tables the entries point at stay the caller's.
class OwnedRecord {
public:
    explicit OwnedRecord(std::vector<FunctionEntry> functions, std::vector<ModuleEntry> module_hooks = {});
    OwnedRecord(const OwnedRecord&) = delete;
    OwnedRecord& operator=(const OwnedRecord&) = delete;

    const RegistrationRecord& record() const { return record_; }
    const std::vector<FunctionEntry>& functions() const { return functions_; }

private:
    std::vector<FunctionEntry> functions_;
    std::vector<ModuleEntry> modules_;
    RegistrationRecord record_;
};

// Checks a record's fixed words and counts, and that every function has a
// local table; throws std::logic_error naming the first problem.
void check_record(const RegistrationRecord& record);

// The record whose function table feval searches (null: none installed).
void install_record(const RegistrationRecord* record);

// Every module's initialise hook in table order; terminate hooks in reverse.
void run_initializers(const RegistrationRecord& record);
void run_terminators(const RegistrationRecord& record);

// The texts of the argument-count refusals.
std::string too_many_outputs_text(const std::string& name, int declared);
std::string too_many_inputs_text(const std::string& name, int declared);

// Calls one entry as feval does: outputs checked, then inputs; inputs packed;
// the entry's local table current while it runs (restored on every path);
// outputs unpacked and, when a requested output has no value, the console
// warning. Gives nargout values (one value, when there is one, for nargout 0).
List call_entry(const FunctionEntry& entry, int nargout, const List& args);

// The entry a name reaches: the current local table, then the installed
// record's function table. Null when neither has it.
const FunctionEntry* find_function(const std::string& name);

// Calls a function by name (find_function); an unknown name throws the
// runtime's error.
List feval(const std::string& name, int nargout, const List& args);

// Makes a local table current for the lifetime of the guard.
class LocalScope {
public:
    explicit LocalScope(const LocalTable* table);
    ~LocalScope();
    LocalScope(const LocalScope&) = delete;
    LocalScope& operator=(const LocalScope&) = delete;

private:
    const LocalTable* saved_;
};

// The process-wide catalogue of library routines.
class Catalogue {
public:
    // Adds an entry; an entry of the same name is replaced.
    void add(FunctionEntry entry);
    const FunctionEntry* find(const std::string& name) const;
    // A copy of the named entry for a program's table, optionally with the
    // program's own counts; throws std::logic_error for an unknown name.
    FunctionEntry pick(const std::string& name) const;
    FunctionEntry pick(const std::string& name, int nin, int nout) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, FunctionEntry> entries_;
};

Catalogue& catalogue();

// The entry with a local table of the given functions. The table lives as
// long as the process, one per owning name however often the owner is
// registered (the first registration's functions are kept).
FunctionEntry with_locals(FunctionEntry owner, std::vector<FunctionEntry> locals);

// feval that falls back to the catalogue: the current local table, the
// installed record, then every library routine.
List feval_any(const std::string& name, int nargout, const List& args);

// ---- the typed adapter -------------------------------------------------------

// A first parameter of this type receives the requested number of outputs.
struct Nargout {
    int value = 0;
    operator int() const { return value; }
};

namespace detail {

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

template <class T>
struct is_tuple : std::false_type {};
template <class... T>
struct is_tuple<std::tuple<T...>> : std::true_type {};

// One input converted to the parameter's type; an absent input is an error
// unless the parameter is a std::optional.
double whole_number(const Value& v);

template <class T>
T from_value(const Value& v, const std::string& param) {
    if constexpr (is_optional<T>::value) {
        if (v.is_none()) return std::nullopt;
        return from_value<typename T::value_type>(v, param);
    } else if constexpr (std::is_same_v<T, Value>) {
        return v;
    } else {
        if (v.is_none()) errors::unassigned(param);
        if constexpr (std::is_same_v<T, Matrix>) {
            return v.matrix();
        } else if constexpr (std::is_same_v<T, double>) {
            return v.scalar();
        } else if constexpr (std::is_same_v<T, bool>) {
            return is_true(v);
        } else if constexpr (std::is_integral_v<T>) {
            const double d = whole_number(v);
            const double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
            if (d >= limit || (std::is_signed_v<T> ? d < -limit : d < 0)) errors::wrong_kind("a whole number");
            return static_cast<T>(d);
        } else if constexpr (std::is_same_v<T, std::string>) {
            return v.text();
        } else if constexpr (std::is_same_v<T, List>) {
            return v.list();
        } else if constexpr (std::is_same_v<T, Record>) {
            return v.record();
        } else {
            static_assert(sizeof(T) == 0, "no conversion from rt::Value to this parameter type");
        }
    }
}

template <class T>
Value to_value(T&& r) {
    using U = std::remove_cvref_t<T>;
    if constexpr (is_optional<U>::value) {
        if (!r) return Value();
        return to_value(*std::forward<T>(r));
    } else if constexpr (std::is_same_v<U, bool>) {
        return Value(r ? 1.0 : 0.0);
    } else if constexpr (std::is_arithmetic_v<U>) {
        return Value(static_cast<double>(r));
    } else if constexpr (std::is_base_of_v<Eigen::MatrixBase<U>, U> || std::is_same_v<U, Matrix>) {
        return Value(Matrix(r));
    } else {
        return Value(std::forward<T>(r));
    }
}

template <class R>
List results_to_list(R&& r) {
    using U = std::remove_cvref_t<R>;
    if constexpr (is_tuple<U>::value) {
        return std::apply([](auto&&... x) { return List{to_value(std::forward<decltype(x)>(x))...}; },
                          std::forward<R>(r));
    } else {
        return List{to_value(std::forward<R>(r))};
    }
}

template <class... P>
struct ParamList {
    static constexpr std::size_t size = sizeof...(P);
};

template <class F>
struct Signature;
template <class R, class... P>
struct Signature<R (*)(P...)> {
    using result = R;
    using params = ParamList<std::remove_cvref_t<P>...>;
};
template <class R, class... P>
struct Signature<R (*)(P...) noexcept> : Signature<R (*)(P...)> {};
template <class R, class C, class... P>
struct Signature<R (C::*)(P...) const> : Signature<R (*)(P...)> {};
template <class R, class C, class... P>
struct Signature<R (C::*)(P...) const noexcept> : Signature<R (*)(P...)> {};
template <class R, class C, class... P>
struct Signature<R (C::*)(P...)> : Signature<R (*)(P...)> {};
template <class F>
requires requires { &F::operator(); }
struct Signature<F> : Signature<decltype(&F::operator())> {};

// A parameter the caller must give: one that cannot stand for an absent input
// (neither std::optional nor Value, which holds "no value").
template <class P>
constexpr bool is_required() {
    return !is_optional<P>::value && !std::is_same_v<P, Value>;
}

// How many inputs a caller must give at least for every required parameter
// to be given: one past the last required parameter.
template <class... P>
constexpr std::size_t inputs_required(ParamList<P...>) {
    std::size_t last = 0, i = 0;
    ((++i, last = is_required<P>() ? i : last), ...);
    return last;
}
template <class... P>
constexpr std::size_t inputs_required_after_nargout(ParamList<Nargout, P...>) {
    return inputs_required(ParamList<P...>{});
}

template <class First, class... Rest>
constexpr bool first_is_nargout(ParamList<First, Rest...>) {
    return std::is_same_v<First, Nargout>;
}
constexpr bool first_is_nargout(ParamList<>) { return false; }

template <class Fn, class... P, std::size_t... I>
List invoke_with_values(Fn& fn, int nargout, const List& args, const std::vector<std::string>& names, ParamList<P...>,
                        std::index_sequence<I...>) {
    using R = std::invoke_result_t<Fn&, P...>;
    auto arg = [&](std::size_t i) -> const Value& {
        static const Value absent;
        return i < args.size() ? args[i] : absent;
    };
    auto name = [&](std::size_t i) { return i < names.size() ? names[i] : std::string(); };
    if constexpr (std::is_void_v<R>) {
        fn(from_value<P>(arg(I), name(I))...);
        (void)nargout;
        return List{};
    } else {
        (void)nargout;
        return results_to_list(fn(from_value<P>(arg(I), name(I))...));
    }
}

template <class Fn, class... P, std::size_t... I>
List invoke_with_nargout(Fn& fn, int nargout, const List& args, const std::vector<std::string>& names,
                         ParamList<Nargout, P...>, std::index_sequence<I...>) {
    using R = std::invoke_result_t<Fn&, Nargout, P...>;
    auto arg = [&](std::size_t i) -> const Value& {
        static const Value absent;
        return i < args.size() ? args[i] : absent;
    };
    auto name = [&](std::size_t i) { return i < names.size() ? names[i] : std::string(); };
    if constexpr (std::is_void_v<R>) {
        fn(Nargout{nargout}, from_value<P>(arg(I), name(I))...);
        return List{};
    } else {
        return results_to_list(fn(Nargout{nargout}, from_value<P>(arg(I), name(I))...));
    }
}

}  // namespace detail

// An entry whose feval converts the inputs to fn's parameter types (Matrix,
// double, int, bool, std::string, Value, List, Record, std::optional<T> for an
// input that may be absent) and its result (one value, std::tuple<...> for
// several, void for none) back to values. `params` optionally names the
// inputs for the error text when one is missing. A declared input count that
// disagrees with fn is refused (std::logic_error): more inputs than fn takes,
// or fewer than reach its last parameter that cannot be absent.
template <class Fn>
FunctionEntry make_entry(const std::string& name, int nin, int nout, Fn fn, std::vector<std::string> params = {}) {
    using Sig = detail::Signature<std::conditional_t<std::is_function_v<Fn>, Fn*, Fn>>;
    using Params = typename Sig::params;
    constexpr bool with_nargout = detail::first_is_nargout(Params{});
    constexpr std::size_t value_params = Params::size - (with_nargout ? 1 : 0);
    const std::size_t needed = nin >= 0 ? static_cast<std::size_t>(nin) : static_cast<std::size_t>(-nin);
    if (needed > value_params)
        throw std::logic_error("make_entry(" + name + "): more inputs declared than the routine takes");
    std::size_t required = 0;
    if constexpr (with_nargout)
        required = detail::inputs_required_after_nargout(Params{});
    else
        required = detail::inputs_required(Params{});
    if (needed < required)
        throw std::logic_error("make_entry(" + name + "): fewer inputs declared than the routine needs");
    FunctionEntry e;
    e.name = name;
    e.nin = nin;
    e.nout = nout;
    e.entry = [fn = std::move(fn), params = std::move(params)](int nargout, const List& args) mutable -> List {
        if constexpr (with_nargout) {
            return detail::invoke_with_nargout(fn, nargout, args, params, Params{},
                                               std::make_index_sequence<value_params>{});
        } else {
            return detail::invoke_with_values(fn, nargout, args, params, Params{},
                                              std::make_index_sequence<value_params>{});
        }
    };
    return e;
}

}  // namespace rt
