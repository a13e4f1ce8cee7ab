#pragma once
// Reading TPS files: one record per specimen, an LM= line with the landmark
// count and a label running to the end of its line, then the 2k coordinates
// (x, y of each landmark) on the lines up to the next keyword line, then
// optional further lines (IMAGE=, ID=, CURVES=, COMMENT=, ...); in scaled
// files a SCALE= line per record holds the specimen's factor.
//
// A line is a keyword line by its start alone: after blanks and an optional
// double quote (blanks may follow it too), a word of letters, digits and
// underscores that starts with a letter, then "=" (blanks may stand before
// it). The word, in any letter case, is the line's keyword. Only an LM= line
// begins a record and only a SCALE= line gives a factor; the text after the
// "=" of any other keyword line is never looked into, so "TITLE=7",
// "COMMENT=scale=2" and "IMAGE=film=35 fish.jpg" are a title, a comment and
// an image name. Some tools write a line that holds blanks in double quotes
// ("IMAGE=a b.jpg" with its quotes): such a line is the keyword line it
// quotes.
//
// The count is the number after the LM= line's "=" and the label the rest of
// the line after the count. Line ends may be LF, CR LF or CR alone, and a
// UTF-8 byte-order mark ahead of the first line is passed over; a label
// keeps every byte of its line, line end included, except the closing quote
// of a quoted line: the line's last double quote (a SCALE= factor is read
// without it too).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runtime/error.hpp"
#include "runtime/matrix.hpp"

namespace tps {

// A file that holds no sample the programs can use. The text says why and
// names the file (and the record, counted from 1).
class Refusal : public rt::Error {
public:
    explicit Refusal(const std::string& text) : rt::Error(text) {}
};

// Numbers of the file outside the records' landmarks, which are not read.
// Only lines of numbers count; a line that holds other text is passed over.
struct NumbersLeftOut {
    // Points of the CURVES= blocks (the numbers of the lines after each
    // POINTS= line, paired): outlines, not landmarks.
    std::uint64_t curve_points = 0;
    // Every other number: on the lines after an IMAGE=, ID=, SCALE= or other
    // keyword line up to the next LM= header, ahead of the first header, and
    // a POINTS= block's odd number.
    std::uint64_t other_numbers = 0;
};

struct TpsSample {
    rt::Matrix y;                     // one row per record: x1 y1 ... xk yk
    std::vector<std::string> labels;  // one per row, exactly as read
    NumbersLeftOut left_out;
};

enum class Scaling {
    none,       // SCALE= lines are passed over
    per_record  // every record must hold its own SCALE= line: its row is multiplied by it
};

// Reads the TPS file at path. nullopt when it cannot be opened; a folder
// throws rt::Error. Throws Refusal for
// - a file that holds a NUL byte (binary, or a device) or a line beyond the
//   runtime's longest;
// - a file without an LM= header, or whose records are 3-D (LM3=);
// - a record of outlines only (LM=0), a count that is not a whole number of 1
//   or more, or another count than the first record's;
// - a record whose coordinates (the numbers up to the next keyword line) are
//   not exactly 2k numbers;
// - with per_record scaling, a record without its own SCALE= line (up to the
//   next header), a SCALE= text that is not one number above 0, or a factor
//   that makes the record's coordinates or centroid size overflow or fall to 0.
std::optional<TpsSample> read_tps(const std::filesystem::path& path, Scaling scaling);

// The centroid size of every row appended as a last column: raw coordinate rows
// become configuration rows with their cs.
rt::Matrix append_centroid_sizes(const rt::Matrix& y);

}  // namespace tps
