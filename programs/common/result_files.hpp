#pragma once
// The write side of the programs' number text files, and a save of a result:
// the check that there is something to write, then the save route
// (save_route.hpp) with the file in text mode ("wt").
//
// A number text file holds one matrix row per line, every value written with
// "%g " (the value and one blank); what closes a row is the program's own:
// Dorvane, Teskin and Pallumet end it with " \n " (a blank, the line end and a
// blank that starts the next line), Quorvid and Selvast with " \n".
#include <string>

#include "programs/common/save_route.hpp"
#include "runtime/files.hpp"
#include "runtime/matrix.hpp"

namespace kit {

inline constexpr const char* row_end_blank_line_blank = " \n ";  // Dorvane, Teskin, Pallumet
inline constexpr const char* row_end_blank_line = " \n";         // Quorvid, Selvast

// One row: "%g " over its values, then row_end.
void write_row(rt::FileWriter& f, const rt::Matrix& row, const char* row_end);
// Every row of x in order.
void write_rows(rt::FileWriter& f, const rt::Matrix& x, const char* row_end);

// A save of a result: when `result` holds no value, the message box
// `not_calculated` and nothing else (no dialog, so no file is touched);
// otherwise save_file with the title, "wt" and `write`. True when the file
// was written.
bool save(const rt::Matrix& result, const std::string& not_calculated, const std::string& title,
          const FileWriter& write, const SaveOptions& options = {});

}  // namespace kit
