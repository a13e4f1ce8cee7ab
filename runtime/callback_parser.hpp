#pragma once
// The callback texts of layout files, parsed and never evaluated:
//     name
//     name(arg, ...)
// where an argument is a quoted text ('...' with '' for a quote), a number
// (Inf and NaN included), a matrix of numbers ([1 0 0], [1 2; 3 4], []), or
// one of gca, gcf, gcbo, guidata(gcbo), which the caller evaluates. Anything
// else is refused with an rt::Error.
//
// A second entry accepts calls as arguments, as in
//     getconsensus(dload('sample.txt'))
// for the playback driver's "print" verb.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.hpp"

namespace rt {

enum class Special { None, Gca, Gcf, Gcbo, GuidataGcbo };

// The special's text as written ("gca", ..., "guidata(gcbo)").
std::string special_name(Special s);

struct CallbackArg {
    Value value;  // a literal (when special is None)
    Special special = Special::None;
    bool is_special() const { return special != Special::None; }
};

struct CallbackCall {
    std::string name;
    std::vector<CallbackArg> args;
};

CallbackCall parse_callback(std::string_view text);

// An expression of the nested grammar: a literal, a special or a call.
struct Expression {
    enum class Kind { Literal, Special, Call };
    Kind kind = Kind::Literal;
    Value value;                      // Literal
    Special special = Special::None;  // Special
    std::string name;                 // Call
    std::vector<Expression> args;     // Call
};

// A call whose arguments may themselves be calls; the top level is a call.
Expression parse_expression(std::string_view text);

// Calls the expression: arguments left to right, an argument that is a call
// with one output requested (its first output is the argument), then the
// top-level call with nargout outputs. `call` performs one call by name;
// `special` gives the value of gca, gcf, gcbo or guidata(gcbo).
using NamedCaller = std::function<List(const std::string& name, int nargout, const List& args)>;
using SpecialValue = std::function<Value(Special)>;
List evaluate(const Expression& call, int nargout, const NamedCaller& call_by_name, const SpecialValue& special);

}  // namespace rt
