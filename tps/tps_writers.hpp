#pragma once
// Writing configuration rows (x1 y1 ... xk yk cs) as TPS files. Both writers
// take k = (columns - 1) / 2 and never write the cs column; every record is a
// header "lm=" with k in two places, one line per landmark with both values in
// fixed notation to six decimals, and "curves=0 "; the file ends with a line of
// two blanks.
//
// Each writer comes twice: into a file the caller opened for writing in the
// writer's mode (write_reference, write_sample: the programs' save route
// asks for the name, opens, commits and says what failed), and by path
// (maketps, maketps2, also by name), which throws rt::OpenRefused, having
// written nothing, when the file cannot be opened, and rt::WriteError when a
// write fails (the old file is then kept).
#include <filesystem>

#include "runtime/files.hpp"
#include "runtime/matrix.hpp"

namespace tps {

// A reference form for other programs: header "lm=k" and two blanks,
// landmark lines "x y ", every line ended by CR alone; its file is opened
// with reference_mode (bytes as written).
inline constexpr const char* reference_mode = "w";
void write_reference(rt::FileWriter& out, const rt::Matrix& x);
void maketps(const std::filesystem::path& path, const rt::Matrix& x);

// A sample: header "lm=k" and six blanks, landmark lines "x y  ", every line
// ended by CR LF; its file is opened with sample_mode (text mode). No label
// is written.
inline constexpr const char* sample_mode = "wt";
void write_sample(rt::FileWriter& out, const rt::Matrix& x);
void maketps2(const std::filesystem::path& path, const rt::Matrix& x);

}  // namespace tps
