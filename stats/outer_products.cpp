#include "stats/outer_products.hpp"

#include <algorithm>
#include "runtime/memory.hpp"

namespace stats {

rt::Matrix sum_of_outer_products(const rt::Matrix& a, const std::vector<rt::Index>& columns,
                                 const std::vector<double>& divisors) {
    const rt::Index m = a.rows();
    rt::Matrix y = rt::large_matrix(m, m);
    y.setZero();
    // The upper triangle, a block of columns of y at a time so that the block
    // stays in cache while every term is added to it (a term at a time over
    // the whole of y reads y from memory once per term); then mirrored, since
    // a(r, i) * a(c, i) and a(c, i) * a(r, i) are the same number.
    constexpr rt::Index block = 32;
    for (rt::Index first = 0; first < m; first += block) {
        const rt::Index last = std::min(m, first + block);
        for (const rt::Index i : columns) {
            const auto term = a.col(i);
            for (rt::Index c = first; c < last; ++c) {
                const double t = term(c);
                if (divisors.empty())
                    y.col(c).head(c + 1) += term.head(c + 1) * t;
                else
                    y.col(c).head(c + 1) += (term.head(c + 1) * t) / divisors[static_cast<std::size_t>(i)];
            }
        }
    }
    for (rt::Index c = 0; c < m; ++c) y.row(c).head(c) = y.col(c).head(c).transpose();
    return y;
}

}  // namespace stats
