#include "tps/tps_reader.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include "core/geometry.hpp"
#include "runtime/files.hpp"
#include "runtime/text.hpp"

namespace tps {

namespace {

// One keyword the character search looks for: "l" or "L", a second letter in
// either case, then "=". A character that breaks a candidate is not looked at
// again, so "llm=" holds no header. In the first header of a file the second
// letter may be left out ("L=" opens the first record too).
class KeySearch {
public:
    KeySearch(char second, bool second_optional) : second_(second), optional_(second_optional) {}

    // True when c completes the keyword.
    bool feed(char c) {
        switch (state_) {
        case 0:
            if (c == 'l' || c == 'L') state_ = 1;
            return false;
        case 1:
            if (optional_ && c == '=') return reset(true);
            if (c == second_ || c == second_ - ('a' - 'A')) {
                state_ = 2;
                return false;
            }
            return reset(false);
        default:
            return reset(c == '=');
        }
    }

private:
    bool reset(bool found) {
        state_ = 0;
        return found;
    }
    char second_;
    bool optional_;
    int state_ = 0;
};

enum class Next { header, scale, end };

constexpr std::uintmax_t kReserveLimit = std::uintmax_t{1} << 27;

class Reader {
public:
    // byte_count bounds the number of values (each takes two bytes at least):
    // room reserved for them once, and never touched beyond what is read,
    // spares the copies of a growing buffer.
    Reader(rt::File& file, std::string name, Scaling scaling, std::uintmax_t byte_count)
        : file_(file), name_(std::move(name)), scaling_(scaling) {
        values_.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(byte_count / 2 + 1, kReserveLimit)));
    }

    TpsSample read() {
        if (search(true, false) != Next::header)
            throw Refusal("The file " + name_ + " holds no LM= header: it is not a TPS file");
        const double first = read_count(1);
        if (!(first >= 1) || first != std::floor(first) || first > 1e15)
            refuse(1, "has the landmark count " + rt::num2str(first) + ", which is not a whole number of 1 or more");
        k_ = static_cast<std::uint64_t>(first);
        read_record(1);
        for (int record = 2; search(false, false) == Next::header; ++record) {
            const double count = read_count(record);
            if (count != first)
                refuse(record, "has " + rt::num2str(count) + " landmarks where record 1 has " + rt::num2str(first) +
                                   ": every record must have the same number");
            read_record(record);
        }
        TpsSample s;
        const auto m = static_cast<rt::Index>(labels_.size());
        const auto n = static_cast<rt::Index>(2 * k_);
        // The values were read record by record: row by row.
        s.y = Eigen::Map<const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>(values_.data(), m, n);
        s.labels = std::move(labels_);
        return s;
    }

private:
    [[noreturn]] void refuse(int record, const std::string& what) const {
        throw Refusal("Record " + std::to_string(record) + " of the TPS file " + name_ + " " + what);
    }

    // A NUL byte: a binary file or a device, never TPS text (a device without
    // end would otherwise be searched for ever).
    [[noreturn]] void not_text() const { throw Refusal("The file " + name_ + " is not a text file"); }

    // Reads characters up to and including the "=" of the next LM= header
    // or, when scale is asked for, of the next SCALE= tag, whichever comes first.
    Next search(bool first_header, bool scale) {
        KeySearch header('m', first_header);
        KeySearch tag('e', false);
        while (std::optional<char> c = file_.read_char()) {
            if (*c == '\0') not_text();
            if (header.feed(*c)) return Next::header;
            if (scale && tag.feed(*c)) return Next::scale;
        }
        return Next::end;
    }

    double read_count(int record) {
        const std::optional<double> count = file_.read_number();
        if (!count) refuse(record, "has no landmark count after LM=");
        return *count;
    }

    // The label (the rest of the header line, its line end kept), the
    // coordinates and, in scaled files, the record's own factor.
    void read_record(int record) {
        labels_.push_back(file_.gets().value_or(std::string()));
        if (labels_.back().find('\0') != std::string::npos) not_text();
        const std::size_t start = values_.size();
        for (std::uint64_t i = 0; i < 2 * k_; ++i) {
            const std::optional<double> v = file_.read_number();
            if (!v) break;
            values_.push_back(*v);
        }
        const std::size_t got = values_.size() - start;
        if (got == 0) refuse(record, "holds no coordinates");
        if (got < 2 * k_)
            refuse(record, "holds " + std::to_string(got) + " coordinate values where " + std::to_string(2 * k_) +
                               " are needed");
        if (scaling_ == Scaling::per_record) {
            // The tag must stand within this record: a record without one would
            // otherwise take the factor of a later record.
            if (search(false, true) != Next::scale) refuse(record, "has no SCALE= line");
            const rt::Matrix factor = rt::str2num(file_.gets().value_or(std::string()));
            if (factor.size() != 1 || !std::isfinite(factor(0)))
                throw Refusal("The SCALE= line of record " + std::to_string(record) + " of the TPS file " + name_ +
                              " does not hold one number");
            for (std::size_t i = start; i < values_.size(); ++i) values_[i] *= factor(0);
        }
    }

    rt::File& file_;
    std::string name_;
    Scaling scaling_;
    std::uint64_t k_ = 0;
    std::vector<double> values_;
    std::vector<std::string> labels_;
};

}  // namespace

std::optional<TpsSample> read_tps(const std::filesystem::path& path, Scaling scaling) {
    std::optional<rt::File> file = rt::File::open(path, "r");
    if (!file) return std::nullopt;
    Reader reader(*file, path.filename().string(), scaling, file->size_hint().value_or(0));
    TpsSample s = reader.read();
    file->close();
    return s;
}

rt::Matrix append_centroid_sizes(const rt::Matrix& y) {
    rt::Matrix out(y.rows(), y.cols() + 1);
    out.leftCols(y.cols()) = y;
    if (y.rows() > 0) out.col(y.cols()) = core::centsize(y).col(0);
    return out;
}

}  // namespace tps
