/*
 * Builds the Helmert matrix: row 1 is filled with floor(n)^-1/2, and each later row gets its two
 * values from helmert_row.
 */
#include "stats/helmert.hpp"

#include <cmath>
#include <new>

#include "runtime/error.hpp"

namespace stats {

namespace detail {
HelmertRow helmert_row(rt::Index i) {
    const double di = static_cast<double>(i);
    // For i = 2, w = 2^-1/2, giving {-0.707, 0.707}. For i = 3, w = 6^-1/2, giving {-0.408,
    // 0.816}.
    const double w = std::pow(di * (di - 1), -0.5);
    return {-w, (di - 1) * w};
}

std::vector<HelmertRow> helmert_rows(rt::Index k) {
    std::vector<HelmertRow> rows;
    for (rt::Index i = 2; i <= k; ++i) rows.push_back(helmert_row(i));
    return rows;
}
}  // namespace detail

rt::Matrix helmert(double n) {
    if (!std::isfinite(n)) rt::errors::bad_index();
    const double whole = std::floor(n);
    // For example, n = 0.9 floors to 0 and gives an empty matrix, not an error.
    if (whole < 1) return rt::Matrix(0, 0);
    if (whole > 0x1p31) throw std::bad_alloc();  // n x n would not fit; nor would n in an index
    const rt::Index size = static_cast<rt::Index>(whole);
    // Starting from zero leaves every entry above the diagonal at 0.
    rt::Matrix y = rt::Matrix::Zero(size, size);
    const double first = std::pow(whole, -0.5);
    for (rt::Index j = 0; j < size; ++j) y(0, j) = first;
    for (rt::Index i = 2; i <= size; ++i) {
        const detail::HelmertRow row = detail::helmert_row(i);
        for (rt::Index j = 0; j < i - 1; ++j) y(i - 1, j) = row.before;
        y(i - 1, i - 1) = row.diagonal;
    }
    return y;
}

}  // namespace stats
