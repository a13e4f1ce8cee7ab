#include "core/landmark_files.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <string_view>
#include <vector>
#include "runtime/error.hpp"
#include "runtime/files.hpp"
#include "runtime/frontend.hpp"

namespace core {

namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == ','; }

bool equals_nocase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One token of the number grammar: [+-] then Inf or NaN (any case), or digits
// with an optional fraction and exponent. nullopt for anything else.
std::optional<double> parse_number(std::string_view t) {
    bool negative = false;
    std::string_view body = t;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    if (equals_nocase(body, "inf")) {
        const double inf = std::numeric_limits<double>::infinity();
        return negative ? -inf : inf;
    }
    if (equals_nocase(body, "nan")) return std::numeric_limits<double>::quiet_NaN();

    // Validate the decimal form ourselves: from_chars alone would accept
    // forms such as "infinity" or hexadecimal digits after "0x" rules.
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < body.size() && is_digit(body[i])) ++i, ++digits;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && is_digit(body[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    bool negative_exponent = false;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
            negative_exponent = body[i] == '-';
            ++i;
        }
        std::size_t exp_digits = 0;
        while (i < body.size() && is_digit(body[i])) ++i, ++exp_digits;
        if (exp_digits == 0) return std::nullopt;
    }
    if (i != body.size()) return std::nullopt;

    double v = 0;
    const auto res = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Beyond the range of a double: overflow to Inf, underflow to 0.
        v = negative_exponent ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (res.ec != std::errc() || res.ptr != body.data() + body.size()) {
        return std::nullopt;
    }
    return negative ? -v : v;
}

std::string_view strip_line_end(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

bool is_blank(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

[[noreturn]] void fail(const std::filesystem::path& path, std::size_t line_no, const std::string& what) {
    throw rt::Error("Cannot read \"" + path.string() + "\", line " + std::to_string(line_no) + ": " + what);
}

std::vector<double> convert_line(std::string_view line, const std::filesystem::path& path, std::size_t line_no) {
    const std::size_t percent = line.find('%');
    if (percent != std::string_view::npos) line = line.substr(0, percent);
    std::vector<double> row;
    std::size_t i = 0;
    while (i < line.size()) {
        if (is_separator(line[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < line.size() && !is_separator(line[j])) ++j;
        const std::string_view token = line.substr(i, j - i);
        const std::optional<double> v = parse_number(token);
        if (!v) fail(path, line_no, "\"" + std::string(token) + "\" is not a number.");
        row.push_back(*v);
        i = j;
    }
    return row;
}

}  // namespace

std::optional<rt::Matrix> read_number_file(const std::filesystem::path& path) {
    std::optional<rt::File> file = rt::File::open(path, "r");
    if (!file) return std::nullopt;

    std::vector<std::vector<double>> rows;
    std::size_t line_no = 0;
    while (std::optional<std::string> line = file->gets()) {
        ++line_no;
        const std::string_view content = strip_line_end(*line);
        if (line_no > 1 && is_blank(content)) break;
        std::vector<double> row = convert_line(content, path, line_no);
        if (!rows.empty() && row.size() != rows.front().size()) {
            fail(path, line_no,
                 std::to_string(row.size()) + " numbers where line 1 has " + std::to_string(rows.front().size()) + ".");
        }
        rows.push_back(std::move(row));
    }
    file->close();

    if (rows.empty()) return rt::Matrix(0, 0);
    const auto m = static_cast<rt::Index>(rows.size());
    const auto n = static_cast<rt::Index>(rows.front().size());
    rt::Matrix x(m, n);
    for (rt::Index i = 0; i < m; ++i)
        for (rt::Index j = 0; j < n; ++j) x(i, j) = rows[i][j];
    return x;
}

rt::Matrix dload(const std::string& fname) {
    std::optional<rt::Matrix> x = read_number_file(fname);
    if (!x) return rt::scalar(-1);
    return std::move(*x);
}

std::optional<LoadedFile> mfload() {
    const std::optional<rt::FileChoice> choice = rt::frontend().uigetfile("*.*", "Enter file to Load?");
    if (!choice) return std::nullopt;
    LoadedFile r;
    r.fn = choice->name;
    r.path = rt::join_path(choice->folder, choice->name);
    std::optional<rt::Matrix> x = read_number_file(r.path);
    r.opened = x.has_value();
    r.y = x ? std::move(*x) : rt::scalar(-1);
    rt::cd(choice->folder);
    return r;
}

}  // namespace core
