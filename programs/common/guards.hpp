#pragma once
// How a switchyard tests its globals, and the checks an action makes before
// it draws, asks for a file or writes. A global holding no value is an empty
// matrix (or text).
#include <optional>
#include <string>
#include "runtime/matrix.hpp"

namespace kit {

// A global that holds a value (not the empty "no value").
inline bool has_value(const rt::Matrix& m) { return m.size() > 0; }

// The one number a global holds; the runtime's error when it holds none or
// several.
double scalar_value(const rt::Matrix& m);

// A condition as the switchyard tests its globals: true when the value is
// present and every entry is nonzero.
bool is_true(const rt::Matrix& m);

// True when every value is a finite number.
bool all_finite(const rt::Matrix& x);

// The result an action needs has been calculated; otherwise a message box
// (without title) shows `not_calculated` and the answer is false.
bool calculated(const rt::Matrix& result, const std::string& not_calculated);

// v is a whole number from low to high (so neither NaN nor infinite).
bool whole_in_range(double v, double low, double high);

// The whole number typed into a box (str2num of its text) when it is one
// number from low to high; 0, which no such range holds, otherwise.
int whole_number_from(const rt::Matrix& typed, double low, double high);

// The number typed into the box with this tag (the runtime's error when it
// does not hold exactly one number) when it is finite; for NaN, Inf or -Inf a
// message box shows `refusal`, a format given that value, and the result is
// nullopt.
std::optional<double> finite_number_in(const char* tag, const char* refusal);

}  // namespace kit
