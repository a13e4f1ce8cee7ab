#include "tps/tps_reader.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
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

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Where a line's text starts: past the UTF-8 byte-order marks at its start
// (two files joined, the second saved with one).
std::size_t past_byte_order_marks(std::string_view text) {
    std::size_t i = 0;
    while (text.substr(i).starts_with(kByteOrderMark)) i += kByteOrderMark.size();
    return i;
}

// A quote a keyword line may stand in: the straight double and single
// quotes, and the typographic ones an editor or word processor puts in their
// place. A line's closing quote is one of its opening quote's family.
struct Quote {
    std::string_view mark;
    int family;
};

constexpr Quote kQuotes[] = {
    {"\"", 0},
    {"'", 1},
    // “ ” „ « »
    {"\xE2\x80\x9C", 2},
    {"\xE2\x80\x9D", 2},
    {"\xE2\x80\x9E", 2},
    {"\xC2\xAB", 2},
    {"\xC2\xBB", 2},
    // ‘ ’ ‚ ‹ ›
    {"\xE2\x80\x98", 3},
    {"\xE2\x80\x99", 3},
    {"\xE2\x80\x9A", 3},
    {"\xE2\x80\xB9", 3},
    {"\xE2\x80\xBA", 3},
};

// The longest byte-order mark or quote: fewer bytes than this ahead may be
// the start of one.
constexpr std::size_t kLongestMark = 3;

const Quote* quote_at(std::string_view text) {
    // Most lines start with a number: one look at the first byte tells.
    if (text.empty() || (text[0] != '"' && text[0] != '\'' && text[0] != '\xE2' && text[0] != '\xC2')) return nullptr;
    for (const Quote& q : kQuotes)
        if (text.starts_with(q.mark)) return &q;
    return nullptr;
}

// The quote a keyword line opens with, if any, and how many of it ("" of a
// doubled quote).
struct Opening {
    const Quote* quote = nullptr;
    int count = 0;
};

struct Keyword {
    std::string_view word;  // empty: not a keyword line
    Opening opening;        // its quote
    std::size_t after = 0;  // where the text after the "=" starts
};

// A line is a keyword line by its start alone: past byte-order marks and
// blanks, optionally a quote (or a run of one quote: ""LM=12), then a word of
// letters, digits and underscores that starts with a letter, then "="
// ("IMAGE" of "IMAGE=a.jpg", "LM" of "lm = 12", "IMAGE" of
// "\"IMAGE=a b.jpg\"", as tools that quote a line holding blanks write it;
// "LM" of "'LM=12 fish'" and of "“LM=12 fish”"). Blanks may stand on either
// side of the quote, as they may ahead of the word of a line without one. An
// empty word for a line of numbers or any other line. nullopt when text ends
// before that is known and the file goes on (`whole` false).
std::optional<Keyword> keyword_of(std::string_view text, bool whole = true) {
    std::size_t i = past_byte_order_marks(text);
    const auto skip_blanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    const auto undecided = [&] { return !whole && text.size() - i < kLongestMark; };
    if (undecided()) return std::nullopt;
    skip_blanks();
    if (undecided()) return std::nullopt;
    Keyword key;
    if (const Quote* q = quote_at(text.substr(i))) {
        key.opening.quote = q;
        for (; text.substr(i).starts_with(q->mark); i += q->mark.size()) ++key.opening.count;
        skip_blanks();
        if (undecided()) return std::nullopt;
    }
    if (i == text.size() || !is_letter(text[i])) return Keyword{};
    const std::size_t start = i;
    while (i < text.size() && is_word_char(text[i])) ++i;
    const std::size_t end = i;
    skip_blanks();
    if (i == text.size() && !whole) return std::nullopt;
    if (i == text.size() || text[i] != '=') return Keyword{};
    key.word = text.substr(start, end - start);
    key.after = i + 1;
    return key;
}

// The rest of a quoted keyword line without its closing quote: the line's
// last quote of the opening quote's family, with as many of them before it
// as opened the line (a doubled quote closes doubled). What follows it stays
// (blanks, the line end, any other text), and so does a quote within the
// text.
void drop_closing_quote(std::string& rest, const Opening& opening) {
    if (!opening.quote) return;
    const auto family_mark_ending_at = [&](std::size_t end) -> std::size_t {
        for (const Quote& q : kQuotes)
            if (q.family == opening.quote->family && end >= q.mark.size() &&
                std::string_view(rest).substr(end - q.mark.size(), q.mark.size()) == q.mark)
                return q.mark.size();
        return 0;
    };
    std::size_t end = rest.size();
    for (; end > 0 && family_mark_ending_at(end) == 0; --end) {
    }
    std::size_t begin = end;
    for (int n = 0; n < opening.count && begin > 0; ++n) {
        const std::size_t length = family_mark_ending_at(begin);
        if (length == 0) break;
        begin -= length;
    }
    rest.erase(begin, end - begin);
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
    std::size_t i = past_byte_order_marks(text);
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

bool ends_line(std::string_view text) { return !text.empty() && (text.back() == '\n' || text.back() == '\r'); }

// A line that is no keyword line but holds numbers and then an LM= line, with
// or without blanks between ("3 3LM=12 fish 12"): the line end ahead of an
// LM= line lost when two files were joined. `scan` is the line's scan, which
// stopped at its first token that is not a number.
bool joins_a_header(std::string_view text, const LineScan& scan) {
    if (scan.bad.empty()) return false;
    const std::size_t at = static_cast<std::size_t>(scan.bad.data() - text.data());
    const std::size_t number = rt::scan_number_or_infinity(scan.bad).length;
    return same_word(keyword_of(text.substr(at + number))->word, "LM");
}

class Reader {
public:
    // byte_count bounds the number of values (each takes two bytes at least):
    // room reserved for them once, and never touched beyond what is read,
    // spares the copies of a growing buffer.
    Reader(rt::FileReader& file, std::string name, Scaling scaling, std::uintmax_t byte_count)
        : file_(file), name_(std::move(name)), scaling_(scaling) {
        values_.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(byte_count / 2 + 1, kReserveLimit)));
        run_.active = true;  // from the start of the file
    }

    TpsSample read() {
        const Next first_key = advance(false);
        if (first_key == Next::three_d)
            throw Refusal("The file " + name_ +
                          " holds 3-D landmarks (LM3=): it is a 3-D TPS file, and only 2-D "
                          "landmarks can be analysed");
        if (first_key != Next::header)
            throw Refusal("The file " + name_ + " holds no LM= header: it is not a TPS file");
        record_ = 1;
        const double first = read_count();
        if (!(first >= 1) || first != std::floor(first) || first > 1e15)
            refuse("has the landmark count " + rt::num2str(first) + ", which is not a whole number of 1 or more");
        k_ = static_cast<std::uint64_t>(first);
        // Numbers ahead of the first header are known for what they are now.
        check_run(longest_ahead_);
        read_record();
        for (;;) {
            const Next key = advance(false);
            if (key == Next::three_d) refuse_three_d(record_ + 1);
            if (key != Next::header) break;
            ++record_;
            const double count = read_count();
            if (count != first)
                refuse("has " + rt::num2str(count) + (count == 1 ? " landmark" : " landmarks") +
                       " where record 1 has " + rt::num2str(first) + ": every record must have the same number");
            read_record();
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
    // Numbers outside the records that no POINTS= block holds, from the end of
    // a record's coordinates (or the start of the file, or a SCALE= line) to
    // the next LM= or SCALE= line: as many as a record's coordinates are a
    // record whose LM= line was not known as one. Other keyword lines (IMAGE=,
    // ID=, COMMENT=, CURVES=, ...) do not end it: a COMMENT= line put in among
    // a lost record's coordinates must not split them into runs too short to
    // be seen.
    struct Run {
        bool active = false;
        std::uint64_t numbers = 0;
        std::uint64_t first_line = 0;  // the line its first number stands on
        std::uint64_t after_line = 0;  // the last keyword or text line ahead of it; 0: none
        std::string after_text;        // the start of that line past its byte-order marks, for the message
        bool through_points = false;   // started by a line joined to an LM= line: later POINTS= blocks' numbers count
    };

    // A keyword line, or a line of text passed over.
    struct TextLine {
        std::uint64_t line = 0;
        std::string text;
    };

    // A refusal that names the record being read.
    [[noreturn]] void refuse(const std::string& what) const { refuse_record(record_, what); }

    [[noreturn]] void refuse_record(int record, const std::string& what) const {
        throw Refusal("Record " + std::to_string(record) + " of the TPS file " + name_ + " " + what);
    }

    // `record` begins with a 3-D header.
    [[noreturn]] void refuse_three_d(int record) const {
        refuse_record(record, "holds 3-D landmarks (LM3=), and only 2-D landmarks can be analysed");
    }

    // A NUL byte: a binary file or a device, never TPS text (a device without
    // end would otherwise be searched for ever).
    [[noreturn]] void not_text() const { throw Refusal("The file " + name_ + " is not a text file"); }

    [[noreturn]] void too_long() const {
        throw Refusal("The file " + name_ + " holds a line longer than " +
                      std::to_string(rt::FileReader::kMaxLineLength) + " characters: it is not a TPS file");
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
            if (scanned > rt::FileReader::kMaxLineLength) too_long();
            want = std::max(2 * want, v.size() + 1);
        }
    }

    std::string_view line(std::size_t length) { return file_.ahead(length).substr(0, length); }

    // The rest of the current line, its line end included, consumed.
    std::string rest_of_line() {
        std::string text(line(peek_line()));
        file_.skip(text.size());
        if (ends_line(text)) ++line_;
        return text;
    }

    // Reads up to and including the "=" of the next LM= line or, when scale
    // is asked for, of the next SCALE= line, whichever comes first; stops
    // ahead of a 3-D header (LM3=). Only a line's keyword is looked at, never
    // the text after its "=" (but for a POINTS= line's count). The numbers of
    // the lines passed over are counted: curve points in a POINTS= block,
    // other numbers elsewhere.
    Next advance(bool scale) {
        while (const std::size_t length = peek_line()) {
            const std::string_view text = line(length);
            const Keyword key = *keyword_of(text);
            if (same_word(key.word, "LM3")) return Next::three_d;
            const bool header = same_word(key.word, "LM");
            const bool any_scale = same_word(key.word, "SCALE");
            const bool scale_line = scaling_ == Scaling::per_record && any_scale;
            // A lost record ahead of a second SCALE= line is the fault to name.
            if (header || any_scale) end_run();
            if (scale_line && !scale && scale_line_ > 0)
                refuse("has more than one SCALE= line (lines " + std::to_string(scale_line_) + " and " +
                       std::to_string(line_) + "), where a record has one scale factor");
            if (!key.word.empty()) note_text_line(text);
            if (header || (scale && scale_line)) {
                if (scale_line) {
                    scale_line_ = line_;
                    start_run();
                }
                file_.skip(key.after);
                opening_ = key.opening;
                next_block(false);
                return header ? Next::header : Next::scale;
            }
            if (!key.word.empty()) {
                const bool points = same_word(key.word, "POINTS");
                const std::uint64_t room = points ? points_room(text, key) : 0;
                next_block(points && room > 0, room);
                if (!run_.active) start_run();
            } else {
                pass_over(text);
            }
            file_.skip(length);
            if (ends_line(text)) ++line_;
        }
        end_run();
        next_block(false);
        return Next::end;
    }

    // How many numbers the POINTS= line `text` says its block holds: two per
    // point. A block whose count is not one whole number holds every number
    // up to the next keyword line or line of text.
    static std::uint64_t points_room(std::string_view text, const Keyword& key) {
        constexpr std::uint64_t kAll = std::numeric_limits<std::uint64_t>::max();
        std::string count(text.substr(key.after, text.substr(key.after).find_first_of("\r\n")));
        drop_closing_quote(count, key.opening);
        const rt::Matrix n = rt::str2num(count);
        if (n.size() != 1 || !(n(0) >= 0) || n(0) != std::floor(n(0)) || n(0) > 1e15) return kAll;
        return 2 * static_cast<std::uint64_t>(n(0));
    }

    // A keyword line or a line of text ends the POINTS= block that runs, if
    // any, and a POINTS= line starts one that holds `room` numbers. A curve
    // point is a pair of numbers: a block's odd number is counted as a number
    // outside the landmarks.
    void next_block(bool points, std::uint64_t room = 0) {
        left_out_.curve_points += block_values_ / 2;
        left_out_.other_numbers += block_values_ % 2;
        block_values_ = 0;
        in_points_ = points;
        block_room_ = room;
    }

    // A line passed over that is no keyword line. Its numbers are counted; a
    // line that holds anything else is text (a comment, a quoted name, an
    // LM= line written wrongly), not numbers, and ends the POINTS= block it
    // stands in whatever the block's count: the numbers after it are no
    // points. A blank line holds nothing and ends nothing. A line that ends
    // in an LM= line starts a run. Numbers beyond a block's count are outside
    // it, and in the run.
    void pass_over(std::string_view text) {
        std::uint64_t n = 0;
        const LineScan scan = scan_line(text, true, [&](double) { ++n; });
        if (!scan.bad.empty()) {
            note_text_line(text);
            next_block(false);
        }
        if (joins_a_header(text, scan)) {
            end_run();
            start_run();
            run_.through_points = true;
            return;
        }
        if (!scan.bad.empty() || n == 0) return;
        const std::uint64_t held = in_points_ ? std::min(n, block_room_) : 0;
        block_values_ += held;
        block_room_ -= held;
        left_out_.other_numbers += n - held;
        if (in_points_ && block_room_ == 0) next_block(false);
        const std::uint64_t counted = run_.through_points ? n : n - held;
        if (!run_.active || counted == 0) return;
        if (run_.numbers == 0) {
            run_.first_line = line_;
            run_.after_line = last_text_.line;
            run_.after_text = last_text_.text;
        }
        run_.numbers += counted;
    }

    // The line `text`, the current one, is a keyword line or text.
    void note_text_line(std::string_view text) {
        last_text_.line = line_;
        text = text.substr(0, text.find_first_of("\r\n"));
        text.remove_prefix(past_byte_order_marks(text));
        // Enough for the message to show it, and to say when it is cut.
        last_text_.text.assign(text.substr(0, kExcerpt + 1));
    }

    // Where its first number stands and what it follows are known at that number.
    void start_run() {
        run_.active = true;
        run_.numbers = 0;
        run_.through_points = false;
    }

    void end_run() {
        if (run_.active) {
            // Ahead of the first header the count is not known yet.
            if (k_ == 0) {
                if (run_.numbers > longest_ahead_.numbers) longest_ahead_ = run_;
            } else {
                check_run(run_);
            }
        }
        run_.active = false;
    }

    // Once the count k is known (k_ is 1 or more).
    void check_run(const Run& run) const {
        if (run.numbers < 2 * k_) return;
        const std::string where = run.after_line == 0
                                      ? "ahead of the first LM= line"
                                      : "after line " + std::to_string(run.after_line) + " " +
                                            rt::quoted_excerpt(run.after_text, kExcerpt) + ", which is no LM= line";
        throw Refusal("Line " + std::to_string(run.first_line) + " of the TPS file " + name_ + " starts a run of " +
                      std::to_string(run.numbers) + " numbers, enough for a record's " + std::to_string(2 * k_) +
                      " coordinate values, " + where + ": every record must begin with its own LM= line");
    }

    // The number after an LM= line's "=", across blanks and line ends.
    double read_count() {
        for (bool after_cr = false;;) {
            const std::string_view next = file_.ahead(1);
            if (next.empty() || !is_space(next[0])) break;
            if (next[0] == '\r' || (next[0] == '\n' && !after_cr)) ++line_;
            after_cr = next[0] == '\r';
            file_.skip(1);
        }
        const std::optional<double> count = file_.read_number();
        if (!count) refuse("has no landmark count after LM=");
        if (*count == 0)
            refuse("has no landmarks (LM=0): it is an outline-only record, and only landmarks can be analysed");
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
    void read_coordinates(std::uint64_t& got, std::uint64_t needed) {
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
                    refuse("holds " + rt::quoted_excerpt(scan.bad) + " among its coordinates, which is not a number");
                if (ends_line(rest.substr(0, scan.end))) ++line_;
                pos += scan.end;
            }
            file_.skip(pos);
            if (pos > 0) {
                want = kLookahead;
            } else {
                if (text.size() > rt::FileReader::kMaxLineLength) too_long();
                want = std::max(2 * want, text.size() + 1);
            }
        }
    }

    // The label (the rest of the header line, its line end kept), the
    // coordinates (every number up to the next keyword line) and, in scaled
    // files, the record's own factor.
    void read_record() {
        labels_.push_back(rest_of_line());
        drop_closing_quote(labels_.back(), opening_);
        scale_line_ = 0;
        const std::size_t start = values_.size();
        const std::uint64_t needed = 2 * k_;
        std::uint64_t got = 0;
        read_coordinates(got, needed);
        if (got == 0) refuse("holds no coordinates");
        if (got != needed)
            refuse("holds " + std::to_string(got) + " coordinate values where " + std::to_string(needed) +
                   " are needed");
        if (scaling_ == Scaling::per_record) scale_record(start);
    }

    // The SCALE= line must stand within this record: a record without one would
    // otherwise take the factor of a later record.
    void scale_record(std::size_t start) {
        const Next key = advance(true);
        if (key == Next::three_d) refuse_three_d(record_ + 1);
        if (key != Next::scale) refuse("has no SCALE= line");
        std::string text = rest_of_line();
        drop_closing_quote(text, opening_);
        const rt::Matrix factor = rt::str2num(text);
        const auto refuse_scale = [&](const std::string& what) {
            throw Refusal("The SCALE= line of record " + std::to_string(record_) + " of the TPS file " + name_ + " " +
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

    // Lines quoted in a message show at most this many characters.
    static constexpr std::size_t kExcerpt = 40;

    rt::FileReader& file_;
    std::string name_;
    Scaling scaling_;
    std::uint64_t k_ = 0;
    int record_ = 0;          // the record being read, counted from 1
    std::uint64_t line_ = 1;  // the line the reader stands on, counted from 1
    std::vector<double> values_;
    std::vector<std::string> labels_;
    std::vector<double> as_read_;   // the record being scaled, as read
    Opening opening_;               // the quote of the last LM= or SCALE= line found
    std::uint64_t scale_line_ = 0;  // the line of the record's SCALE= line; 0 before it
    bool in_points_ = false;        // passing over a POINTS= block
    std::uint64_t block_values_ = 0;
    std::uint64_t block_room_ = 0;  // the numbers the block holds beyond block_values_
    Run run_;
    TextLine last_text_;  // the last keyword or text line
    Run longest_ahead_;   // the longest run ahead of the first header
    NumbersLeftOut left_out_;
};

}  // namespace

std::optional<TpsSample> read_tps(const std::filesystem::path& path, Scaling scaling) {
    std::optional<rt::FileReader> file = rt::FileReader::open(path);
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
