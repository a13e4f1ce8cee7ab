#pragma once
// Number text files: one matrix row per line, read into a matrix of doubles.
//
// Grammar of a line (runtime/number_line.hpp): numbers in every form "%g"
// writes, plus Inf, -Inf and NaN in any letter case; blanks, tabs and commas separate them; "%" ends the
// numbers of its line. The first line is always converted; a later line that
// holds nothing but blanks ends the reading; a last line without a line end is
// read. LF, CR LF and CR line ends are all accepted; a line of blanks or tabs
// only counts as blank.
#include <cstddef>
#include <filesystem>
#include <optional>

#include "runtime/matrix.hpp"

namespace rt {

// How a reading is split for speed: blocks of `block` bytes streamed from the
// file, cut at line ends into pieces of about `piece` bytes read at once on
// the machine's cores. line_by_line reads every line with the reader that
// words the errors, the reference that the split reading equals. The result
// never depends on it.
struct NumberFileSplit {
    std::size_t block = std::size_t{16} << 20;
    std::size_t piece = std::size_t{256} << 10;
    bool line_by_line = false;
};

// Reads a number text file. nullopt when the file cannot be opened for reading;
// a file without any line gives a 0 x 0 matrix. A token that is no number, or a
// row whose count differs from the first row's, throws rt::Error naming the
// file and the line; memory running out throws rt::OutOfMemory in the words
// "load <the file's name>". The file is closed on every path.
std::optional<Matrix> read_number_file(const std::filesystem::path& path, const NumberFileSplit& split = {});

}  // namespace rt
