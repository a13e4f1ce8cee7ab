#pragma once
// The write side of the programs' number text files, and the road of a save:
// the check that there is something to write, the save dialog, the file
// opened in text mode ("wt"), the rows.
//
// A number text file holds one matrix row per line, every value written with
// "%g " (the value and one blank); what closes a row is the program's own:
// Dorvane, Teskin and Pallumet end it with " \n " (a blank, the line end and a
// blank that starts the next line), Quorvid and Selvast with " \n".
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "runtime/files.hpp"
#include "runtime/matrix.hpp"

namespace kit {

inline constexpr const char* row_end_blank_line_blank = " \n ";  // Dorvane, Teskin, Pallumet
inline constexpr const char* row_end_blank_line = " \n";         // Quorvid, Selvast

// One row: "%g " over its values, then row_end.
void write_row(rt::File& f, const rt::Matrix& row, const char* row_end);
// Every row of x in order.
void write_rows(rt::File& f, const rt::Matrix& x, const char* row_end);

struct SaveOptions {
    // The chosen folder becomes the current folder once the file is open
    // (Dorvane, Teskin and Pallumet); otherwise the folder stays.
    bool change_folder = true;
    // The message box for a file that cannot be opened, with its path for
    // the first %s and the reason (rt::OpenRefused::reason) for the second.
    const char* cannot_write = rt::cannot_open_for_writing_text;
    // The message box for a file whose bytes could not all be written, with
    // its path for the first %s and the reason the system gave, in words
    // (rt::WriteError::reason), for the second.
    const char* cannot_finish = rt::cannot_finish_writing_text;
};

// The message box of a save of `path` that failed: options.cannot_write for
// a file that could not be opened (rt::OpenRefused), else
// options.cannot_finish, with the reason.
void tell_save_failed(const std::filesystem::path& path, const rt::WriteError& failed, const SaveOptions& options = {});

// The save dialog with the given title ("*.*" filter), then the file opened
// with "wt". nullopt after Cancel, or when the file cannot be opened (a
// message box names it and says why); nothing is written then and the folder
// stays. The user's stop of a wait for another program that writes the file
// passes on (rt::WorkStopped).
std::optional<rt::File> ask_and_open(const std::string& title, const SaveOptions& options = {});
// rt::File::open_to_write of `path`; nullopt after the message box
// options.cannot_write that names the file and the reason.
std::optional<rt::File> open_or_say_why(const std::filesystem::path& path, const char* mode,
                                        const SaveOptions& options = {});

// `write` on a file from ask_and_open (or one opened to append), then the
// file closed. When the bytes cannot all be written the file is discarded
// (the target keeps its old bytes) and the message box options.cannot_finish
// names it and says why; any other error of `write` passes on, the file
// discarded as well. True when the file was written.
bool write_and_close(rt::File& f, const std::function<void(rt::File&)>& write, const SaveOptions& options = {});

// A save of a result: when `result` holds no value, the message box
// `not_calculated` and nothing else (no dialog, so no file is touched);
// otherwise ask_and_open and write_and_close. True when the file was written.
bool save(const rt::Matrix& result, const std::string& not_calculated, const std::string& title,
          const std::function<void(rt::File&)>& write, const SaveOptions& options = {});

}  // namespace kit
