#pragma once
// Keyword lines whose text after the "=" holds what a search by characters
// would take for an LM= or SCALE= line, and a TPS file with one of them put
// in: the TPS reader's tests and the TPS loads of the programs read such
// files to the numbers and labels of the file without it.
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

}  // namespace tps_test
