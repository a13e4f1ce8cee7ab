#pragma once
// Writing configuration rows (x1 y1 ... xk yk cs) as TPS files. Both writers
// take k = (columns - 1) / 2 and never write the cs column; every record is a
// header "lm=" with k in two places, one line per landmark with both values in
// fixed notation to six decimals, and "curves=0 "; the file ends with a line of
// two blanks. Both throw rt::OpenRefused, having written nothing, when the
// file cannot be opened, and rt::WriteError when a write fails (the old file
// is then kept).
#include <filesystem>

#include "runtime/matrix.hpp"

namespace tps {

// A reference form for other programs: header "lm=k" and two blanks,
// landmark lines "x y ", every line ended by CR alone (binary mode).
void maketps(const std::filesystem::path& path, const rt::Matrix& x);

// A sample: header "lm=k" and six blanks, landmark lines "x y  ", every line
// ended by CR LF (text mode). No label is written.
void maketps2(const std::filesystem::path& path, const rt::Matrix& x);

}  // namespace tps
