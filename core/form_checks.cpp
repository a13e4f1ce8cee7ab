/*
 * Works out why configuration rows cannot be analysed. first_row_without_size scans the sizes from
 * centsize and uses the two local helpers to sort the first bad one into a fault, and
 * size_fault_text turns that fault into a clause. coincident_landmarks sorts one row's landmarks
 * by point to find the lowest-numbered shared point, and one_shape tests superimposed rows against
 * an absolute tolerance.
 */
#include "core/form_checks.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/geometry.hpp"

namespace core {

namespace {

bool landmarks_finite(const rt::Matrix& x, rt::Index i, rt::Index k) {
    for (rt::Index c = 0; c < 2 * k; ++c)
        if (!std::isfinite(x(i, c))) return false;
    return true;
}

bool all_at_one_point(const rt::Matrix& x, rt::Index i, rt::Index k) {
    for (rt::Index j = 1; j < k; ++j)
        if (x(i, 2 * j) != x(i, 0) || x(i, 2 * j + 1) != x(i, 1)) return false;
    return true;
}

}  // namespace

std::optional<RowSizeFault> first_row_without_size(const rt::Matrix& x) {
    const rt::Index k = x.cols() / 2;
    const rt::Matrix sizes = centsize(x);
    for (rt::Index i = 0; i < x.rows(); ++i) {
        const double s = sizes(i, 0);
        // Written so that a NaN size also fails, since every comparison with NaN is false.
        if (s > 0 && std::isfinite(s)) continue;
        // Faults are tried in order: a non-finite coordinate first, then a size of 0 (coincident
        // or underflowed); what is left has finite coordinates and an Inf size, so it is an
        // overflow.
        SizeFault fault = SizeFault::too_large;
        if (!landmarks_finite(x, i, k))
            fault = SizeFault::not_finite;
        else if (s == 0)
            fault = all_at_one_point(x, i, k) ? SizeFault::coincident : SizeFault::too_close;
        // The row is reported 1-based, so i = 2 is reported as row 3.
        return RowSizeFault{i + 1, fault};
    }
    return std::nullopt;
}

std::string size_fault_text(SizeFault fault, const std::string& subject) {
    switch (fault) {
        case SizeFault::not_finite:
            return subject + " has coordinates that are not finite numbers";
        case SizeFault::coincident:
            return subject + " has all its landmarks at one point, so its centroid size is 0";
        case SizeFault::too_close:
            return "the landmarks of " + subject +
                   " lie too close together for its centroid size to be computed (it comes out as 0)";
        case SizeFault::too_large:
            return "the coordinates of " + subject +
                   " are too large for its centroid size to be computed (it exceeds the largest number)";
    }
    // Reached only by a value outside the four enumerators.
    return subject;
}

std::optional<std::pair<rt::Index, rt::Index>> coincident_landmarks(const rt::Matrix& row) {
    const rt::Index k = row.size() / 2;
    // A NaN would break the strict ordering the sort needs, so a row with a non-finite coordinate
    // is refused before sorting.
    for (rt::Index c = 0; c < 2 * k; ++c)
        if (!std::isfinite(row(c))) return std::nullopt;
    // Sorted by point, then by number: landmarks at one point stand together,
    // the lowest-numbered first.
    std::vector<rt::Index> order(static_cast<std::size_t>(k));
    for (rt::Index j = 0; j < k; ++j) order[static_cast<std::size_t>(j)] = j;
    std::sort(order.begin(), order.end(), [&](rt::Index a, rt::Index b) {
        if (row(2 * a) != row(2 * b)) return row(2 * a) < row(2 * b);
        if (row(2 * a + 1) != row(2 * b + 1)) return row(2 * a + 1) < row(2 * b + 1);
        return a < b;
    });
    std::optional<std::pair<rt::Index, rt::Index>> found;
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        const rt::Index a = order[i], b = order[i + 1];
        if (row(2 * a) != row(2 * b) || row(2 * a + 1) != row(2 * b + 1)) continue;
        // Runs are met in point order, not number order, so the lowest first landmark must be
        // kept. Example: landmarks 2 and 4 at (-1,0) and 1 and 3 at (0,0). The (-1,0) run gives
        // (2,4), then (1,3) replaces it.
        if (!found || a + 1 < found->first) found = std::pair{a + 1, b + 1};
        // The rest of this point's landmarks have higher numbers.
        while (i + 1 < order.size() && row(2 * order[i + 1]) == row(2 * a) &&
               row(2 * order[i + 1] + 1) == row(2 * a + 1))
            ++i;
    }
    return found;
}

bool one_shape(const rt::Matrix& x, double tolerance) {
    // With the odd width 2k+1 this rounds down to 2k, so the cs column is skipped.
    const rt::Index coordinates = 2 * (x.cols() / 2);
    for (rt::Index c = 0; c < coordinates; ++c) {
        const double mean = x.col(c).mean();
        for (rt::Index i = 0; i < x.rows(); ++i)
            if (!(std::abs(x(i, c) - mean) <= tolerance)) return false;
    }
    return true;
}

}  // namespace core
