/*
 * Implements the value kinds: a Record keeps two parallel vectors of names and values, searched in
 * order. Value accessors hand back the held alternative or raise the runtime's error, and
 * equality, truth and test printing are built on those accessors.
 */
#include "runtime/value.hpp"

#include <ostream>

#include "runtime/error.hpp"
#include "runtime/text.hpp"

namespace rt {

bool Record::has(const std::string& field) const {
    for (const auto& n : names_)
        if (n == field) return true;
    return false;
}

// Linear scan; the index of the matching name selects the value at the same position in values_.
const Value& Record::get(const std::string& field) const {
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == field) return values_[i];
    throw Error("Reference to non-existent field '" + field + "'.");
}

// An existing field is overwritten where it stands, so field order is kept; only a new name is
// appended at the end.
void Record::set(const std::string& field, Value v) {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == field) {
            values_[i] = std::move(v);
            return;
        }
    }
    names_.push_back(field);
    values_.push_back(std::move(v));
}

bool Record::operator==(const Record& o) const { return names_ == o.names_ && values_ == o.values_; }

namespace {

// A "no value" reports as unassigned rather than as a wrong kind, whatever was expected.
[[noreturn]] void wrong(const Value& v, const char* expected) {
    if (v.is_none()) errors::unassigned("");
    errors::wrong_kind(expected);
}

}  // namespace

const Matrix& Value::matrix() const {
    if (auto* m = std::get_if<Matrix>(&v_)) return *m;
    wrong(*this, "a numeric value");
}

double Value::scalar() const {
    const Matrix& m = matrix();
    // A 1x0 or 2x1 matrix fails here as well; only exactly one element passes.
    if (m.size() != 1) errors::not_scalar();
    return m(0, 0);
}

const std::string& Value::text() const {
    if (auto* s = std::get_if<std::string>(&v_)) return *s;
    wrong(*this, "a text");
}

const List& Value::list() const {
    if (auto* l = std::get_if<List>(&v_)) return *l;
    wrong(*this, "a list");
}

const Record& Value::record() const {
    if (auto* r = std::get_if<Record>(&v_)) return *r;
    wrong(*this, "a record");
}

bool Value::operator==(const Value& o) const {
    if (v_.index() != o.v_.index()) return false;
    if (is_numeric()) {
        const Matrix& a = matrix();
        const Matrix& b = o.matrix();
        // Shapes are compared before Eigen's == because Eigen requires equal sizes; a 1x2 and a
        // 2x1 with the same numbers are unequal.
        return a.rows() == b.rows() && a.cols() == b.cols() && a == b;
    }
    return v_ == o.v_;
}

bool is_true(const Value& v) {
    if (v.is_text()) return !v.text().empty();
    // A list, record or no value throws from matrix(); an empty matrix counts as false.
    const Matrix& m = v.matrix();
    if (m.size() == 0) return false;
    for (Index i = 0; i < m.size(); ++i)
        if (m.data()[i] == 0) return false;
    return true;
}

void PrintTo(const Value& v, std::ostream* os) {
    if (v.is_none()) {
        *os << "(no value)";
    } else if (v.is_text()) {
        *os << '"' << v.text() << '"';
    } else if (v.is_numeric()) {
        *os << "[" << num2str(v.matrix()) << "] (" << v.matrix().rows() << "x" << v.matrix().cols() << ")";
    } else if (v.is_list()) {
        *os << "{";
        for (std::size_t i = 0; i < v.list().size(); ++i) {
            if (i > 0) *os << ", ";
            PrintTo(v.list()[i], os);
        }
        *os << "}";
    } else {
        *os << "record{";
        // Fields print in the order they were added.
        for (const auto& f : v.record().fields()) {
            *os << f << ": ";
            PrintTo(v.record().get(f), os);
            *os << "; ";
        }
        *os << "}";
    }
}

}  // namespace rt
