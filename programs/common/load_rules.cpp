/*
 * Checks files a program loads against the rules of their kind and returns the first broken rule
 * as a sentence, or nullopt when none is broken. Each check tests shape first (columns, rows,
 * landmark count) and only then the values, so a refusal names the most basic fault. Value checks
 * scan rows in order and stop at the first offending entry. Refused numbers go through
 * refused_value_text, so a value just outside a range is never written as one inside it.
 */
#include "programs/common/load_rules.hpp"

#include <charconv>
#include <cmath>

#include "core/form_checks.hpp"
#include "runtime/text.hpp"

namespace kit {

namespace {

// Picks the noun by n == 1 only, so 0 takes the plural: count(0, "landmark", "landmarks") gives "0
// landmarks".
std::string count(rt::Index n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// NaN and infinities fail here, so every rule built on whole refuses them too.
bool whole(double v) { return std::isfinite(v) && v == std::floor(v); }

bool whole_from_1(double v) { return whole(v) && v >= 1; }

}  // namespace

std::string value_text(double v) { return std::abs(v) < 1e15 ? rt::num2str(v) : rt::format("%g", v); }

std::string refused_value_text(double v, const std::function<bool(double)>& takes) {
    std::string shown = value_text(v);
    const rt::Matrix read = rt::str2num(shown);
    // If the short text reads as more or fewer than one number, or as a value the rule refuses, it
    // already shows the fault. If it reads as a value the rule takes, showing it would contradict
    // the refusal, so fuller digits follow.
    if (read.size() != 1 || !takes(read(0))) return shown;
    // The shortest text that reads back as v; NaN and Inf never get here.
    char digits[32];
    // to_chars without a format writes the shortest round-trip form, at most 24 characters for a
    // double, so the 32-byte buffer is enough.
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    return std::string(digits, end);
}

std::string counted(std::uint64_t n, const std::string& noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

std::optional<std::string> landmark_data_fault(const rt::Matrix& y, rt::Index least_specimens) {
    const rt::Index cols = y.cols();
    // Example: 7 columns give (7 - 1) / 2 = 3 landmarks. 0 columns are even and refused here; 1 or
    // 5 columns pass this test but give fewer than 3 landmarks below.
    if (cols % 2 == 0)
        return "it has an even number of columns (" + std::to_string(cols) +
               "), where x and y of each landmark and then the centroid size make an odd number";
    const rt::Index landmarks = (cols - 1) / 2;
    if (landmarks < 3) return "it has " + count(landmarks, "landmark", "landmarks") + ", fewer than 3";
    if (y.rows() < least_specimens)
        return "it has " + count(y.rows(), "specimen", "specimens") + ", fewer than " + std::to_string(least_specimens);
    // The check runs in memory order; only a fault is looked for in row order.
    if (!y.allFinite())
        for (rt::Index i = 0; i < y.rows(); ++i)
            for (rt::Index j = 0; j < cols; ++j)
                if (!std::isfinite(y(i, j)))
                    return "specimen " + std::to_string(i + 1) + " holds " + rt::num2str(y(i, j)) +
                           ", which is not a number";
    // Runs only once every value is finite, so the size check sees numbers.
    if (const auto f = core::first_row_without_size(y))
        return core::size_fault_text(f->fault, "specimen " + std::to_string(f->row));
    return std::nullopt;
}

std::optional<std::string> reference_shape_refusal(const rt::Matrix& y, rt::Index width) {
    // Any width mismatch gets the width text whatever the row count, as does a right width with no
    // rows; only a right width with two or more rows gets the rows text.
    if (y.cols() != width || y.rows() < 1) return reference_width_text;
    if (y.rows() > 1) return reference_rows_text;
    return std::nullopt;
}

std::optional<std::string> reference_form_fault(const rt::Matrix& row) {
    const std::string subject = "the reference form";
    // Indexes linearly, so a 1-by-width matrix works. Non-finite values are refused before the
    // size and coincidence checks, which need numbers.
    for (rt::Index j = 0; j < row.size(); ++j)
        if (!std::isfinite(row(j))) return subject + " holds " + rt::num2str(row(j)) + ", which is not a number";
    if (const auto f = core::first_row_without_size(row)) return core::size_fault_text(f->fault, subject);
    if (const auto pair = core::coincident_landmarks(row))
        return "landmarks " + std::to_string(pair->first) + " and " + std::to_string(pair->second) + " of " + subject +
               " lie at one point, where the thin-plate spline needs distinct landmarks";
    return std::nullopt;
}

std::optional<std::string> group_list_fault(const rt::Matrix& g, rt::Index specimens, const SymbolsInForce& symbols) {
    if (g.cols() != 1)
        return "it has " + std::to_string(g.cols()) + " columns, where a group list has one group number a line";
    if (g.rows() != specimens)
        return "it has " + count(g.rows(), "group number", "group numbers") + " for the " +
               count(specimens, "specimen", "specimens");
    for (rt::Index i = 0; i < g.rows(); ++i) {
        const double v = g(i);
        // Example with 13 symbols in force: 2.5 and 0 are refused here and 14 below; 13 passes.
        if (!whole(v) || v < 1)
            return "entry " + std::to_string(i + 1) + " (" + refused_value_text(v, whole_from_1) +
                   ") is not a whole group number of 1 or more";
        if (v > static_cast<double>(symbols.count))
            return "entry " + std::to_string(i + 1) + " is group " + rt::num2str(v) + ", but " + symbols.clause +
                   ", for groups 1 to " + std::to_string(symbols.count);
    }
    return std::nullopt;
}

std::optional<std::string> group_code_fault(const rt::Matrix& t) {
    static const char* const colours[] = {"red", "green", "blue"};
    const auto colour = [](double v) { return v >= 0 && v <= 1; };
    const auto marker = [](double v) { return whole(v) && v >= 1 && v <= 13; };
    const auto size = [](double v) { return v > 0 && v <= largest_marker_size; };
    const auto flag = [](double v) { return v == 0 || v == 1; };
    // Reads columns 0 to 5 of every row, so the table needs at least 6 columns; an empty table
    // passes. NaN fails each lambda, since every comparison with it is false.
    for (rt::Index i = 0; i < t.rows(); ++i) {
        const std::string row = "row " + std::to_string(i + 1) + " has ";
        for (rt::Index c = 0; c < 3; ++c)
            if (!colour(t(i, c)))
                return row + colours[c] + " " + refused_value_text(t(i, c), colour) + ", where colours run from 0 to 1";
        if (!marker(t(i, 3)))
            return row + "marker number " + refused_value_text(t(i, 3), marker) + ", where markers run from 1 to 13";
        if (!size(t(i, 4)))
            return row + "marker size " + refused_value_text(t(i, 4), size) + ", where sizes run above 0 to " +
                   rt::num2str(largest_marker_size);
        if (!flag(t(i, 5)))
            return row + "fill flag " + refused_value_text(t(i, 5), flag) +
                   ", where the flag is 0 (open) or 1 (filled)";
    }
    return std::nullopt;
}

}  // namespace kit
