// Number text files read by both of the reader's paths: split into pieces
// read at once on the cores (with the usual split, and with small blocks and
// pieces that cut the input at many line ends) and line by line. Every
// reading gives the same matrix, bit for bit (any NaN matching any NaN), or
// the same error text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "fuzz/file_reader_harness.hpp"
#include "runtime/error.hpp"
#include "runtime/number_text_reader.hpp"

namespace {

struct Reading {
    std::optional<rt::Matrix> x;
    std::string error;  // the refusal's text; empty when the file was read
};

Reading read(const std::filesystem::path& path, const rt::NumberFileSplit& split) {
    try {
        return {rt::read_number_file(path, split), {}};
    } catch (const rt::Error& e) {
        return {std::nullopt, e.what()};
    }
}

bool same_bits(double a, double b) { return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0; }

bool same(const Reading& a, const Reading& b) {
    if (a.error != b.error || a.x.has_value() != b.x.has_value()) return false;
    if (!a.x) return true;
    if (a.x->rows() != b.x->rows() || a.x->cols() != b.x->cols()) return false;
    for (rt::Index i = 0; i < a.x->size(); ++i)
        if (!same_bits((*a.x)(i), (*b.x)(i))) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::with_file(data, size, [](const std::filesystem::path& path) {
        const Reading by_lines = read(path, {.line_by_line = true});
        for (const rt::NumberFileSplit& split : {rt::NumberFileSplit{}, rt::NumberFileSplit{64, 7}})
            if (!same(by_lines, read(path, split))) std::abort();
    });
}
