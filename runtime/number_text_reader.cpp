#include "runtime/number_text_reader.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/error.hpp"
#include "runtime/files.hpp"
#include "runtime/memory.hpp"
#include "runtime/number_line.hpp"
#include "runtime/parallel.hpp"
#include "runtime/text.hpp"

namespace rt {

namespace {

// Bytes kept read ahead while scanning, so that a token, a CR LF pair and the
// character after a token are always in view.
constexpr std::size_t kAhead = kMaxNumberToken + 8;
// Runs of a column shorter than this are left to fault in page by page.
constexpr std::size_t kPresentAtLeast = std::size_t{16} << 10;

// A run of whole lines read on a worker thread: the rows of `cols` numbers
// and the comment lines, up to the first line that is anything else (a blank
// line, a row of another length, a token that is no number), which is left
// to the line-by-line reader for its message or its end of the reading.
struct Piece {
    const char* begin = nullptr;
    const char* end = nullptr;  // just after a line end
    std::size_t first_row = 0;  // where its rows go in the store
    std::size_t rows = 0;
    std::size_t lines = 0;       // whole lines read (rows and comment lines)
    const char* stop = nullptr;  // the start of the line left over, or nullptr
};

// The lines of a piece: its LFs and the CRs without an LF after them.
std::size_t count_lines(const char* begin, const char* end) {
    std::size_t n = 0;
    for (const char* q = begin;
         (q = static_cast<const char*>(std::memchr(q, '\n', static_cast<std::size_t>(end - q)))) != nullptr; ++q)
        ++n;
    for (const char* q = begin;
         (q = static_cast<const char*>(std::memchr(q, '\r', static_cast<std::size_t>(end - q)))) != nullptr; ++q)
        if (q + 1 == end || q[1] != '\n') ++n;
    return n;
}

// Rows go straight into a column-major store: row r, column c at
// store[c * stride + r].
void read_piece(Piece& piece, std::size_t cols, double* store, std::size_t stride) {
    piece.rows = piece.lines = 0;
    piece.stop = nullptr;
    const char* p = piece.begin;
    const char* const end = piece.end;
    while (p != end) {
        double* const out = store + piece.first_row + piece.rows;
        const char* const line = p;
        NumberLineScanner line_scan;
        // Every line of a piece has its line end inside it, so the scan
        // needs no test for the end of the bytes.
        const LineItem item = line_scan.scan<true>(p, end, true, kMaxNumberToken, [&](std::size_t col, double v) {
            if (col == cols) return false;
            out[col * stride] = v;
            return true;
        });
        if (item == LineItem::Comment) {
            while (*p != '\n' && *p != '\r') ++p;
        } else if (item != LineItem::LineEnd) {
            piece.stop = line;
            return;
        }
        // Rows of `cols` numbers and comment lines are taken; any other line
        // (a blank line, a row of another length) stops the piece.
        if (line_scan.bare() ? item != LineItem::Comment : line_scan.count != cols) {
            piece.stop = line;
            return;
        }
        if (!line_scan.bare()) ++piece.rows;
        // A CR at the end of a piece has no LF after it in the file.
        if (*p++ == '\r' && p != end && *p == '\n') ++p;
        ++piece.lines;
    }
}

// Where the bytes [from, end) can be cut after a whole line, at the first
// line end at or after `from`; `end` itself counts as a cut only when
// `end_is_cut`. nullptr when there is none. A CR LF pair is never parted.
const char* cut_after(const char* from, const char* end, bool end_is_cut) {
    for (const char* q = from; q != end; ++q) {
        if (*q == '\n') return q + 1;
        if (*q == '\r') {
            if (q + 1 != end) return q[1] == '\n' ? q + 2 : q + 1;
            return end_is_cut ? end : nullptr;
        }
    }
    return nullptr;
}

// The last cut after a whole line in [begin, end), or nullptr; a CR at the
// very end is whole only when the file ends there.
const char* last_cut(const char* begin, const char* end, bool file_ends) {
    for (const char* q = end; q != begin; --q) {
        const char c = q[-1];
        if (c == '\n') return q;
        if (c == '\r' && (q != end || file_ends)) return q;
    }
    return nullptr;
}

class NumberTextReader {
public:
    NumberTextReader(FileReader& file, const std::filesystem::path& path, const NumberFileSplit& split)
        : file_(file), path_(path), split_(split) {}

    Matrix read() {
        refill();
        // A byte-order mark, as editors write at the start of UTF-8 files.
        if (end_ - p_ >= 3 && std::string_view(p_, 3) == "\xEF\xBB\xBF") p_ += 3;
        line_no_ = 1;
        for (;;) {
            if (rows_ > 0 && cols_ > 0 && !split_.line_by_line) read_in_pieces();
            if (!read_line()) break;
            ++line_no_;
        }
        file_.skip(static_cast<std::size_t>(p_ - base_));

        return finish();
    }

private:
    // Keeps kAhead bytes in view unless the file ends first.
    void refill() { view(kAhead, false); }

    // Consumes what was read and puts `want` bytes from there in view, or
    // the rest of the file when shorter; `trim` keeps the view to `want`
    // even when more is read ahead.
    void view(std::size_t want, bool trim) {
        if (p_ != nullptr) {
            consumed_before_ += static_cast<std::uintmax_t>(p_ - base_);
            file_.skip(static_cast<std::size_t>(p_ - base_));
        }
        std::string_view w = file_.ahead(want);
        last_ = w.size() < want;
        if (trim && !last_) w = w.substr(0, want);
        base_ = p_ = w.data();
        end_ = w.data() + w.size();
    }

    // A block's bytes; a small file is not given a block's buffer.
    std::size_t block_bytes() const {
        const std::uintmax_t at = consumed();
        std::size_t want = split_.block;
        if (const auto size = file_.size_hint(); size && *size >= at)
            want = static_cast<std::size_t>(std::min<std::uintmax_t>(want, *size - at + 1));
        return want;
    }
    bool near_end() const { return !last_ && static_cast<std::size_t>(end_ - p_) < kAhead; }

    // Once the first row has set the number of columns, whole lines are
    // read in blocks: each block is cut at line ends into pieces read at
    // once on the machine's cores, and their rows are appended in file
    // order. The first line a piece cannot take, and the lines after it,
    // go back to read_line, so messages and the end of the reading are
    // exactly those of a reading line by line.
    void read_in_pieces() {
        for (;;) {
            view(block_bytes(), true);
            const char* const cut = last_cut(p_, end_, last_);
            if (cut == nullptr) return;

            std::size_t n = 0;
            for (const char* from = p_; from != cut; ++n) {
                if (pieces_.size() == n) pieces_.emplace_back();
                Piece& piece = pieces_[n];
                piece.begin = from;
                piece.end = static_cast<std::size_t>(cut - from) <= split_.piece
                                ? cut
                                : cut_after(from + split_.piece - 1, cut, true);
                from = piece.end;
            }
            // Each piece gets room for as many rows as it can hold: no more
            // than its lines, and no more than a row of single digits takes
            // in bytes (so that lines of comments or blanks after a wide
            // row ask no memory). Rows not there leave gaps, closed once
            // the pieces are read.
            std::size_t room = rows_;
            for (std::size_t i = 0; i < n; ++i) {
                Piece& piece = pieces_[i];
                piece.first_row = room;
                const auto bytes = static_cast<std::size_t>(piece.end - piece.begin);
                room += std::min(count_lines(piece.begin, piece.end), bytes / (2 * cols_));
            }
            if (room > cap_rows_) grow(std::max(2 * cap_rows_, room));
            if ((room - rows_) * sizeof(double) >= kPresentAtLeast)
                for (std::size_t c = 0; c < cols_; ++c)
                    make_present(data_ + c * cap_rows_ + rows_, (room - rows_) * sizeof(double));
            const std::size_t cols = cols_, stride = cap_rows_;
            double* const store = data_;
            parallel_for(static_cast<Index>(n), 1, [&](Index b, Index e) {
                for (Index i = b; i < e; ++i) read_piece(pieces_[static_cast<std::size_t>(i)], cols, store, stride);
            });

            // The pieces up to the first that stopped, and that one's rows
            // before its stop, moved up to follow each other.
            std::size_t taken = 0;
            while (taken < n) {
                const Piece& piece = pieces_[taken++];
                if (piece.first_row != rows_)
                    for (std::size_t c = 0; c < cols_; ++c)
                        std::memmove(data_ + c * cap_rows_ + rows_, data_ + c * cap_rows_ + piece.first_row,
                                     piece.rows * sizeof(double));
                rows_ += piece.rows;
                line_no_ += piece.lines;
                if (piece.stop != nullptr) {
                    p_ = piece.stop;
                    return;
                }
            }
            p_ = cut;
            if (last_) return;
        }
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw Error("Cannot read \"" + path_.string() + "\", line " + std::to_string(line_no_) + ": " + what);
    }

    // Consumes the line end at p_ (one of "\n", "\r\n", "\r").
    void line_end() {
        if (near_end()) refill();  // a CR LF pair may straddle the view's end
        if (*p_++ == '\r' && p_ != end_ && *p_ == '\n') ++p_;
    }

    // One line; false when the reading ends with it.
    bool read_line() {
        const std::uintmax_t start = consumed();
        NumberLineScanner line_scan;
        for (;;) {
            if (near_end()) refill();
            switch (line_scan.scan(p_, end_, last_, kMaxNumberToken, [this](std::size_t col, double v) {
                push(col, v);
                return true;
            })) {
                case LineItem::Number:  // never: every number is taken
                    break;
                case LineItem::OutOfView:
                    if (!last_) break;
                    // The end of the file: a first line of blanks is still a row.
                    if (!line_scan.bare())
                        end_row(line_scan.count);
                    else if (rows_ == 0 && consumed() > start)
                        end_row(0);
                    return false;
                case LineItem::LineEnd:
                    if (line_scan.bare() && rows_ > 0) return false;  // a blank line ends the reading
                    line_end();
                    end_row(line_scan.count);
                    return true;
                case LineItem::Comment: {
                    skip_comment();
                    const bool more = p_ != end_;
                    if (more) line_end();
                    // A line holding only a comment gives no row.
                    if (!line_scan.bare()) end_row(line_scan.count);
                    return more;
                }
                case LineItem::EmptyField:
                    fail("an empty field between two commas.");
                case LineItem::NotNumber:
                    bad_token();
            }
        }
    }

    void skip_comment() {
        for (;;) {
            while (p_ != end_ && *p_ != '\n' && *p_ != '\r') ++p_;
            if (p_ != end_ || last_) return;
            refill();
        }
    }

    [[noreturn]] void bad_token() const {
        const char* q = p_;
        while (q != end_ && !ends_number_token(*q) && q - p_ <= static_cast<std::ptrdiff_t>(kMaxNumberToken)) ++q;
        const std::string_view token(p_, static_cast<std::size_t>(q - p_));
        if (scan_number(token).length > kMaxNumberToken)
            fail(quoted_excerpt(token) + " is longer than " + std::to_string(kMaxNumberToken) + " characters.");
        fail(quoted_excerpt(token) + " is not a number.");
    }

    // Values go straight to their place in a column-major store whose row
    // count the first row and the size of the file foretell: one allocation,
    // no copy at the end unless the guess was short.
    void push(std::size_t col, double v) {
        if (rows_ == 0) {
            first_.push_back(v);
        } else if (col < cols_) {
            if (rows_ == cap_rows_) grow(2 * cap_rows_);
            data_[col * cap_rows_ + rows_] = v;
        }
    }

    void start_store() {
        std::size_t rows = 1024;
        if (const auto size = file_.size_hint(); size && first_row_bytes_ > 0) {
            const std::uintmax_t guess = *size / first_row_bytes_ + 2;
            rows = static_cast<std::size_t>(std::min<std::uintmax_t>(guess + guess / 16 + 16, *size / 2 + 16));
        }
        grow(rows);
        for (std::size_t c = 0; c < cols_; ++c) data_[c * cap_rows_] = first_[c];
        first_ = {};
    }

    void grow(std::size_t cap_rows) {
        Matrix bigger(1, static_cast<Index>(cap_rows * cols_));
        // Filled column by column, a page after another: huge pages spare
        // most of the page faults, which otherwise cost as much as the reading.
        prefer_huge_pages(bigger.data(), static_cast<std::size_t>(bigger.size()) * sizeof(double));
        for (std::size_t c = 0; c < cols_ && rows_ > 0; ++c)
            std::copy_n(data_ + c * cap_rows_, rows_, bigger.data() + c * cap_rows);
        store_.swap(bigger);
        data_ = store_.data();
        cap_rows_ = cap_rows;
    }

    Matrix finish() {
        if (rows_ == 0) return Matrix(0, 0);
        if (cols_ == 0) return Matrix(static_cast<Index>(rows_), 0);
        // Columns moved together; shrinking a one-row store gives its memory
        // back in place, and the reshape keeps the values where they are.
        for (std::size_t c = 1; c < cols_; ++c) std::copy_n(data_ + c * cap_rows_, rows_, data_ + c * rows_);
        store_.conservativeResize(1, static_cast<Index>(rows_ * cols_));
        store_.resize(static_cast<Index>(rows_), static_cast<Index>(cols_));
        return std::move(store_);
    }

    void end_row(std::size_t count) {
        if (rows_ == 0) {
            cols_ = count;
            first_row_line_ = line_no_;
            first_row_bytes_ = consumed();
            if (cols_ > 0) start_store();
        } else if (count != cols_) {
            fail(std::to_string(count) + " numbers where line " + std::to_string(first_row_line_) + " has " +
                 std::to_string(cols_) + ".");
        }
        ++rows_;
    }

    std::uintmax_t consumed() const { return consumed_before_ + static_cast<std::uintmax_t>(p_ - base_); }

    FileReader& file_;
    const std::filesystem::path& path_;
    const NumberFileSplit split_;
    std::vector<Piece> pieces_;   // kept from block to block with their memory
    const char* base_ = nullptr;  // the start of the view, where the file stands
    const char* p_ = nullptr;
    const char* end_ = nullptr;
    bool last_ = false;  // the view holds the rest of the file
    std::uintmax_t consumed_before_ = 0;
    std::size_t line_no_ = 0;
    std::size_t rows_ = 0, cols_ = 0;
    std::size_t first_row_line_ = 0;
    std::uintmax_t first_row_bytes_ = 0;
    std::vector<double> first_;
    Matrix store_;  // 1 x (cap_rows_ * cols_), column c at c * cap_rows_
    double* data_ = nullptr;
    std::size_t cap_rows_ = 0;
};

}  // namespace

std::optional<Matrix> read_number_file(const std::filesystem::path& path, const NumberFileSplit& split) {
    const std::filesystem::path name = path.has_filename() ? path.filename() : path;
    return doing(load_words(name.string()), [&]() -> std::optional<Matrix> {
        std::optional<FileReader> file = FileReader::open(path);
        if (!file) return std::nullopt;
        try {
            Matrix x = NumberTextReader(*file, path, split).read();
            file->close();
            return x;
        } catch (const std::length_error&) {
            // More rows than a store can count: memory all the same.
            throw std::bad_alloc();
        }
    });
}

}  // namespace rt
