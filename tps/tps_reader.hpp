#pragma once
// Reading TPS files: one record per specimen, a header LM=k with the landmark
// count and a label running to the end of its line, then the 2k coordinates
// (x, y of each landmark) on the lines up to the next keyword line (a line
// that starts with a word and "=": IMAGE=, ID=, SCALE=, CURVES=, the next
// LM=, ...), then optional further lines; in scaled files a SCALE= line per
// record holds the specimen's factor.
//
// The reader finds the header and the scale tag by their characters (an LM=
// header may stand anywhere in a line), reads the count after the header as a
// number and the label as the rest of that line. Line ends may be LF, CR LF or
// CR alone; a label keeps every byte of its line, line end included.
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

struct TpsSample {
    rt::Matrix y;                     // one row per record: x1 y1 ... xk yk
    std::vector<std::string> labels;  // one per row, exactly as read
    // Points of the CURVES= blocks (the numbers of the lines after each
    // POINTS= line, halved): outlines, not landmarks, so they are not read.
    std::uint64_t curve_points = 0;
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
