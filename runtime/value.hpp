#pragma once
// Values as they pass through calls by name: a numeric matrix, a text, a list
// (the runtime's cell array, e.g. varargin), a record with named fields, or
// "no value" (an output a routine left unassigned, an absent input).
#include <iosfwd>
#include <string>
#include <variant>
#include <vector>

#include "runtime/matrix.hpp"

namespace rt {

class Value;
using List = std::vector<Value>;

// Fields keep the order in which they were added.
class Record {
public:
    bool has(const std::string& field) const;
    const Value& get(const std::string& field) const;  // throws rt::Error if absent
    void set(const std::string& field, Value v);
    const std::vector<std::string>& fields() const { return names_; }
    bool operator==(const Record& o) const;

private:
    std::vector<std::string> names_;
    std::vector<Value> values_;
};

struct NoValue {
    bool operator==(const NoValue&) const { return true; }
};

class Value {
public:
    Value() = default;  // no value
    Value(const Matrix& m) : v_(m) {}
    Value(double d) : v_(Matrix::Constant(1, 1, d)) {}
    Value(int i) : Value(static_cast<double>(i)) {}
    Value(const std::string& s) : v_(s) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(const List& l) : v_(l) {}
    Value(const Record& r) : v_(r) {}

    bool is_none() const { return std::holds_alternative<NoValue>(v_); }
    bool is_numeric() const { return std::holds_alternative<Matrix>(v_); }
    bool is_text() const { return std::holds_alternative<std::string>(v_); }
    bool is_list() const { return std::holds_alternative<List>(v_); }
    bool is_record() const { return std::holds_alternative<Record>(v_); }

    // Accessors throw rt::Error with the runtime's text on a wrong kind;
    // a "no value" used as a value is errors::unassigned.
    const Matrix& matrix() const;
    double scalar() const;  // a 1 x 1 numeric value
    const std::string& text() const;
    const List& list() const;
    const Record& record() const;

    bool operator==(const Value& o) const;

private:
    std::variant<NoValue, Matrix, std::string, List, Record> v_;
};

// A value taken as a condition: a text is true when it is not empty, a
// numeric value when it is not empty and none of its elements is 0 (NaN is
// not 0); another kind, or no value, throws the runtime's error.
bool is_true(const Value& v);

// Shows a value in test failure messages (GoogleTest finds it by name).
void PrintTo(const Value& v, std::ostream* os);

}  // namespace rt
