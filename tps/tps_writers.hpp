#pragma once
// Writing configuration rows (x1 y1 ... xk yk cs) as TPS files. Both writers
// take k = (columns - 1) / 2 and never write the cs column; every record is a
// header "lm=" with k in two places, one line per landmark with both values in
// fixed notation to six decimals, and "curves=0 "; the file ends with a line of
// two blanks. Both return false, having written nothing, when the file cannot
// be opened; a write that fails throws rt::Error.
#include <filesystem>

#include "runtime/matrix.hpp"

namespace tps {

// A reference form for other programs: header "lm=k" and two blanks,
// landmark lines "x y ", every line ended by CR alone (binary mode).
bool maketps(const std::filesystem::path& path, const rt::Matrix& x);

// A sample: header "lm=k" and six blanks, landmark lines "x y  ", every line
// ended by CR LF (text mode). No label is written.
bool maketps2(const std::filesystem::path& path, const rt::Matrix& x);

}  // namespace tps
