#pragma once
// The loads of number text files: dload reads a file given by name, and
// load_number_file reads the file a user chose, as mfload gives it (the file
// dialog and the change of folder are the program kit's, mfload in
// programs/common/load_file.hpp). Both read with the runtime's reader
// (runtime/number_text_reader.hpp) and check nothing of what the matrix
// holds; the callers test the width of landmark rows and the like.
#include <filesystem>
#include <optional>
#include <string>

#include "runtime/matrix.hpp"
#include "runtime/number_text_reader.hpp"

namespace core {

// The reader under the names the loads and their callers use.
using rt::read_number_file;

// The by-name form: the matrix, or the single value -1 when the file cannot be
// opened (use read_number_file to tell that apart from a file holding -1).
rt::Matrix dload(const std::string& fname);

// What mfload gives after a file was chosen.
struct LoadedFile {
    rt::Matrix y;                // what dload returns for the chosen file
    std::string fn;              // the bare file name
    bool opened = true;          // false: the file could not be opened (y is -1)
    std::filesystem::path path;  // folder and name joined exactly
};

// The file at `path`, whose bare name is `fn`, read as dload reads it. A
// read error propagates.
LoadedFile load_number_file(const std::filesystem::path& path, const std::string& fn);

}  // namespace core
