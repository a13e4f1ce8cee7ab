#include "tps/tps_reader.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

#include "core/geometry.hpp"
#include "runtime/files.hpp"
#include "runtime/text.hpp"

namespace tps {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_word_char(char c) { return is_letter(c) || (c >= '0' && c <= '9') || c == '_'; }

// word is `upper` in any letter case.
bool same_word(std::string_view word, std::string_view upper) {
    return word.size() == upper.size() && std::equal(word.begin(), word.end(), upper.begin(), [](char a, char b) {
               return (is_letter(a) ? static_cast<char>(a & ~0x20) : a) == b;
           });
}

struct Keyword {
    std::string_view word;  // empty: not a keyword line
    bool quoted = false;    // the line opens with a double quote
    std::size_t after = 0;  // where the text after the "=" starts
};

// A line is a keyword line by its start alone: after blanks and an optional
// double quote, a word of letters, digits and underscores that starts with a
// letter, then "=" ("IMAGE" of "IMAGE=a.jpg", "LM" of "lm = 12", "IMAGE" of
// "\"IMAGE=a b.jpg\"", as tools that quote a line holding blanks write it).
// Blanks may stand on either side of the quote, as they may ahead of the word
// of a line without one. An empty word for a line of numbers or any other
// line. nullopt when text ends before that is known and the file goes on
// (`whole` false).
std::optional<Keyword> keyword_of(std::string_view text, bool whole = true) {
    std::size_t i = 0;
    const auto skip_blanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    const auto undecided = [&] { return i == text.size() && !whole; };
    skip_blanks();
    const bool quoted = i < text.size() && text[i] == '"';
    if (quoted) {
        ++i;
        skip_blanks();
    }
    if (undecided()) return std::nullopt;
    if (i == text.size() || !is_letter(text[i])) return Keyword{};
    const std::size_t start = i;
    while (i < text.size() && is_word_char(text[i])) ++i;
    const std::size_t end = i;
    skip_blanks();
    if (undecided()) return std::nullopt;
    if (i == text.size() || text[i] != '=') return Keyword{};
    return Keyword{text.substr(start, end - start), quoted, i + 1};
}

// The rest of a quoted keyword line without its closing quote, the line's
// last double quote: what follows that quote (blanks, the line end, any
// other text) stays, and so does a quote within the text.
void drop_closing_quote(std::string& rest) {
    const std::size_t quote = rest.rfind('"');
    if (quote != std::string::npos) rest.erase(quote, 1);
}

// The numbers of the line at the start of text, separated by blanks, up to
// its line end (LF, CR LF or CR). `whole`: the file ends within text.
struct LineScan {
    bool complete = true;  // false: text ends before the line does
    std::size_t end = 0;   // the line's length, its line end included
    std::string_view bad;  // the first token that is not a number
    bool nul = false;      // a NUL byte: not text
};

template <class Take>
LineScan scan_line(std::string_view text, bool whole, Take&& take) {
    LineScan r;
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\v' || text[i] == '\f')) ++i;
        if (i == text.size()) {
            r.complete = whole;
            r.end = i;
            return r;
        }
        if (text[i] == '\n' || text[i] == '\r') {
            if (text[i] == '\r' && i + 1 == text.size() && !whole) {
                r.complete = false;  // is a line feed next?
                return r;
            }
            r.end = i + 1 + (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 1 : 0);
            return r;
        }
        const rt::ScannedNumber n = rt::scan_number_or_infinity(text.substr(i));
        const std::size_t end = i + n.length;
        if (n.length == 0 || (end < text.size() && !is_space(text[end]))) {
            std::size_t stop = i;
            for (; stop < text.size() && !is_space(text[stop]); ++stop)
                if (text[stop] == '\0') r.nul = true;
            r.complete = stop < text.size() || whole;
            r.bad = text.substr(i, stop - i);
            return r;
        }
        // A number that reaches the end of text may go on.
        if (end == text.size() && !whole) {
            r.complete = false;
            return r;
        }
        take(n.value);
        i = end;
    }
}

enum class Next { header, scale, three_d, end };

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
        // Editors that save UTF-8 may put a byte-order mark ahead of the first line.
        if (file_.ahead(3).starts_with("\xEF\xBB\xBF")) file_.skip(3);
        const Next first_key = advance(false);
        if (first_key == Next::three_d)
            throw Refusal("The file " + name_ +
                          " holds 3-D landmarks (LM3=): it is a 3-D TPS file, and only 2-D "
                          "landmarks can be analysed");
        if (first_key != Next::header)
            throw Refusal("The file " + name_ + " holds no LM= header: it is not a TPS file");
        const double first = read_count(1);
        if (!(first >= 1) || first != std::floor(first) || first > 1e15)
            refuse(1, "has the landmark count " + rt::num2str(first) + ", which is not a whole number of 1 or more");
        k_ = static_cast<std::uint64_t>(first);
        read_record(1);
        for (int record = 2;; ++record) {
            const Next key = advance(false);
            if (key == Next::three_d) refuse_three_d(record);
            if (key != Next::header) break;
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
        s.y = Eigen::Map<const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>(values_.data(),
                                                                                                       m, n);
        s.labels = std::move(labels_);
        s.left_out = left_out_;
        return s;
    }

private:
    [[noreturn]] void refuse(int record, const std::string& what) const {
        throw Refusal("Record " + std::to_string(record) + " of the TPS file " + name_ + " " + what);
    }

    [[noreturn]] void refuse_three_d(int record) const {
        refuse(record, "holds 3-D landmarks (LM3=), and only 2-D landmarks can be analysed");
    }

    // A NUL byte: a binary file or a device, never TPS text (a device without
    // end would otherwise be searched for ever).
    [[noreturn]] void not_text() const { throw Refusal("The file " + name_ + " is not a text file"); }

    [[noreturn]] void too_long() const {
        throw Refusal("The file " + name_ + " holds a line longer than " + std::to_string(rt::File::kMaxLineLength) +
                      " characters: it is not a TPS file");
    }

    // The length of the next line with its line end (LF, CR LF or CR), or of
    // the rest of the file when no line end follows; 0 at the end. The line
    // is not consumed: file_.ahead(length) holds it.
    std::size_t peek_line() {
        std::size_t want = 256, scanned = 0;
        for (;;) {
            const std::string_view v = file_.ahead(want);
            for (; scanned < v.size(); ++scanned) {
                const char c = v[scanned];
                if (c == '\n') return scanned + 1;
                if (c == '\r') {
                    if (scanned + 1 < v.size()) return scanned + (v[scanned + 1] == '\n' ? 2 : 1);
                    if (v.size() < want) return scanned + 1;
                    break;  // is a line feed next?
                }
                if (c == '\0') not_text();
            }
            if (v.size() < want) return v.size();
            if (scanned > rt::File::kMaxLineLength) too_long();
            want = std::max(2 * want, v.size() + 1);
        }
    }

    std::string_view line(std::size_t length) { return file_.ahead(length).substr(0, length); }

    // Reads up to and including the "=" of the next LM= line or, when scale
    // is asked for, of the next SCALE= line, whichever comes first; stops
    // ahead of a 3-D header (LM3=). Only a line's keyword is looked at, never
    // the text after its "=". The numbers of the lines passed over are
    // counted: curve points after a POINTS= line, other numbers elsewhere.
    Next advance(bool scale) {
        while (const std::size_t length = peek_line()) {
            const std::string_view text = line(length);
            const Keyword key = *keyword_of(text);
            if (same_word(key.word, "LM3")) return Next::three_d;
            const bool header = same_word(key.word, "LM");
            if (header || (scale && same_word(key.word, "SCALE"))) {
                file_.skip(key.after);
                quoted_ = key.quoted;
                next_block(false);
                return header ? Next::header : Next::scale;
            }
            if (!key.word.empty())
                next_block(same_word(key.word, "POINTS"));
            else
                count_numbers(text);
            file_.skip(length);
        }
        next_block(false);
        return Next::end;
    }

    // A keyword line ends the POINTS= block that runs, if any, and a POINTS=
    // line starts one. A curve point is a pair of numbers: a block's odd
    // number is counted as a number outside the landmarks.
    void next_block(bool points) {
        left_out_.curve_points += block_values_ / 2;
        left_out_.other_numbers += block_values_ % 2;
        block_values_ = 0;
        in_points_ = points;
    }

    // The numbers of a line passed over. A line that holds anything else is
    // text (a comment, a quoted name), not numbers.
    void count_numbers(std::string_view text) {
        std::uint64_t n = 0;
        if (scan_line(text, true, [&](double) { ++n; }).bad.empty())
            (in_points_ ? block_values_ : left_out_.other_numbers) += n;
    }

    double read_count(int record) {
        const std::optional<double> count = file_.read_number();
        if (!count) refuse(record, "has no landmark count after LM=");
        if (*count == 0)
            refuse(record, "has no landmarks (LM=0): it is an outline-only record, and only landmarks can be analysed");
        return *count;
    }

    // The centroid size of a record's 2k values.
    double size_of(const double* values) const {
        const rt::Matrix row = Eigen::Map<const rt::Matrix>(values, 1, static_cast<rt::Index>(2 * k_));
        return core::centsize(row)(0, 0);
    }

    // Reads the coordinates of a record: the numbers of every line up to the
    // next keyword line or the end of the file, kept while fewer than `needed`
    // have been counted in `got`. Lines are taken from the bytes read ahead
    // as they stand; only a line that runs beyond them is looked at again.
    void read_coordinates(int record, std::uint64_t& got, std::uint64_t needed) {
        constexpr std::size_t kLookahead = 64 * 1024;
        for (std::size_t want = kLookahead;;) {
            const std::string_view text = file_.ahead(want);
            const bool whole = text.size() < want;
            std::size_t pos = 0;
            for (;;) {
                const std::string_view rest = text.substr(pos);
                if (rest.empty() && whole) {
                    file_.skip(pos);
                    return;
                }
                const std::optional<Keyword> key = keyword_of(rest, whole);
                if (!key) break;
                if (!key->word.empty()) {
                    file_.skip(pos);
                    return;
                }
                const std::uint64_t got_before = got;
                const std::size_t kept_before = values_.size();
                const LineScan scan = scan_line(rest, whole, [&](double v) {
                    if (got++ < needed) values_.push_back(v);
                });
                if (scan.nul) not_text();
                if (!scan.complete) {
                    got = got_before;
                    values_.resize(kept_before);
                    break;
                }
                if (!scan.bad.empty())
                    refuse(record,
                           "holds " + rt::quoted_excerpt(scan.bad) + " among its coordinates, which is not a number");
                pos += scan.end;
            }
            file_.skip(pos);
            if (pos > 0) {
                want = kLookahead;
            } else {
                if (text.size() > rt::File::kMaxLineLength) too_long();
                want = std::max(2 * want, text.size() + 1);
            }
        }
    }

    // The label (the rest of the header line, its line end kept), the
    // coordinates (every number up to the next keyword line) and, in scaled
    // files, the record's own factor.
    void read_record(int record) {
        labels_.push_back(file_.gets().value_or(std::string()));
        if (quoted_) drop_closing_quote(labels_.back());
        if (labels_.back().find('\0') != std::string::npos) not_text();
        const std::size_t start = values_.size();
        const std::uint64_t needed = 2 * k_;
        std::uint64_t got = 0;
        read_coordinates(record, got, needed);
        if (got == 0) refuse(record, "holds no coordinates");
        if (got != needed)
            refuse(record, "holds " + std::to_string(got) + " coordinate values where " + std::to_string(needed) +
                               " are needed");
        if (scaling_ == Scaling::per_record) scale_record(record, start);
    }

    // The SCALE= line must stand within this record: a record without one would
    // otherwise take the factor of a later record.
    void scale_record(int record, std::size_t start) {
        const Next key = advance(true);
        if (key == Next::three_d) refuse_three_d(record + 1);
        if (key != Next::scale) refuse(record, "has no SCALE= line");
        std::string text = file_.gets().value_or(std::string());
        if (quoted_) drop_closing_quote(text);
        const rt::Matrix factor = rt::str2num(text);
        const auto refuse_scale = [&](const std::string& what) {
            throw Refusal("The SCALE= line of record " + std::to_string(record) + " of the TPS file " + name_ + " " +
                          what);
        };
        if (factor.size() != 1 || !std::isfinite(factor(0))) refuse_scale("does not hold one number");
        const double f = factor(0);
        // The factor as written: "1e-320", not the nearest number a double holds.
        const auto holds = [&] {
            const std::size_t first = std::min(text.find_first_not_of(" \t\r\n"), text.size());
            const std::size_t last = text.find_last_not_of(" \t\r\n");
            const std::size_t length = last == std::string::npos ? 0 : last + 1 - first;
            return "holds " + text.substr(first, std::min<std::size_t>(length, 40));
        };
        if (!(f > 0)) refuse_scale(holds() + ", where a scale factor is a number above 0");
        as_read_.assign(values_.begin() + static_cast<std::ptrdiff_t>(start), values_.end());
        for (std::size_t i = start; i < values_.size(); ++i) values_[i] *= f;
        const double after = size_of(values_.data() + start);
        if (after > 0 && std::isfinite(after)) return;
        const double before = size_of(as_read_.data());
        // A record that has no size of its own is the program's to refuse.
        if (!(before > 0 && std::isfinite(before))) return;
        if (after == 0) refuse_scale(holds() + ", which makes the centroid size of the scaled record fall to 0");
        refuse_scale(holds() + ", which makes the scaled coordinates too large for a centroid size to be computed");
    }

    rt::File& file_;
    std::string name_;
    Scaling scaling_;
    std::uint64_t k_ = 0;
    std::vector<double> values_;
    std::vector<std::string> labels_;
    std::vector<double> as_read_;  // the record being scaled, as read
    bool quoted_ = false;          // the last LM= or SCALE= line found is quoted
    bool in_points_ = false;       // passing over a POINTS= block
    std::uint64_t block_values_ = 0;
    NumbersLeftOut left_out_;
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
