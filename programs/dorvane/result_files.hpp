#pragma once
// The write side of Dorvane's number text files: "%g " per value, each row
// closed by " \n " (a blank, a line end, a blank), in text mode.
#include "runtime/files.hpp"
#include "runtime/matrix.hpp"

namespace dorvane {

// One row: "%g " over its values, then " \n ".
void write_row(rt::File& f, const rt::Matrix& row);
// Every row of x in order.
void write_rows(rt::File& f, const rt::Matrix& x);

}  // namespace dorvane
