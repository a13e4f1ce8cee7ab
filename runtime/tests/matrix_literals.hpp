/*
 * Builds small rt::Matrix values from brace lists for tests: row makes a 1×n matrix, column
 * transposes it to n×1, and rows stacks one row() per inner list.
 */
#pragma once
// Matrices written out in tests: row({1, 2}), column({1, 2}), rows({{1, 2}, {3, 4}}).
#include <initializer_list>

#include "runtime/matrix.hpp"

namespace rt_test {

inline rt::Matrix row(std::initializer_list<double> v) {
    rt::Matrix m(1, static_cast<rt::Index>(v.size()));
    rt::Index i = 0;
    for (double x : v) m(0, i++) = x;
    return m;
}

inline rt::Matrix column(std::initializer_list<double> v) { return row(v).transpose(); }

inline rt::Matrix rows(std::initializer_list<std::initializer_list<double>> v) {
    // The column count comes from the first inner list, and each list then fills one row.
    rt::Matrix m(static_cast<rt::Index>(v.size()), static_cast<rt::Index>(v.begin()->size()));
    rt::Index i = 0;
    for (const auto& r : v) m.row(i++) = row(r);
    return m;
}

}  // namespace rt_test
