#pragma once
// Runtime errors: every failure of the array runtime is an exception carrying
// the runtime's own text, never undefined behaviour.
#include <stdexcept>
#include <string>

namespace rt {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& text) : std::runtime_error(text) {}
    const std::string text() const { return what(); }
};

// The catalogue of the runtime's texts (defined in error.cpp).
namespace errors {
// An index past the end of a matrix: "Index exceeds matrix dimensions."
[[noreturn]] void index_out_of_range();
// A zero, negative or non-whole index.
[[noreturn]] void bad_index();
// Operands of mismatched sizes: "Matrix dimensions must agree."
[[noreturn]] void size_mismatch();
// Inner dimensions of a product: "Inner matrix dimensions must agree."
[[noreturn]] void inner_size_mismatch();
// A variable or output used before it was assigned.
[[noreturn]] void unassigned(const std::string& name);
// Rows of unequal width in a matrix built from rows.
[[noreturn]] void unequal_rows();
// A value of another kind than the one needed (a text where a number is
// needed, a list where a text is needed, ...). `expected` names the kind.
[[noreturn]] void wrong_kind(const std::string& expected);
// A matrix argument where a single number is needed.
[[noreturn]] void not_scalar();
// A square matrix is needed.
[[noreturn]] void not_square();
// The text of a call that ran out of memory (std::bad_alloc), as the error
// traps report it: "Not enough memory for NAME."
std::string not_enough_memory(const std::string& name);
}  // namespace errors

}  // namespace rt
