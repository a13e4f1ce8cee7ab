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
#include <cstdint>
#include <stdexcept>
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
    // A CURVES=1, POINTS=3 block and its 3 points at the end of the record
    // before, then the header as a line the reader does not know as one:
    colon_header,                // LM:12 fish
    no_break_space_header,       // a no-break space ahead of LM=12 fish
    backtick_header,             // `LM=12 fish`
    header_removed_after_curve,  // no header: the block's 3 points and the k landmarks follow POINTS=3
    // POINTS=3 with 3 + k-1 points (after its points, fewer numbers than a record's)
    points_beyond_the_count,
    comment_among_lost_coordinates,  // the header gone and a COMMENT= line half-way through its coordinates
    // A CURVES=1, POINTS=40 block with only 10 points at the end of the
    // record before, then:
    header_after_long_block,                    // the header as it stands
    colon_header_in_long_block,                 // LM:12 fish
    blank_line_and_colon_header_in_long_block,  // a blank line, then LM:12 fish
};

// bytes with `edit` made at record `record` (counted from 1; neither the
// first nor the last record). The file's records are LM=k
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
    // A CURVES= block of 3 points and then `extra` points more, put in ahead of the header.
    const auto curve_ahead = [&](std::size_t extra) {
        std::string block = "CURVES=1" + eol + "POINTS=3" + eol;
        for (std::size_t p = 0; p < 3 + extra; ++p) block += std::to_string(p) + " " + std::to_string(2 * p) + eol;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), block);
    };
    // CURVES=1, POINTS=40 and 10 points, then `after`, put in ahead of the header.
    const auto long_curve_ahead = [&](const std::string& after) {
        std::string block = "CURVES=1" + eol + "POINTS=40" + eol;
        for (std::size_t p = 0; p < 10; ++p) block += std::to_string(p) + " " + std::to_string(2 * p) + eol;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), block + after);
    };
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
        case Edit::colon_header:
            lines[at][2] = ':';
            curve_ahead(0);
            break;
        case Edit::no_break_space_header:
            lines[at] = "\xC2\xA0" + lines[at];
            curve_ahead(0);
            break;
        case Edit::backtick_header:
            quoted("`", "`");
            curve_ahead(0);
            break;
        case Edit::header_removed_after_curve:
            lines[at].clear();
            curve_ahead(0);
            break;
        case Edit::points_beyond_the_count:
            curve_ahead(k - 1);
            break;
        case Edit::comment_among_lost_coordinates:
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at + 1 + k / 2), "COMMENT=x" + eol);
            lines[at].clear();
            break;
        case Edit::header_after_long_block:
            long_curve_ahead("");
            break;
        case Edit::colon_header_in_long_block:
            lines[at][2] = ':';
            long_curve_ahead("");
            break;
        case Edit::blank_line_and_colon_header_in_long_block:
            lines[at][2] = ':';
            long_curve_ahead(eol);
            break;
    }
    std::string out;
    for (const std::string& line : lines) out += line;
    return out;
}

// An edit of a file of examples/ and what reading it gives: the records of
// the file as it stood, with the numbers left out (and the message box in
// which the programs say so, or ""), or the reader's refusal.
struct EditedExample {
    Edit edit;
    std::size_t record;
    std::uint64_t curve_points = 0, other_numbers = 0;
    std::string left_out;
    std::string refusal;
};

struct Example {
    const char* file;  // in examples/
    bool scaled;       // read with its scale factors
    std::vector<EditedExample> edits;
};

// The README's fish, each file as the programs' TPS loads read it, joined
// from two files and edited by hand: the records at the joins and edits
// (fish 12, fish 02, fish 03) never vanish.
inline std::vector<Example> edited_examples() {
    return {
        {"fish.tps",
         false,
         {
             {Edit::byte_order_mark, 12, 0, 0, "", ""},
             {Edit::no_line_end, 12, 0, 0, "",
              "Line 166 of the TPS file fish.tps starts a run of 24 numbers, enough for a record's 24 coordinate "
              "values, after line 165 \"ID=10LM=12 fish 12 group 2\", which is no LM= line: every record must begin "
              "with its own LM= line"},
             {Edit::header_removed, 12, 0, 0, "",
              "Line 166 of the TPS file fish.tps starts a run of 24 numbers, enough for a record's 24 coordinate "
              "values, after line 165 \"ID=10\", which is no LM= line: every record must begin with its own LM= "
              "line"},
             {Edit::single_quotes, 2, 0, 0, "", ""},
             {Edit::doubled_quotes, 2, 0, 0, "", ""},
             {Edit::typographic_quotes, 2, 0, 0, "", ""},
             {Edit::typographic_single_quotes, 2, 0, 0, "", ""},
             {Edit::second_scale, 2, 0, 0, "", ""},
             {Edit::curve_points, 3, 15, 0,
              "The landmarks of the TPS file fish.tps were loaded; its 15 curve points (CURVES= and POINTS= blocks) "
              "were left out",
              ""},
             {Edit::numbers_short_of_a_record, 12, 0, 23,
              "The landmarks of the TPS file fish.tps were loaded; 23 numbers outside the landmarks were left out", ""},
             {Edit::colon_header, 12, 0, 0, "",
              "Line 172 of the TPS file fish.tps starts a run of 24 numbers, enough for a record's 24 coordinate "
              "values, after line 171 \"LM:12 fish 12 group 2\", which is no LM= line: every record must begin with "
              "its own LM= line"},
             {Edit::no_break_space_header, 12, 0, 0, "",
              "Line 172 of the TPS file fish.tps starts a run of 24 numbers, enough for a record's 24 coordinate "
              "values, after line 171 \"\\xC2\\xA0LM=12 fish 12 group 2\", which is no LM= line: every record must "
              "begin with its own LM= line"},
             {Edit::backtick_header, 12, 0, 0, "",
              "Line 172 of the TPS file fish.tps starts a run of 24 numbers, enough for a record's 24 coordinate "
              "values, after line 171 \"`LM=12 fish 12 group 2`\", which is no LM= line: every record must begin with "
              "its own LM= line"},
             {Edit::header_removed_after_curve, 12, 0, 0, "",
              "Line 171 of the TPS file fish.tps starts a run of 24 numbers, enough for a record's 24 coordinate "
              "values, after line 167 \"POINTS=3\", which is no LM= line: every record must begin with its own LM= "
              "line"},
             {Edit::points_beyond_the_count, 12, 3, 22,
              "The landmarks of the TPS file fish.tps were loaded; its 3 curve points (CURVES= and POINTS= blocks) and "
              "22 other numbers outside the landmarks were left out",
              ""},
             {Edit::comment_among_lost_coordinates, 12, 0, 0, "",
              "Line 166 of the TPS file fish.tps starts a run of 24 numbers, enough for a record's 24 coordinate "
              "values, after line 165 \"ID=10\", which is no LM= line: every record must begin with its own LM= line"},
             {Edit::header_after_long_block, 12, 10, 0,
              "The landmarks of the TPS file fish.tps were loaded; its 10 curve points (CURVES= and POINTS= "
              "blocks) were left out",
              ""},
             {Edit::colon_header_in_long_block, 12, 0, 0, "",
              "Line 179 of the TPS file fish.tps starts a run of 24 numbers, enough for a record's 24 coordinate "
              "values, after line 178 \"LM:12 fish 12 group 2\", which is no LM= line: every record must begin with "
              "its own LM= line"},
             {Edit::blank_line_and_colon_header_in_long_block, 12, 0, 0, "",
              "Line 180 of the TPS file fish.tps starts a run of 24 numbers, enough for a record's 24 coordinate "
              "values, after line 179 \"LM:12 fish 12 group 2\", which is no LM= line: every record must begin with "
              "its own LM= line"},
         }},
        {"fish_scale.tps",
         true,
         {
             {Edit::byte_order_mark, 12, 0, 0, "", ""},
             // The header joins the SCALE= line of the record before.
             {Edit::no_line_end, 12, 0, 0, "",
              "The SCALE= line of record 11 of the TPS file fish_scale.tps does not hold one number"},
             {Edit::header_removed, 12, 0, 0, "",
              "Line 177 of the TPS file fish_scale.tps starts a run of 24 numbers, enough for a record's 24 coordinate "
              "values, after line 176 \"SCALE=0.124186\", which is no LM= line: every record must begin with its own "
              "LM= line"},
             {Edit::single_quotes, 2, 0, 0, "", ""},
             {Edit::doubled_quotes, 2, 0, 0, "", ""},
             {Edit::typographic_quotes, 2, 0, 0, "", ""},
             {Edit::second_scale, 2, 0, 0, "",
              "Record 2 of the TPS file fish_scale.tps has more than one SCALE= line (lines 32 and 33), where a "
              "record has one scale factor"},
             {Edit::curve_points, 3, 15, 0,
              "The landmarks of the TPS file fish_scale.tps were loaded; its 15 curve points (CURVES= and POINTS= "
              "blocks) were left out",
              ""},
             {Edit::numbers_short_of_a_record, 12, 0, 23,
              "The landmarks of the TPS file fish_scale.tps were loaded; 23 numbers outside the landmarks were left "
              "out",
              ""},
             {Edit::colon_header, 12, 0, 0, "",
              "Line 183 of the TPS file fish_scale.tps starts a run of 24 numbers, enough for a record's 24 coordinate "
              "values, after line 182 \"LM:12\", which is no LM= line: every record must begin with its own LM= line"},
             {Edit::no_break_space_header, 12, 0, 0, "",
              "Line 183 of the TPS file fish_scale.tps starts a run of 24 numbers, enough for a record's 24 coordinate "
              "values, after line 182 \"\\xC2\\xA0LM=12\", which is no LM= line: every record must begin with its own "
              "LM= line"},
             {Edit::backtick_header, 12, 0, 0, "",
              "Line 183 of the TPS file fish_scale.tps starts a run of 24 numbers, enough for a record's 24 coordinate "
              "values, after line 182 \"`LM=12`\", which is no LM= line: every record must begin with its own LM= "
              "line"},
             {Edit::header_removed_after_curve, 12, 0, 0, "",
              "Line 182 of the TPS file fish_scale.tps starts a run of 24 numbers, enough for a record's 24 coordinate "
              "values, after line 178 \"POINTS=3\", which is no LM= line: every record must begin with its own LM= "
              "line"},
             {Edit::points_beyond_the_count, 12, 3, 22,
              "The landmarks of the TPS file fish_scale.tps were loaded; its 3 curve points (CURVES= and POINTS= "
              "blocks) and 22 other numbers outside the landmarks were left out",
              ""},
             {Edit::comment_among_lost_coordinates, 12, 0, 0, "",
              "Line 177 of the TPS file fish_scale.tps starts a run of 24 numbers, enough for a record's 24 coordinate "
              "values, after line 176 \"SCALE=0.124186\", which is no LM= line: every record must begin with its own "
              "LM= line"},
             {Edit::header_after_long_block, 12, 10, 0,
              "The landmarks of the TPS file fish_scale.tps were loaded; its 10 curve points (CURVES= and POINTS= "
              "blocks) were left out",
              ""},
             {Edit::colon_header_in_long_block, 12, 0, 0, "",
              "Line 190 of the TPS file fish_scale.tps starts a run of 24 numbers, enough for a record's 24 coordinate "
              "values, after line 189 \"LM:12\", which is no LM= line: every record must begin with its own LM= line"},
             {Edit::blank_line_and_colon_header_in_long_block, 12, 0, 0, "",
              "Line 191 of the TPS file fish_scale.tps starts a run of 24 numbers, enough for a record's 24 coordinate "
              "values, after line 190 \"LM:12\", which is no LM= line: every record must begin with its own LM= line"},
         }},
        {"fish_ruler.tps",
         false,
         {
             {Edit::byte_order_mark, 12, 0, 0, "", ""},
             {Edit::no_line_end, 12, 0, 0, "",
              "Line 188 of the TPS file fish_ruler.tps starts a run of 28 numbers, enough for a record's 28 coordinate "
              "values, after line 187 \"ID=10LM=14\", which is no LM= line: every record must begin with its own LM= "
              "line"},
             {Edit::header_removed, 12, 0, 0, "",
              "Line 188 of the TPS file fish_ruler.tps starts a run of 28 numbers, enough for a record's 28 coordinate "
              "values, after line 187 \"ID=10\", which is no LM= line: every record must begin with its own LM= "
              "line"},
             {Edit::single_quotes, 2, 0, 0, "", ""},
             {Edit::typographic_single_quotes, 2, 0, 0, "", ""},
             {Edit::second_scale, 2, 0, 0, "", ""},
             {Edit::curve_points, 3, 17, 0,
              "The landmarks of the TPS file fish_ruler.tps were loaded; its 17 curve points (CURVES= and POINTS= "
              "blocks) were left out",
              ""},
             {Edit::numbers_short_of_a_record, 12, 0, 27,
              "The landmarks of the TPS file fish_ruler.tps were loaded; 27 numbers outside the landmarks were left "
              "out",
              ""},
             {Edit::colon_header, 12, 0, 0, "",
              "Line 194 of the TPS file fish_ruler.tps starts a run of 28 numbers, enough for a record's 28 coordinate "
              "values, after line 193 \"LM:14\", which is no LM= line: every record must begin with its own LM= line"},
             {Edit::no_break_space_header, 12, 0, 0, "",
              "Line 194 of the TPS file fish_ruler.tps starts a run of 28 numbers, enough for a record's 28 coordinate "
              "values, after line 193 \"\\xC2\\xA0LM=14\", which is no LM= line: every record must begin with its own "
              "LM= line"},
             {Edit::backtick_header, 12, 0, 0, "",
              "Line 194 of the TPS file fish_ruler.tps starts a run of 28 numbers, enough for a record's 28 coordinate "
              "values, after line 193 \"`LM=14`\", which is no LM= line: every record must begin with its own LM= "
              "line"},
             {Edit::header_removed_after_curve, 12, 0, 0, "",
              "Line 193 of the TPS file fish_ruler.tps starts a run of 28 numbers, enough for a record's 28 coordinate "
              "values, after line 189 \"POINTS=3\", which is no LM= line: every record must begin with its own LM= "
              "line"},
             {Edit::points_beyond_the_count, 12, 3, 26,
              "The landmarks of the TPS file fish_ruler.tps were loaded; its 3 curve points (CURVES= and POINTS= "
              "blocks) and 26 other numbers outside the landmarks were left out",
              ""},
             {Edit::comment_among_lost_coordinates, 12, 0, 0, "",
              "Line 188 of the TPS file fish_ruler.tps starts a run of 28 numbers, enough for a record's 28 coordinate "
              "values, after line 187 \"ID=10\", which is no LM= line: every record must begin with its own LM= line"},
             {Edit::header_after_long_block, 12, 10, 0,
              "The landmarks of the TPS file fish_ruler.tps were loaded; its 10 curve points (CURVES= and POINTS= "
              "blocks) were left out",
              ""},
             {Edit::colon_header_in_long_block, 12, 0, 0, "",
              "Line 201 of the TPS file fish_ruler.tps starts a run of 28 numbers, enough for a record's 28 coordinate "
              "values, after line 200 \"LM:14\", which is no LM= line: every record must begin with its own LM= line"},
             {Edit::blank_line_and_colon_header_in_long_block, 12, 0, 0, "",
              "Line 202 of the TPS file fish_ruler.tps starts a run of 28 numbers, enough for a record's 28 coordinate "
              "values, after line 201 \"LM:14\", which is no LM= line: every record must begin with its own LM= line"},
         }},
    };
}

// The example `file` of edited_examples().
inline Example edited_example(const std::string& file) {
    for (const Example& e : edited_examples())
        if (e.file == file) return e;
    throw std::out_of_range(file);
}

}  // namespace tps_test
