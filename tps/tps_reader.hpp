#pragma once
// Reading TPS files: one record per specimen, a header LM=k with the landmark
// count and a label running to the end of its line, then 2k coordinates (x, y
// of each landmark) as a stream of numbers, then optional further lines; in
// scaled files a SCALE= line per record holds the specimen's factor.
//
// The reader does not parse lines: it finds the header and the scale tag by
// reading one character at a time, and the count, the label and the
// coordinates by reading numbers and the rest of a line. Line ends may be LF,
// CR LF or CR alone; a label keeps every byte of its line, line end included.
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
};

enum class Scaling {
    none,       // SCALE= lines are passed over
    per_record  // every record must hold its own SCALE= line: its row is multiplied by it
};

// Reads the TPS file at path. nullopt when it cannot be opened; a folder, or
// a line beyond the runtime's longest, throws rt::Error. Throws Refusal for a
// file that holds a NUL byte (binary, or a device), a file without an LM= header, a count that is not a whole number of 1 or
// more, a record with fewer coordinates than 2k or another LM= count than the
// first record's, and with per_record scaling a record without its own SCALE=
// line (up to the next header) or whose SCALE= text is not one finite number.
std::optional<TpsSample> read_tps(const std::filesystem::path& path, Scaling scaling);

// The centroid size of every row appended as a last column: raw coordinate rows
// become configuration rows with their cs.
rt::Matrix append_centroid_sizes(const rt::Matrix& y);

}  // namespace tps
