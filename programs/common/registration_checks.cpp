/*
 * Builds the clauses naming the first row of a sample that fails a check made before or after
 * registration; each check returns nullopt when every row passes.
 */
#include "programs/common/registration_checks.hpp"

#include <cmath>

#include "core/form_checks.hpp"
#include "runtime/text.hpp"

namespace kit {

namespace {

// The first value of row i that is not a finite number.
std::optional<double> first_not_finite(const rt::Matrix& y, rt::Index i) {
    // Columns are scanned left to right, so the value reported is the leftmost one of the row that
    // is not finite.
    for (rt::Index j = 0; j < y.cols(); ++j)
        if (!std::isfinite(y(i, j))) return y(i, j);
    return std::nullopt;
}

}  // namespace

RowName numbered(const std::string& noun, const std::string& where) {
    // Rows count from 0 but are named from 1: row 2 with noun "record" and no where gives "record
    // 3".
    return
        [noun, where](rt::Index i) { return noun + " " + std::to_string(i + 1) + (where.empty() ? "" : " " + where); };
}

std::optional<std::string> unmeasurable_row(const rt::Matrix& y, const RowName& name) {
    // The checks run in memory order; only a fault is looked for in row order.
    if (!y.allFinite())
        for (rt::Index i = 0; i < y.rows(); ++i)
            if (const auto v = first_not_finite(y, i))
                return name(i) + " holds " + rt::num2str(*v) + ", which is not a finite number";
    // The row given here counts from 1, hence the − 1 before name, which takes rows counted from
    // 0.
    if (const auto f = core::first_row_without_size(y)) return core::size_fault_text(f->fault, name(f->row - 1));
    return std::nullopt;
}

std::optional<std::string> baseline_coincides(const rt::Matrix& y, const Baseline& b, const RowName& name) {
    // Integer division comes first, so 7 columns give k = 3 and the odd last column is no
    // landmark.
    const double k = static_cast<double>(y.cols() / 2);
    // A baseline that numbers a landmark outside 1..k yields no clause from this check.
    if (!(b.b1 >= 1 && b.b1 <= k && b.b2 >= 1 && b.b2 <= k)) return std::nullopt;
    const auto fault = unregistrable_row(y, b);
    if (!fault) return std::nullopt;
    return name(fault->row) + " has its baseline landmarks " + rt::num2str(b.b1) + " and " + rt::num2str(b.b2) + " " +
           fault->how + ", so it cannot be registered on them";
}

std::optional<std::string> unusable_registration(const rt::Matrix& y, const RowName& name) {
    if (y.allFinite()) return std::nullopt;
    for (rt::Index i = 0; i < y.rows(); ++i)
        if (first_not_finite(y, i))
            return name(i) + " comes out of the registration with values that are not finite numbers";
    return std::nullopt;
}

std::string sentence(std::string clause) {
    // Only an ASCII lower-case first letter is raised; an empty clause comes back unchanged.
    if (!clause.empty() && clause[0] >= 'a' && clause[0] <= 'z') clause[0] = static_cast<char>(clause[0] - 'a' + 'A');
    return clause;
}

}  // namespace kit
