/*
 * Prints values as text and reads numbers back from text for the runtime. sprintf splits its
 * format into literal and conversion pieces, flattens its arguments into a queue of numbers and
 * texts, and makes passes over the pieces while the queue holds values, handing each number to the
 * C library's snprintf with a spec rebuilt from its parts and turning the locale's decimal point
 * back into ".". str2num splits text into rows and reads each through parse_number_line;
 * scan_number first tries exact_decimal's one-operation path and falls back to from_chars.
 * num2str, strcat, disp and bytes_text build display texts on top of these.
 */
#include "runtime/text.hpp"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <utility>
#include <variant>

#include "runtime/error.hpp"
#include "runtime/number_line.hpp"

namespace rt {

namespace {

// The C library writes and reads numbers with the decimal point of the
// process locale (LC_NUMERIC), which a GUI toolkit may set to the user's; the
// runtime's texts and files always use ".".
const char* locale_decimal_point() {
    // Gives nullptr when the point is already "." or empty, so callers do nothing in the usual C
    // locale.
    const char* dp = std::localeconv()->decimal_point;
    return (dp == nullptr || *dp == 0 || std::strcmp(dp, ".") == 0) ? nullptr : dp;
}

// Only the first match is replaced, and the whole locale point (which may be several bytes)
// becomes one "."; under a comma locale "1,50" becomes "1.50".
void to_c_decimal_point(std::string& s) {
    if (const char* dp = locale_decimal_point()) {
        const std::size_t at = s.find(dp);
        if (at != std::string::npos) s.replace(at, std::strlen(dp), ".");
    }
}

// ---- sprintf ---------------------------------------------------------------

// One conversion of a format: %[flags][width][.precision]conv.
struct Conversion {
    // Characters from "-+ 0#" in the order written; they go into the snprintf spec verbatim.
    std::string flags;
    bool width_from_data = false;
    bool precision_from_data = false;
    // -1 means none given; the *_from_data flags mean "*" was written and the value comes from the
    // data.
    int width = -1;
    int precision = -1;
    char conv = 0;
};

// A format split into literal texts and conversions.
struct Piece {
    std::string literal;  // used when conv is empty
    std::optional<Conversion> conversion;
};

// One pass over the format. "%%" joins the literal as "%", and text that does not end in a known
// conversion letter stays literal. Width digits stop being read once the width reaches 100000, so
// "%9999999d" reads "%999999", meets a '9' where a letter should be, keeps that as text, and then
// prints "9d" as plain characters.
std::vector<Piece> parse_format(std::string_view f) {
    std::vector<Piece> pieces;
    std::string lit;
    // Emitting the gathered literal before each conversion keeps the pieces in format order.
    auto flush = [&] {
        if (!lit.empty()) pieces.push_back({lit, std::nullopt});
        lit.clear();
    };
    std::size_t i = 0;
    while (i < f.size()) {
        if (f[i] != '%') {
            lit += f[i++];
            continue;
        }
        if (i + 1 < f.size() && f[i + 1] == '%') {
            lit += '%';
            i += 2;
            continue;
        }
        Conversion c;
        std::size_t j = i + 1;
        while (j < f.size() && std::string_view("-+ 0#").find(f[j]) != std::string_view::npos) c.flags += f[j++];
        if (j < f.size() && f[j] == '*') {
            c.width_from_data = true;
            ++j;
        } else if (j < f.size() && std::isdigit(static_cast<unsigned char>(f[j]))) {
            c.width = 0;
            while (j < f.size() && std::isdigit(static_cast<unsigned char>(f[j])) && c.width < 100000)
                c.width = c.width * 10 + (f[j++] - '0');
        }
        if (j < f.size() && f[j] == '.') {
            ++j;
            c.precision = 0;
            if (j < f.size() && f[j] == '*') {
                c.precision_from_data = true;
                ++j;
            } else {
                while (j < f.size() && std::isdigit(static_cast<unsigned char>(f[j])) && c.precision < 100000)
                    c.precision = c.precision * 10 + (f[j++] - '0');
            }
        }
        // Length modifiers carry no meaning here.
        while (j < f.size() && (f[j] == 'l' || f[j] == 'h')) ++j;
        if (j < f.size() && std::string_view("diouxXfeEgGcs").find(f[j]) != std::string_view::npos) {
            c.conv = f[j];
            flush();
            pieces.push_back({"", c});
            i = j + 1;
        } else {
            // Not a conversion: the text is printed as it stands.
            lit.append(f.substr(i, j - i));
            // The character that ended the scan is read again from the top, as text or as a new
            // '%'.
            i = j;
        }
    }
    flush();
    return pieces;
}

// The data items: numbers, or a text that %s takes whole.
using Item = std::variant<double, std::string>;

// Numeric arguments give one item per element in the order of m.data(), and texts give one item
// each. Empty texts give none, so "[%s]" with "" prints only "[". Empty arguments go to
// errors::unassigned and every other kind to errors::wrong_kind.
std::deque<Item> data_items(const std::vector<Value>& args) {
    std::deque<Item> items;
    for (const Value& a : args) {
        if (a.is_numeric()) {
            const Matrix& m = a.matrix();
            for (Index i = 0; i < m.size(); ++i) items.emplace_back(m.data()[i]);
        } else if (a.is_text()) {
            if (!a.text().empty()) items.emplace_back(a.text());
        } else if (a.is_none()) {
            errors::unassigned("");
        } else {
            errors::wrong_kind("numbers or texts for a format");
        }
    }
    return items;
}

// Takes one number; a text met by a numeric conversion gives its character
// codes one by one.
std::optional<double> take_number(std::deque<Item>& items) {
    // For a text, its first character's code is returned and the rest are pushed back onto the
    // front as numbers, last first, so they stay in order: "AB" under "%d," gives 65 now and 66
    // next. s is never empty because data_items drops empty texts.
    if (items.empty()) return std::nullopt;
    if (auto* d = std::get_if<double>(&items.front())) {
        const double v = *d;
        items.pop_front();
        return v;
    }
    std::string s = std::get<std::string>(items.front());
    items.pop_front();
    for (std::size_t k = s.size(); k-- > 1;) items.emplace_front(static_cast<double>(static_cast<unsigned char>(s[k])));
    return static_cast<double>(static_cast<unsigned char>(s[0]));
}

// A 128-byte stack buffer serves most numbers. When snprintf reports a longer result (a huge
// width, or "%.0f" of 1e300), the value is formatted again into a string of exactly n+1 bytes and
// the terminator is cut off. An encoding error gives "".
std::string c_format(const std::string& spec, double v) {
    char small[128];
    int n = std::snprintf(small, sizeof small, spec.c_str(), v);
    if (n < 0) return {};
    std::string out;
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.assign(small, n);
    } else {
        out.assign(static_cast<std::size_t>(n) + 1, '\0');
        std::snprintf(out.data(), out.size(), spec.c_str(), v);
        out.resize(n);
    }
    to_c_decimal_point(out);
    return out;
}

// The same two-step buffer as c_format. No decimal point fix is needed, because integer
// conversions write no point.
std::string c_format_int(const std::string& spec, long long v) {
    char buf[256];
    int n = std::snprintf(buf, sizeof buf, spec.c_str(), v);
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < sizeof buf) return std::string(buf, n);
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), spec.c_str(), v);
    big.resize(n);
    return big;
}

// Spaces only, on the right with '-' and on the left otherwise. Texts already as wide as the width
// are left as they are. Words and characters skip snprintf, so the '0' flag never applies to them:
// "%05.1f" of -Inf gives " -Inf".
std::string pad(std::string s, int width, bool left) {
    if (width > 0 && static_cast<int>(s.size()) < width) {
        const std::string fill(static_cast<std::size_t>(width) - s.size(), ' ');
        s = left ? s + fill : fill + s;
    }
    return s;
}

// Omits width and precision when they are -1, e.g. flags "-", width 8, precision 3, conv 'f' gives
// "%-8.3f".
std::string spec_text(const Conversion& c, const std::string& flags, int width, int precision, const char* length,
                      char conv) {
    std::string spec = "%" + flags;
    if (width >= 0) spec += std::to_string(width);
    if (precision >= 0) spec += "." + std::to_string(precision);
    spec += length;
    spec += conv;
    (void)c;
    return spec;
}

// Inf and NaN become words padded to the width, and only '+' on positive infinity adds a sign.
// Integer conversions need a whole value, and a non-negative one for o, u, x and X; otherwise they
// fall back to %e with the same width and precision, so "%5.1d" of 2.5 gives "2.5e+00".
std::string format_number(const Conversion& c, int width, int precision, double v) {
    const bool left = c.flags.find('-') != std::string::npos;
    if (std::isnan(v) || std::isinf(v)) {
        std::string word = std::isnan(v) ? "NaN" : (v < 0 ? "-Inf" : "Inf");
        if (!std::isnan(v) && v > 0 && c.flags.find('+') != std::string::npos) word = "+Inf";
        return pad(word, width, left);
    }
    char conv = c.conv;
    if (conv == 'c') {
        if (v == std::floor(v) && v >= 0 && v < 256)
            return pad(std::string(1, static_cast<char>(static_cast<unsigned char>(v))), width, left);
        conv = 'e';
    }
    if (conv == 's') conv = 'e';  // a number that is no character code
    if (std::string_view("diouxX").find(conv) != std::string_view::npos) {
        const bool whole = v == std::floor(v);
        const bool unsigned_conv = conv != 'd' && conv != 'i';
        if (!whole || (unsigned_conv && v < 0)) {
            conv = 'e';
        } else if (std::abs(v) < 9.2e18) {
            std::string flags = c.flags;
            if (unsigned_conv) {
                return c_format_int(spec_text(c, flags, width, precision, "ll", conv), static_cast<long long>(v));
            }
            return c_format_int(spec_text(c, flags, width, precision, "ll", 'd'), static_cast<long long>(v));
        } else {
            // Too large for an integer type: all its digits, as %.0f writes them.
            return c_format(spec_text(c, c.flags, width, 0, "", 'f'), v);
        }
    }
    return c_format(spec_text(c, c.flags, width, precision, "", conv), v);
}

}  // namespace

// A format without conversions prints once and ignores the values. Otherwise the first pass always
// runs, so leading literals appear even with no values ("before %d after" gives "before "). A
// conversion that finds no value ends the output there: "%d, %d\n" with 1 2 3 prints "1, 2\n" and
// then "3, ", dropping the rest of the format.
std::string sprintf(std::string_view format, const std::vector<Value>& args) {
    const std::vector<Piece> pieces = parse_format(format);
    std::deque<Item> items = data_items(args);
    bool has_conversion = false;
    for (const Piece& p : pieces)
        if (p.conversion) has_conversion = true;

    std::string out;
    if (!has_conversion) {
        for (const Piece& p : pieces) out += p.literal;
        return out;
    }
    // Passes over the format while values remain; the first conversion
    // without a value ends the output.
    bool first_pass = true;
    while (first_pass || !items.empty()) {
        first_pass = false;
        for (const Piece& p : pieces) {
            if (!p.conversion) {
                out += p.literal;
                continue;
            }
            const Conversion& c = *p.conversion;
            if (items.empty()) return out;
            int width = c.width;
            int precision = c.precision;
            if (c.width_from_data) {
                const auto w = take_number(items);
                if (!w) return out;
                // Taken as absolute, capped at 100000, and non-finite means no width. "%*d|" with
                // 4 and 7 gives "   7|". The check after each take stops the output when nothing
                // is left to print.
                width = std::isfinite(*w) ? static_cast<int>(std::min(std::abs(*w), 100000.0)) : -1;
                if (items.empty()) return out;
            }
            if (c.precision_from_data) {
                const auto pr = take_number(items);
                if (!pr) return out;
                precision = std::isfinite(*pr) ? static_cast<int>(std::min(std::abs(*pr), 100000.0)) : -1;
                if (items.empty()) return out;
            }
            const bool left = c.flags.find('-') != std::string::npos;
            // A text under %s is taken whole rather than character by character. The precision
            // cuts it and the width pads it: "%5.3s|" of "abcdef" gives "  abc|".
            if (c.conv == 's' && std::holds_alternative<std::string>(items.front())) {
                std::string s = std::get<std::string>(items.front());
                items.pop_front();
                if (precision >= 0 && static_cast<std::size_t>(precision) < s.size()) s.resize(precision);
                out += pad(s, width, left);
                continue;
            }
            // Cannot be empty here, because the queue was checked after any width or precision was
            // taken.
            const double v = *take_number(items);
            // A whole number 0..255 under %s is a character code: 65 prints "A".
            if (c.conv == 's' && v == std::floor(v) && v >= 0 && v < 256) {
                out += pad(std::string(1, static_cast<char>(static_cast<unsigned char>(v))), width, left);
                continue;
            }
            out += format_number(c, width, precision, v);
        }
    }
    return out;
}

// ---- num2str ---------------------------------------------------------------

std::string num2str(double x) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x < 0 ? "-Inf" : "Inf";
    // Whole values print every digit through %.0f, e.g. 1e20 as 21 digits. The zero test also
    // turns -0 into "0".
    if (x == std::floor(x)) {
        if (x == 0) return "0";  // also -0
        return c_format("%.0f", x);
    }
    // 5 significant digits plus one for each power of ten above 1, never fewer than 5. For
    // 123.456789, floor(log10) is 2, which gives %.7g and "123.4568". For 0.123456 it gives
    // max(4,5) = 5 digits and "0.12346". For 29.999999999999996 it gives %.6g and "30".
    const int digits = std::max(static_cast<int>(std::floor(std::log10(std::abs(x)))) + 5, 5);
    return c_format("%." + std::to_string(digits) + "g", x);
}

// Rows are joined by newlines and columns by two spaces; a matrix with no elements gives "".
std::string num2str(const Matrix& x) {
    std::string out;
    for (Index r = 0; r < x.rows(); ++r) {
        if (r > 0) out += '\n';
        for (Index c = 0; c < x.cols(); ++c) {
            if (c > 0) out += "  ";
            out += num2str(x(r, c));
        }
    }
    return out;
}

// ---- str2num and the number grammar ---------------------------------------

namespace {

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

// Case is ignored by setting bit 0x20 of each text byte, so w must be lowercase letters. Running
// out of text fails, and whatever follows the word is not checked.
bool word_at(const char* p, const char* end, const char* w) {
    for (; *w != 0; ++p, ++w)
        if (p == end || (*p | 0x20) != *w) return false;
    return true;
}

// 10 to the power of a count of digits, 0 to 8.
constexpr std::uint64_t digit_scale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The leading digits of the 8 bytes at p, at most 8: how many, and their
// value. Eight bytes are tested and converted at once (bytes in memory order
// taken as a little-endian word).
[[gnu::always_inline]] inline std::pair<int, std::uint64_t> leading_digits8(const char* p) {
    // p must have 8 readable bytes; callers check end - p first.
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    x ^= 0x3030303030303030;  // a digit byte becomes its value 0..9
    // The high bit of each byte that is no digit. A carry only leaves a byte
    // already marked, so the first mark is exact.
    const std::uint64_t other = ((x + 0x7676767676767676) | x) & 0x8080808080808080;
    // Little-endian order puts the first byte lowest, so the trailing zero count divided by 8 is
    // the index of the first non-digit.
    const int n = other == 0 ? 8 : std::countr_zero(other) / 8;
    if (n == 0) return {0, 0};
    x <<= 8 * (8 - n);  // the digits to the top, zeros before them
    // Neighbouring digits merge into two-digit values in alternate bytes. The two multiplications
    // then merge those into four- and eight-digit values in the upper 32 bits, which the shift
    // brings down. The zero bytes act as leading zeros: "1234abcd" gives {4, 1234}.
    x = x * 10 + (x >> 8);
    x = (((x & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
         (((x >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
        32;
    return {n, x & 0xFFFFFFFF};
}

// Appends the digits at p to m; false when there are more than 19 digits in
// all (m could overflow).
bool take_digits(const char*& p, const char* end, std::uint64_t& m, int& digits) {
    // Reads 8 bytes at a time while 8 remain, then byte by byte. Nineteen digits keep m below
    // 10^19, under 2^64. Leading zeros count too, so 23-digit "000…1" goes to the general path. On
    // false, p and m are left part-way and the caller gives up.
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            const auto [n, value] = leading_digits8(p);
            digits += n;
            if (digits > 19) return false;
            m = m * digit_scale[n] + value;
            p += n;
            if (n < 8) return true;
        }
    }
    for (; p != end && is_digit(*p); ++p) {
        if (++digits > 19) return false;
        m = m * 10 + static_cast<unsigned>(*p - '0');
    }
    return true;
}

// The common short decimals, without the general algorithm: digits up to
// 2^53 and a power of ten up to 22 are both exact doubles, so one division or
// multiplication rounds the value correctly. nullopt when the number is not
// of that kind (the caller then takes the general road).
std::optional<std::pair<double, const char*>> exact_decimal(const char* p, const char* end) {
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::uint64_t m = 0;
    int digits = 0;
    int exponent = 0;
    // Starting at {8, 0} sends the text to the general branch unless the fast read below runs and
    // finds fewer than 8 whole digits.
    std::pair<int, std::uint64_t> whole{8, 0}, fraction{0, 0};
    if constexpr (std::endian::native == std::endian::little) {
        // Sixteen bytes cover up to 7 digits, the point and the 8-byte fraction read, so the reads
        // at p never pass end.
        if (end - p >= 16) whole = leading_digits8(p);
    }
    if (whole.first < 8) {
        // The usual token: fewer than 8 digits before the point, and the
        // fraction's first 8 bytes in view.
        m = whole.second;
        digits = whole.first;
        p += whole.first;
        if (*p == '.') {
            fraction = leading_digits8(++p);
            m = m * digit_scale[fraction.first] + fraction.second;
            digits += fraction.first;
            p += fraction.first;
            // Only a fraction that fills all 8 bytes can have more digits after it.
            if (fraction.first == 8 && !take_digits(p, end, m, digits)) return std::nullopt;
            // Each fraction digit lowers the power by one: "3.25" gives m 325 and exponent -2.
            // Without a point, the exponent stays 0.
            exponent = whole.first - digits;
        }
    } else {
        if (!take_digits(p, end, m, digits)) return std::nullopt;
        if (p != end && *p == '.') {
            ++p;
            const int before = digits;
            if (!take_digits(p, end, m, digits)) return std::nullopt;
            exponent = before - digits;
        }
    }
    // No digits, as in "." alone; the general path decides what that is.
    if (digits == 0) return std::nullopt;
    // An 'e' is taken only with digits after it, so "1e" reads as length 1. Exponents above 999 go
    // to the general path.
    if (p != end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        bool negative_exponent = false;
        if (q != end && (*q == '+' || *q == '-')) negative_exponent = *q++ == '-';
        if (q != end && is_digit(*q)) {
            int e = 0;
            for (; q != end && is_digit(*q); ++q) {
                e = e * 10 + (*q - '0');
                if (e > 999) return std::nullopt;
            }
            exponent += negative_exponent ? -e : e;
            p = q;
        }
    }
    // Both m and 10^|exponent| are exact doubles here, so one division or multiplication gives the
    // correctly rounded value. "-2.5e+3" arrives as m 25 and exponent 2, giving 2500, and the
    // caller adds the sign. "1e400" falls through to from_chars.
    if (m > (std::uint64_t{1} << 53) || exponent < -22 || exponent > 22) return std::nullopt;
    const double v = static_cast<double>(m);
    return std::pair{exponent < 0 ? v / powers[-exponent] : v * powers[exponent], p};
}

}  // namespace

// The sign is read here, so both paths see unsigned text, and the length counts from the sign. An
// empty result has length 0, as for "+x".
ScannedNumber scan_number(std::string_view text) {
    const char* const start = text.data();
    const char* const end = start + text.size();
    const char* p = start;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    if (p == end) return {};
    if (is_digit(*p) || *p == '.') {
        if (const auto quick = exact_decimal(p, end)) {
            const double v = quick->first;
            return {negative ? -v : v, static_cast<std::size_t>(quick->second - start)};
        }
        double v = 0;
        // from_chars reads exactly this grammar once a digit or point starts
        // it: no sign, no hexadecimal without "0x", an exponent only with digits.
        const auto r = std::from_chars(p, end, v, std::chars_format::general);
        if (r.ec == std::errc::invalid_argument) return {};
        // Out of range is told apart by a negative exponent in the consumed text, which gives 0;
        // anything else gives infinity. The sign is applied afterwards, so "-1e-400" gives -0 and
        // "1e400" gives Inf.
        if (r.ec == std::errc::result_out_of_range) {
            bool negative_exponent = false;
            for (const char* q = p; q + 1 < r.ptr; ++q)
                if ((*q == 'e' || *q == 'E') && q[1] == '-') negative_exponent = true;
            v = negative_exponent ? 0.0 : std::numeric_limits<double>::infinity();
        }
        return {negative ? -v : v, static_cast<std::size_t>(r.ptr - start)};
    }
    // Only three letters are taken, so "infinity" scans as length 3. A sign before "nan" is
    // dropped.
    if (word_at(p, end, "inf")) {
        const double inf = std::numeric_limits<double>::infinity();
        return {negative ? -inf : inf, static_cast<std::size_t>(p + 3 - start)};
    }
    if (word_at(p, end, "nan"))
        return {std::numeric_limits<double>::quiet_NaN(), static_cast<std::size_t>(p + 3 - start)};
    return {};
}

// Extends by five only when the value is infinite, the last scanned character is 'f' or 'F', and
// "inity" follows in any case. "1e400inity" ends on '0' and keeps length 5.
ScannedNumber scan_number_or_infinity(std::string_view text) {
    ScannedNumber n = scan_number(text);
    const std::size_t len = n.length;
    if (len > 0 && std::isinf(n.value) && (text[len - 1] | 0x20) == 'f' && text.size() >= len + 5) {
        bool inity = true;
        for (std::size_t k = 0; k < 5; ++k) inity = inity && (text[len + k] | 0x20) == "inity"[k];
        if (inity) n.length += 5;
    }
    return n;
}

// Printable ASCII is kept as is, even '"'; every other byte becomes \xHH in upper-case hex. Text
// longer than max_chars is cut, and "..." follows the closing quote.
std::string quoted_excerpt(std::string_view text, std::size_t max_chars) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out = "\"";
    const std::size_t n = std::min(text.size(), max_chars);
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x20 && b < 0x7f) {
            out += static_cast<char>(b);
        } else {
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    out += '"';
    if (text.size() > max_chars) out += "...";
    return out;
}

std::optional<std::vector<double>> parse_number_line(std::string_view line) {
    std::vector<double> row;
    const char* p = line.data();
    const char* const end = p + line.size();
    NumberLineScanner scan;
    // Only a LineEnd repeats the loop, after stepping over that one character. Every other result
    // ends the call, and EmptyField or NotNumber makes the whole line fail.
    for (;;) {
        // The text is all in view, so a token of any length is read.
        switch (scan.scan(p, end, true, line.size(), [&row](std::size_t, double v) {
            row.push_back(v);
            return true;
        })) {
            case LineItem::LineEnd:  // inside the text, a line end counts as a blank
                ++p;
                break;
            case LineItem::Number:  // every number is taken
            case LineItem::Comment:
            case LineItem::OutOfView:
                return row;
            case LineItem::EmptyField:
            case LineItem::NotNumber:
                return std::nullopt;
        }
    }
}

// Rows end at ';', '\n' or '\r'. "\r\n" leaves an empty row between them, which is skipped.
// Testing start <= size also reads the last row after the final separator.
Matrix str2num(std::string_view text) {
    std::vector<std::vector<double>> rows;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != ';' && text[end] != '\n' && text[end] != '\r') ++end;
        std::string_view line = text.substr(start, end - start);
        // "%" ends the numbers of its line, up to the line end (not a ';').
        const std::size_t pct = line.find('%');
        if (pct != std::string_view::npos) {
            // A note runs to the line end, so a ';' inside it starts no row.
            line = line.substr(0, pct);
            while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        }
        const auto row = parse_number_line(line);
        // One bad row empties the whole result.
        if (!row) return Matrix(0, 0);
        if (!row->empty()) rows.push_back(*row);
        start = end + 1;
    }
    if (rows.empty()) return Matrix(0, 0);
    Matrix m(static_cast<Index>(rows.size()), static_cast<Index>(rows[0].size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Every row must be as long as the first: "1 2; 3" gives an empty matrix.
        if (rows[r].size() != rows[0].size()) return Matrix(0, 0);
        for (std::size_t c = 0; c < rows[r].size(); ++c) m(static_cast<Index>(r), static_cast<Index>(c)) = rows[r][c];
    }
    return m;
}

// ---- strcat, disp ----------------------------------------------------------

std::string strcat(const std::vector<std::string>& pieces) {
    // Only trailing spaces are dropped; tabs and leading blanks stay.
    std::string out;
    for (const std::string& p : pieces) {
        std::size_t n = p.size();
        while (n > 0 && p[n - 1] == ' ') --n;
        out.append(p, 0, n);
    }
    return out;
}

// Lists show each element's display in turn. Any value that is not empty, text, numbers or a list
// is read as a record, with one indented line per field in the order of r.fields().
std::string disp(const Value& v) {
    if (v.is_none()) return "";
    if (v.is_text()) return v.text() + "\n";
    if (v.is_numeric()) {
        const Matrix& m = v.matrix();
        if (m.size() == 0) return "";
        return num2str(m) + "\n";
    }
    if (v.is_list()) {
        std::string out;
        for (const Value& e : v.list()) out += disp(e);
        return out;
    }
    std::string out;
    const Record& r = v.record();
    for (const std::string& f : r.fields()) {
        const Value& e = r.get(f);
        std::string shown = disp(e);
        // After the final newline is removed, a field whose display still has several lines, and
        // every list or record, is shown as a placeholder word.
        if (!shown.empty() && shown.back() == '\n') shown.pop_back();
        if (e.is_list() || e.is_record() || shown.find('\n') != std::string::npos)
            shown = e.is_list() ? "{list}" : (e.is_record() ? "[record]" : "[matrix]");
        out += "    " + f + ": " + shown + "\n";
    }
    return out;
}

// Values of 999.95 and above move up a unit, because %.1f would round them to "1000.0": 999,960
// bytes gives 999.96, becomes 0.99996, and prints "1.0 MB". EB is the largest unit.
std::string bytes_text(double bytes) {
    static const char* const units[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    if (bytes < 1000) return format("%.0f bytes", bytes);
    int u = 0;
    double v = bytes / 1000;
    while (v >= 999.95 && u < 5) {
        v /= 1000;
        ++u;
    }
    return format("%.1f ", v) + units[u];
}

}  // namespace rt
