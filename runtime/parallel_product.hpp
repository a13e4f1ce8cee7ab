#pragma once
// Large matrix products on every core, with results identical to Eigen's
// product on one thread.
#include <algorithm>

#include "runtime/matrix.hpp"
#include "runtime/parallel.hpp"

// The column blocks rely on Eigen 3.4.0's general matrix product: its
// micro-kernel takes the columns of the right side in fours (gebp_traits::nr)
// and its blocking of the inner dimension does not depend on how many columns
// are multiplied at once. Before moving this pin to another Eigen version,
// compare computeProductBlockingSizes and gebp_kernel in
// Eigen/src/Core/products/GeneralBlockPanelKernel.h with that, and run the
// ParallelProduct tests of runtime_tests.
static_assert(EIGEN_WORLD_VERSION == 3 && EIGEN_MAJOR_VERSION == 4 && EIGEN_MINOR_VERSION == 0,
              "the column blocks of products rely on Eigen 3.4.0's product kernel: re-check them for this version");
static_assert(Eigen::internal::gebp_traits<double, double>::nr == 4,
              "the column blocks of products start on multiples of Eigen's kernel width, taken to be 4");

namespace rt {

// body(begin, end) over blocks of `grain` columns of [0, cols) on every
// core. A last block of one column joins the block before it: Eigen turns a
// product (or reflector) of a single column into a matrix-vector product,
// whose sums run in another order than its kernel's.
template <typename Body>
void for_column_blocks(Index cols, Index grain, const Body& body) {
    if (cols <= grain || cols % grain != 1) {
        parallel_for(cols, grain, body);
        return;
    }
    parallel_for(cols - 1, grain, [&](Index begin, Index end) { body(begin, end == cols - 1 ? cols : end); });
}

// As above with block edges on multiples of 4: Eigen's product kernels take
// columns in fours, so each column of a product is summed as in the whole
// product.
template <typename Body>
void for_column_blocks(Index cols, const Body& body) {
    for_column_blocks(cols, std::max<Index>(32, (cols / 16 + 3) / 4 * 4), body);
}

// out = a * b (out sized already, not aliasing a or b). Large products are
// split into blocks of columns of b, each a product of its own; Eigen's
// blocking of the inner dimension depends on that dimension alone and its
// micro-kernel takes columns in fours, so with block edges on multiples of 4
// every entry is summed in the same order as in the whole product. Small
// products, and products of a single row, run as one.
template <typename Out, typename Lhs, typename Rhs>
void multiply_into(Out&& out, const Lhs& a, const Rhs& b) {
    const Index m = a.rows(), depth = a.cols(), n = b.cols();
    constexpr double parallel_work = 4e6;  // multiply-adds worth the threads
    if (m < 16 || depth < 16 || n < 64 ||
        static_cast<double>(m) * static_cast<double>(depth) * static_cast<double>(n) < parallel_work) {
        out.noalias() = a * b;
        return;
    }
    for_column_blocks(n, [&](Index begin, Index end) {
        out.middleCols(begin, end - begin).noalias() = a * b.middleCols(begin, end - begin);
    });
}

// a * b as a new matrix, as multiply_into computes it.
template <typename Lhs, typename Rhs>
Matrix multiply(const Lhs& a, const Rhs& b) {
    Matrix out(a.rows(), b.cols());
    multiply_into(out, a, b);
    return out;
}

}  // namespace rt
