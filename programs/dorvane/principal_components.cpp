#include "programs/dorvane/principal_components.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/distinct_eigenvalue_statistic.hpp"
#include "core/warp_scores.hpp"
#include "programs/common/guards.hpp"
#include "runtime/echo.hpp"
#include "runtime/error.hpp"
#include "runtime/linalg.hpp"
#include "runtime/memory.hpp"
#include "runtime/parallel.hpp"
#include "runtime/parallel_product.hpp"
#include "runtime/text.hpp"

namespace dorvane {

Components principal_components(const rt::Matrix& pwscores) {
    const rt::Index nvar = pwscores.cols() - 1;
    if (nvar < 1) rt::errors::index_out_of_range();
    const auto shape = pwscores.leftCols(nvar);
    rt::EigSym e = rt::eig_cov(shape);

    Components c;
    c.Vmatrix = std::move(e.vectors);
    c.Dmatrix = rt::Matrix::Zero(nvar, nvar);
    for (rt::Index j = 0; j < nvar; ++j) c.Dmatrix(j, j) = e.values(j);
    c.PCAScores = rt::large_matrix(shape.rows(), nvar);
    // A block of specimens at a time: one product of the whole sample packs
    // all of it into a fresh buffer first, which costs more than the product.
    // Many blocks go to the cores a block each; a few (few specimens of many
    // landmarks) are each split by columns over the cores. Either way every
    // entry gets the sums of the block's product.
    constexpr rt::Index rows_per_block = 256;
    const rt::Index blocks = (shape.rows() + rows_per_block - 1) / rows_per_block;
    if (blocks < 2 * rt::worker_count()) {
        for (rt::Index first = 0; first < shape.rows(); first += rows_per_block) {
            const rt::Index rows = std::min(rows_per_block, shape.rows() - first);
            rt::multiply_into(c.PCAScores.middleRows(first, rows), shape.middleRows(first, rows), c.Vmatrix);
        }
    } else {
        rt::parallel_for(shape.rows(), rows_per_block, [&](rt::Index first, rt::Index end) {
            c.PCAScores.middleRows(first, end - first).noalias() = shape.middleRows(first, end - first) * c.Vmatrix;
        });
    }
    const double s = rt::trace(c.Dmatrix);
    c.percentexp = rt::Matrix(1, nvar);
    for (rt::Index j = 0; j < nvar; ++j) c.percentexp(0, j) = c.Dmatrix(j, j) / s;
    c.NumPCA = static_cast<double>(nvar + 1);
    return c;
}

double analysis_bytes(double m, double k) {
    const double nvar = 2 * k - 4;
    const double sample = 2 * m * (2 * k + 1) * sizeof(double);
    // The covariance's partial sums: up to 16 of them, 64 MB at most.
    const double partial_sums = std::min(16 * nvar * nvar * sizeof(double), 64.0 * (1 << 20));
    const double components = (3 * nvar * nvar + m * nvar + m * (nvar + 1)) * sizeof(double) + partial_sums;
    return sample + std::max(core::warp_scores_bytes(m, k), components);
}

rt::Matrix round_to(const rt::Matrix& x, double factor) {
    rt::Matrix y = x;
    for (rt::Index i = 0; i < y.size(); ++i) y(i) = rt::round(factor * y(i)) / factor;
    return y;
}

int distinct_eigenvalues(const rt::Matrix& Dmatrix, double NumPCA, double m) {
    const int n = static_cast<int>(NumPCA);
    // Pair j compares components j and j + 1, larger first.
    int pairs = 0;
    for (int j = 1; j <= n - 2; ++j) {
        const double chich =
            core::checkpcaRoot(rt::at(Dmatrix, n - j, n - j), rt::at(Dmatrix, n - j - 1, n - j - 1), m - 1);
        rt::echo_value([&] { return chich; });
        if (!(chich > 5.99)) break;
        ++pairs;
    }
    return pairs;
}

int component_number(const rt::Matrix& typed, double NumPCA) { return kit::whole_number_from(typed, 1, NumPCA - 1); }

}  // namespace dorvane
