/*
 * Builds the runtime's error texts: each catalogue function throws an Error with a fixed text,
 * while the two not_enough_memory overloads only compose the sentence a user reads, the second
 * taking words and size from the caught exception when it is an OutOfMemory.
 */
#include "runtime/error.hpp"

#include "runtime/text.hpp"

namespace rt::errors {

void index_out_of_range() { throw Error("Index exceeds matrix dimensions."); }

void bad_index() { throw Error("Subscript indices must either be real positive integers or logicals."); }

void size_mismatch() { throw Error("Matrix dimensions must agree."); }

void inner_size_mismatch() { throw Error("Inner matrix dimensions must agree."); }

void unassigned(const std::string& name) {
    // An empty name drops the quoted part entirely.
    if (name.empty()) throw Error("Undefined function or variable.");
    throw Error("Undefined function or variable '" + name + "'.");
}

void unequal_rows() { throw Error("All rows in the bracketed expression must have the same number of columns."); }

void wrong_kind(const std::string& expected) { throw Error("Expected " + expected + "."); }

void not_scalar() { throw Error("Expected a single number."); }

void not_square() { throw Error("Matrix must be square."); }

std::string not_enough_memory(const std::string& doing, double bytes) {
    std::string text = "There is not enough memory to " + doing + ".";
    // A byte count of 0 means unknown, so the second sentence is left out.
    if (bytes > 0) text += " It needs about " + bytes_text(bytes) + ".";
    return text;
}

std::string not_enough_memory(const std::exception& caught, const std::string& doing) {
    const auto* named = dynamic_cast<const OutOfMemory*>(&caught);
    if (!named) return not_enough_memory(doing);
    const std::string words = named->doing();
    // An OutOfMemory with empty words falls back to the trap's words but keeps its byte count.
    return not_enough_memory(words.empty() ? doing : words, named->bytes());
}

}  // namespace rt::errors
