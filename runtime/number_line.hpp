#pragma once
// The grammar of a line of numbers, shared by the number text reader (its
// fast path over whole lines and its line-by-line path that words the
// errors) and by str2num: numbers as scan_number reads them; blanks, tabs
// and commas separate them, two commas with nothing but blanks between
// them being an empty field; "%" ends the numbers of its line; "\n" and
// "\r" end the line.
#include <cstddef>
#include <cstdint>

#include "runtime/text.hpp"

namespace rt {

// A number token longer than this is refused by the file reader, not
// gathered: a valid number never comes near it, and a reader must not hold
// an endless token in memory.
constexpr std::size_t kMaxNumberToken = 4096;

inline bool is_number_blank(char c) { return c == ' ' || c == '\t'; }

// What may follow a number: a separator, a line end or a comment.
inline bool ends_number_token(char c) {
    // Characters below 64 as bits of one word: a test and a shift per character.
    constexpr std::uint64_t ends = (std::uint64_t{1} << ' ') | (std::uint64_t{1} << '\t') | (std::uint64_t{1} << ',') |
                                   (std::uint64_t{1} << '\n') | (std::uint64_t{1} << '\r') | (std::uint64_t{1} << '%');
    const auto u = static_cast<unsigned char>(c);
    return u < 64 && ((ends >> u) & 1) != 0;
}

// Where the scanner of a line stopped; it leaves the text pointer on the
// character that stopped it.
enum class LineItem : unsigned char {
    Number,      // a number its taker did not take; the pointer just after it
    LineEnd,     // "\n" or "\r"
    Comment,     // "%"
    OutOfView,   // the end of the text in view, or a token that may run past it
    EmptyField,  // a second comma with nothing but blanks after the first
    NotNumber,   // a token that is no number, or a number longer than the limit
};

// Reads a line, in one call or in several over a text streamed in views. The
// state is what the line has shown so far.
struct NumberLineScanner {
    std::size_t count = 0;     // numbers read
    bool after_comma = false;  // a comma and then nothing but blanks

    // No number and no comma so far: a line that is blank up to a line end
    // or the end of the text, or a comment line when "%" comes.
    bool bare() const { return count == 0 && !after_comma; }

    // Reads the text [p, end) up to the first thing that is no number or
    // separator, handing each number to take(column, value), which returns
    // false to stop there. kLineEndInView: a line end comes before `end`, so
    // the separators need no test for it. `whole`: the text ends at `end`;
    // else a token needs max_token + 1 characters after its start in view,
    // and the scanner stops before it as OutOfView. Tokens of more than
    // max_token characters are refused.
    template <bool kLineEndInView = false, class Take>
    [[gnu::always_inline]] LineItem scan(const char*& p, const char* end, bool whole, std::size_t max_token,
                                         Take&& take) {
        for (;;) {
            if (!kLineEndInView && p == end) return LineItem::OutOfView;
            const char c = *p;
            if (is_number_blank(c)) {
                ++p;
                continue;
            }
            if (c == ',') {
                if (after_comma) return LineItem::EmptyField;
                after_comma = true;
                ++p;
                continue;
            }
            if (c == '\n' || c == '\r') return LineItem::LineEnd;
            if (c == '%') return LineItem::Comment;
            const auto room = static_cast<std::size_t>(end - p);
            if (!whole && room <= max_token + 1) return LineItem::OutOfView;
            const ScannedNumber n = scan_number(std::string_view(p, room <= max_token ? room : max_token + 1));
            if (n.length == 0 || n.length > max_token) return LineItem::NotNumber;
            // With the line end in view, a number always stops before `end`.
            if ((kLineEndInView || n.length != room) && !ends_number_token(p[n.length])) return LineItem::NotNumber;
            after_comma = false;
            p += n.length;
            if (!take(count++, n.value)) return LineItem::Number;
        }
    }
};

}  // namespace rt
