#pragma once
// Text with the runtime's rules.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.hpp"

namespace rt {

// The runtime's sprintf: the format is applied to the values (numbers of every
// numeric argument in column order, a text argument as one value for %s or its
// character codes otherwise) and repeated while values remain; output stops at
// the first conversion that has no value left; a format without conversions is
// printed once. Escapes \n \t \\ and %% are the caller's: the format is taken
// as already unescaped text except for "%%".
std::string sprintf(std::string_view format, const std::vector<Value>& args);

template <class... A>
std::string format(std::string_view fmt, const A&... args) {
    return sprintf(fmt, std::vector<Value>{Value(args)...});
}

// num2str: whole numbers as digits; other finite values "%.Ng" with
// N = max(floor(log10|x|) + 5, 5); Inf, -Inf, NaN; several values joined by
// two blanks.
std::string num2str(double x);
std::string num2str(const Matrix& x);

// str2num: a list of numbers (blanks, tabs, commas, semicolons and line ends
// separate; Inf/NaN in any case); never evaluates. Anything else gives an
// empty matrix, and so do two commas with nothing but blanks between them (an
// empty field). Rows are separated by ';' or line ends.
Matrix str2num(std::string_view text);

// One line of numbers with the line grammar of number text files
// (runtime/number_line.hpp: blanks, tabs and commas separate; "%" ends the
// numbers); nullopt when a token is not a number or a field between two commas
// is empty. A line end inside the text counts as a blank, and a number token
// may be of any length. A line of nothing but separators gives an empty row.
std::optional<std::vector<double>> parse_number_line(std::string_view line);

// The one grammar of numbers in number text files, edit boxes and TPS files,
// read from the start of text: an optional sign, then digits with an optional
// fraction and an exponent that counts only when it has digits, or Inf / NaN
// in any letter case. "." is the decimal point whatever the process locale;
// values beyond the range of a double give +-Inf or +-0. length is 0 when no
// number starts there; the caller decides what may follow it.
struct ScannedNumber {
    double value = 0;
    std::size_t length = 0;
};
ScannedNumber scan_number(std::string_view text);
// The same, "Infinity" (in any letter case, with its sign) read whole as
// Inf: the spelling a reading of numbers one at a time from a file takes.
ScannedNumber scan_number_or_infinity(std::string_view text);

// A piece of outside text for a message: in double quotes, at most max_chars
// characters, each byte outside printable ASCII shown as \xHH, and "..."
// after the closing quote when the text was cut.
std::string quoted_excerpt(std::string_view text, std::size_t max_chars = 40);

// Strips trailing blanks (spaces only) of each piece, joins without separator.
std::string strcat(const std::vector<std::string>& pieces);

// The runtime's display of a value ("disp"), as text with a final line end.
std::string disp(const Value& v);

// A count of bytes as a user reads it: "512 bytes", "3.4 MB", "24.0 TB"
// (powers of 1000).
std::string bytes_text(double bytes);

}  // namespace rt
