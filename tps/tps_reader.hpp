#pragma once
// Reading TPS files: one record per specimen, an LM= line with the landmark
// count and a label running to the end of its line, then the 2k coordinates
// (x, y of each landmark) on the lines up to the next keyword line, then
// optional further lines (IMAGE=, ID=, CURVES=, COMMENT=, ...); in scaled
// files a SCALE= line per record holds the specimen's factor.
//
// A line is a keyword line by its start alone: after blanks and an optional
// quote (blanks may follow it too), a word of letters, digits and
// underscores that starts with a letter, then "=" (blanks may stand before
// it). The word, in any letter case, is the line's keyword. Only an LM= line
// begins a record and only a SCALE= line gives a factor; the text after the
// "=" of any other keyword line is never looked into, so "TITLE=7",
// "COMMENT=scale=2" and "IMAGE=film=35 fish.jpg" are a title, a comment and
// an image name. Some tools write a line that holds blanks in double quotes
// ("IMAGE=a b.jpg" with its quotes), and hand-made lines come in quotes of
// any kind (single, doubled double, typographic: 'LM=12 fish', ""LM=12"",
// “LM=12 fish”): such a line is the keyword line it quotes.
//
// The count is the number after the LM= line's "=" and the label the rest of
// the line after the count. Line ends may be LF, CR LF or CR alone, and UTF-8
// byte-order marks at the start of any line are passed over (files joined,
// each saved with one); a label keeps every byte of its line, line end
// included, except the closing quote of a quoted line: the line's last quote
// of the opening quote's kind, doubled when it opened doubled (a SCALE=
// factor is read without it too).
//
// A record never vanishes: numbers outside the records' landmarks are left
// out (and counted) where the file says what they are (the points a POINTS=
// line counts, in a CURVES= block or an OUTLINES= record; every number when
// its count is not one whole number; in either case only up to the next
// keyword line or line of text, so that an LM= line written wrongly inside a
// block does not hide its record among the points) and otherwise while they
// are fewer than a record's 2k coordinates. As many numbers or more from the
// end of a record's coordinates (or the start of the file, or a SCALE= line)
// to the next LM= or SCALE= line, across other keyword lines such as
// COMMENT=, are a record whose LM= line was not known as one (joined to the
// line before it when two files were joined without a line end between
// them, "ID=10LM=12"; "LM:12", a no-break space ahead of it, in backticks):
// the file is refused, naming the line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runtime/error.hpp"
#include "runtime/matrix.hpp"

namespace tps {

// A file that holds no sample the programs can use. The text says why and
// names the file (and the record or the line, counted from 1).
class Refusal : public rt::Error {
public:
    explicit Refusal(const std::string& text) : rt::Error(text) {}
};

// Numbers of the file outside the records' landmarks, which are not read.
// Only lines of numbers count; a line that holds other text is passed over.
// Outside POINTS= blocks they are fewer than a record's coordinates between
// two LM= or SCALE= lines: as many are refused.
struct NumbersLeftOut {
    // Points of the CURVES= blocks (the numbers after each POINTS= line, as
    // many as its count says up to the next keyword line or line of text,
    // paired): outlines, not landmarks.
    std::uint64_t curve_points = 0;
    // Every other number: on the lines after an IMAGE=, ID=, SCALE= or other
    // keyword line up to the next LM= header, ahead of the first header,
    // beyond a POINTS= block's count, and a POINTS= block's odd number.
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
// - 2k numbers or more outside the POINTS= blocks' points between the end of
//   a record's coordinates (or the start of the file, or a SCALE= line) and
//   the next LM= or SCALE= line: a record without an LM= line known as one;
// - with per_record scaling, a record without its own SCALE= line (up to the
//   next header) or with more than one, a SCALE= text that is not one number
//   above 0, or a factor that makes the record's coordinates or centroid size
//   overflow or fall to 0.
std::optional<TpsSample> read_tps(const std::filesystem::path& path, Scaling scaling);

// The centroid size of every row appended as a last column: raw coordinate rows
// become configuration rows with their cs.
rt::Matrix append_centroid_sizes(const rt::Matrix& y);

}  // namespace tps
