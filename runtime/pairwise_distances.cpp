/*
 * Computes the distance between every pair of rows of a matrix, and converts such distances
 * between a row of pairs and a symmetric square matrix. pdist rescales columns for seuclidean, or
 * inverts a covariance for mahalanobis, and hands both to one shared loop.
 */
#include "runtime/pairwise_distances.hpp"

#include <cmath>

#include "runtime/error.hpp"
#include "runtime/linalg.hpp"

namespace rt {

namespace {

// An empty metric_inverse selects the plain squared norm; otherwise q = dᵀMd. Pairs are written in
// upper-triangle order: for n = 4, k runs over (0,1), (0,2), (0,3), (1,2), (1,3), (2,3).
Matrix pair_distances(const Matrix& x, const Matrix& metric_inverse) {
    const Index n = x.rows();
    Matrix out(1, n * (n - 1) / 2);
    Index k = 0;
    Eigen::VectorXd d(x.cols());
    for (Index i = 0; i < n; ++i) {
        for (Index j = i + 1; j < n; ++j) {
            d = (x.row(i) - x.row(j)).transpose();
            const double q = metric_inverse.size() == 0 ? d.squaredNorm() : d.dot(metric_inverse * d);
            out(0, k++) = std::sqrt(q);
        }
    }
    return out;
}

}  // namespace

Matrix pdist(const Matrix& x, const std::string& metric, const Matrix& param) {
    // Fewer than two rows return a 1 x 0 row before the metric name is checked.
    if (x.rows() < 2) return Matrix(1, 0);
    if (metric == "euclidean") return pair_distances(x, Matrix());
    if (metric == "seuclidean") {
        const Matrix scale = param.size() == 0 ? std_dev(x) : param;
        if (scale.size() != x.cols()) throw Error("The scales must have one value for each column of X.");
        Matrix scaled = x;
        for (Index c = 0; c < x.cols(); ++c) scaled.col(c) /= scale.data()[c];
        return pair_distances(scaled, Matrix());
    }
    if (metric == "mahalanobis") {
        const Matrix c = param.size() == 0 ? cov(x) : param;
        if (c.rows() != x.cols() || c.cols() != x.cols())
            throw Error("The covariance matrix must be square with one row for each column of X.");
        return pair_distances(x, inv(c));
    }
    throw Error("Unknown distance metric: " + metric + ".");
}

Matrix squareform(const Matrix& y, const std::string& direction) {
    const bool square = y.rows() == y.cols() && y.rows() > 1;
    bool to_matrix = !square;
    if (direction == "tomatrix")
        to_matrix = true;
    else if (direction == "tovector")
        to_matrix = false;
    else if (!direction.empty())
        throw Error("The direction must be \"tomatrix\" or \"tovector\".");

    if (to_matrix) {
        if (y.size() > 0 && !is_vector(y)) throw Error("The distances must be a vector.");
        const Index m = y.size();
        // n is solved from m = n(n-1)/2 and rounded; the check below rejects other counts.
        // Example: m = 6 gives (1+7)/2 = 4, and m = 0 gives n = 1.
        const Index n = static_cast<Index>(std::llround((1 + std::sqrt(1 + 8.0 * static_cast<double>(m))) / 2));
        if (n * (n - 1) / 2 != m) throw Error("The number of distances must be n(n-1)/2 for some whole n.");
        Matrix z = Matrix::Zero(n, n);
        Index k = 0;
        for (Index i = 0; i < n; ++i)
            for (Index j = i + 1; j < n; ++j) z(i, j) = z(j, i) = y.data()[k++];
        return z;
    }
    if (y.rows() != y.cols()) throw Error("The matrix must be square.");
    for (Index i = 0; i < y.rows(); ++i)
        if (y(i, i) != 0) throw Error("The matrix must have zeros on its diagonal.");
    const Index n = y.rows();
    Matrix v(1, n * (n - 1) / 2);
    Index k = 0;
    for (Index i = 0; i < n; ++i)
        for (Index j = i + 1; j < n; ++j) v(0, k++) = y(j, i);
    return v;
}

}  // namespace rt
