/*
 * Words why configuration rows cannot be analysed. Each check scans row by row and reports the
 * first fault it meets. Values that are not finite are checked before centroid size, so a row with
 * both faults reports the bad value. Only the reference also checks for coincident landmarks,
 * which is reached only when every value is finite and the size is nonzero.
 */
#include "programs/common/form_faults.hpp"

#include <cmath>
#include "core/form_checks.hpp"
#include "runtime/text.hpp"

namespace kit {

namespace {

// The first value that is not a finite number, said of `subject`.
std::optional<std::string> not_finite(const rt::Matrix& y, rt::Index row, const std::string& subject) {
    // The scan covers one row, column by column, and stops at the first value that is NaN or
    // infinite.
    for (rt::Index j = 0; j < y.cols(); ++j)
        if (!std::isfinite(y(row, j))) return subject + " holds " + rt::num2str(y(row, j)) + ", which is not a finite number";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> sample_fault(const rt::Matrix& y) {
    for (rt::Index i = 0; i < y.rows(); ++i)
        if (auto f = not_finite(y, i, "specimen " + std::to_string(i + 1))) return f;
    if (const auto f = core::first_row_without_size(y))
        return core::size_fault_text(f->fault, "specimen " + std::to_string(f->row));
    return std::nullopt;
}

std::optional<std::string> reference_fault(const rt::Matrix& row) {
    const std::string subject = "the reference form";
    for (rt::Index i = 0; i < row.rows(); ++i)
        if (auto f = not_finite(row, i, subject)) return f;
    if (const auto f = core::first_row_without_size(row)) return core::size_fault_text(f->fault, subject);
    if (const auto pair = core::coincident_landmarks(row))
        return "landmarks " + std::to_string(pair->first) + " and " + std::to_string(pair->second) + " of " + subject +
               " lie at one point, where the thin-plate spline needs distinct landmarks";
    return std::nullopt;
}

}  // namespace kit
