#pragma once
// TPS files as users make them by hand, for the TPS reader's tests and the
// TPS loads of the programs:
// - keyword lines whose text after the "=" holds what a search by characters
//   would take for an LM= or SCALE= line, and a TPS file with one of them
//   put in: such files read to the numbers and labels of the file without it;
// - the edits that joining two files and editing one by hand make at a
//   record: each reads to the records of the file as it was (its landmarks,
//   perhaps with numbers outside them left out) or is refused, never to fewer
//   records.
#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

namespace tps_test {

// Each line as written, then in double quotes as some tools write a line
// that holds blanks.
inline std::vector<std::string> keyword_lines_holding_other_keywords() {
    const char* const lines[] = {
        "TITLE=7",       "COMMENT=scale=2",   "SAMPLE=3",    "ID=male=3", "COMMENT=film=12", "IMAGE=film=35 fish.jpg",
        "COMMENT=lm=5",  "comment=LM=4 fish", "Title= lm=3", "MODEL=2",   "FILM=4",          "myscale=3",
        "COMMENT=LM3=2", "NOTE=SCALE=0.5",    "scale2=9",
    };
    std::vector<std::string> out;
    for (const char* line : lines) {
        out.emplace_back(line);
        out.push_back("\"" + std::string(line) + "\"");
    }
    return out;
}

// bytes with `line` and the file's own line end (that of its first line)
// put in ahead of line `before` (counted from 0; the number of lines puts it
// at the end).
inline std::string with_line_inserted(const std::string& bytes, std::size_t before, const std::string& line) {
    const std::size_t first_end = bytes.find_first_of("\r\n");
    std::string eol = "\n";
    if (first_end != std::string::npos)
        eol = bytes.compare(first_end, 2, "\r\n") == 0 ? "\r\n" : bytes.substr(first_end, 1);
    std::size_t at = 0;
    for (std::size_t n = 0; n < before && at < bytes.size(); ++n) {
        at = bytes.find_first_of("\r\n", at);
        if (at == std::string::npos) return bytes + eol + line + eol;
        at += bytes.compare(at, 2, "\r\n") == 0 ? 2 : 1;
    }
    return bytes.substr(0, at) + line + eol + bytes.substr(at);
}

// The lines of bytes, each with its line end.
inline std::vector<std::string> lines_of(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find_first_of("\r\n", at);
        end = end == std::string::npos ? bytes.size() : end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        lines.push_back(bytes.substr(at, end - at));
        at = end;
    }
    return lines;
}

enum class Edit {
    byte_order_mark,            // a UTF-8 byte-order mark at the start of the header (files joined)
    no_line_end,                // the line end ahead of the header gone: it joins the line before
    header_removed,             // the header gone: its coordinates follow the record before
    single_quotes,              // the header in quotes: 'LM=12 fish'
    doubled_quotes,             // ""LM=12 fish""
    typographic_quotes,         // “LM=12 fish”
    typographic_single_quotes,  // ‘LM=12 fish’
    second_scale,               // "SCALE=7" ahead of the record's last line (its SCALE= line in a scaled file)
    curve_points,               // CURVES=1, POINTS=k+3 and its k+3 points after the coordinates
    numbers_short_of_a_record,  // a line of 2k-1 numbers after the record's last line
};

// bytes with `edit` made at record `record` (counted from 1; not the last
// record for the edits after its last line). The file's records are LM=k
// headers at the starts of lines, each followed by its coordinates.
inline std::string edited(const std::string& bytes, Edit edit, std::size_t record) {
    std::vector<std::string> lines = lines_of(bytes);
    const auto is_header = [](const std::string& line) {
        return line.size() > 3 && (line[0] == 'L' || line[0] == 'l') && (line[1] == 'M' || line[1] == 'm') &&
               line[2] == '=';
    };
    std::vector<std::size_t> headers;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (is_header(lines[i])) headers.push_back(i);
    const std::size_t at = headers.at(record - 1);
    const std::size_t k = std::stoul(lines[at].substr(3));
    const std::string eol = lines[at].substr(lines[at].find_first_of("\r\n"));
    const std::string text = lines[at].substr(0, lines[at].size() - eol.size());
    const auto quoted = [&](const std::string& open, const std::string& close) {
        lines[at] = open + text + close + eol;
    };
    const auto numbers = [&](std::size_t n) {
        std::string out;
        for (std::size_t j = 1; j <= n; ++j) out += (j > 1 ? " " : "") + std::to_string(j) + ".5";
        return out + eol;
    };
    std::size_t after_coordinates = at + 1;
    while (!std::isalpha(static_cast<unsigned char>(lines[after_coordinates][0]))) ++after_coordinates;
    // The line after the record's last one: the next header.
    const std::size_t next = record < headers.size() ? headers[record] : lines.size();
    switch (edit) {
        case Edit::byte_order_mark:
            lines[at] = "\xEF\xBB\xBF" + lines[at];
            break;
        case Edit::no_line_end: {
            std::string& before = lines[at - 1];
            before.erase(before.find_first_of("\r\n"));
            break;
        }
        case Edit::header_removed:
            lines[at].clear();
            break;
        case Edit::single_quotes:
            quoted("'", "'");
            break;
        case Edit::doubled_quotes:
            quoted("\"\"", "\"\"");
            break;
        case Edit::typographic_quotes:
            quoted("\xE2\x80\x9C", "\xE2\x80\x9D");
            break;
        case Edit::typographic_single_quotes:
            quoted("\xE2\x80\x98", "\xE2\x80\x99");
            break;
        case Edit::second_scale:
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(next - 1), "SCALE=7" + eol);
            break;
        case Edit::curve_points: {
            std::string block = "CURVES=1" + eol + "POINTS=" + std::to_string(k + 3) + eol;
            for (std::size_t p = 0; p < k + 3; ++p) block += std::to_string(p) + " " + std::to_string(2 * p) + eol;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after_coordinates), block);
            break;
        }
        case Edit::numbers_short_of_a_record:
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(next), numbers(2 * k - 1));
            break;
    }
    std::string out;
    for (const std::string& line : lines) out += line;
    return out;
}

}  // namespace tps_test
