#pragma once
// Error bars: the values of y against x with a vertical bar from y - l to
// y + u at every point, tees a hundredth of the x range wide at both ends.
#include <string_view>

#include "graphics/types.hpp"
#include "runtime/matrix.hpp"

namespace rt {

// errorbar(x, y, l, u, symbol) in the current axes. Vectors are columns; a
// matrix draws one series per column (a column x serves every column of y).
// y, l and u have one size. The bars are drawn as one line per series in the
// colour of the symbol (blue without one), then the data with the symbol.
// Returns the bar lines' handles, then the data lines'. A new plot clears
// axes that are not held; the hold state is left as it was.
Handles errorbar(const Matrix& x, const Matrix& y, const Matrix& l, const Matrix& u, std::string_view symbol = "-");

}  // namespace rt
