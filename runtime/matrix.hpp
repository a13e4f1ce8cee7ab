#pragma once
// Numbers as the array runtime sees them: every value is a matrix of doubles;
// a row vector is a 1 x n matrix, a scalar a 1 x 1 matrix.
//
// Sums, means and medians of these helpers run in index order with plain
// loops (no vectorised reductions), so values that depend on the order of the
// sums come out exactly; the covariance is a matrix product through Eigen.
#include <cstddef>

#include <Eigen/Dense>

namespace rt {

using Matrix = Eigen::MatrixXd;
using Index = Eigen::Index;

// A 1 x 1 matrix.
Matrix scalar(double v);
// True when x is 1 x n or n x 1 (an empty matrix is not a vector).
bool is_vector(const Matrix& x);

// Checked 1-based indexing; an index out of range throws errors::index_out_of_range.
double& at(Matrix& x, Index i);  // linear, column order
double at(const Matrix& x, Index i);
double& at(Matrix& x, Index row, Index col);
double at(const Matrix& x, Index row, Index col);
// Same check for an index that arrives as a double (from a file or a control).
Index checked_index(double i, Index extent);

// mean: the runtime's rule. A vector (1 x n or n x 1) gives its mean as 1 x 1;
// otherwise the row of column means. An empty matrix gives NaN.
Matrix mean(const Matrix& x);
// Column means that keep a one-row matrix a row (its own values).
Matrix column_mean(const Eigen::Ref<const Matrix>& x);
// sum: vector -> 1 x 1, matrix -> row of column sums; summed in index order.
Matrix sum(const Matrix& x);
// Covariance of the columns, rows are observations, divisor n - 1, summed
// through Eigen's products of the centred rows; exactly symmetric.
// A vector is taken as one variable: the result is its variance (1 x 1).
Matrix cov(const Eigen::Ref<const Matrix>& x);
// Standard deviation, divisor n - 1; vector -> 1 x 1, matrix -> per column.
Matrix std_dev(const Matrix& x);
// Variance, divisor n - 1 (w = 0) or n (w = 1); vector -> 1 x 1, matrix ->
// per column; a single value has variance 0.
Matrix var(const Matrix& x, double w = 0);
// Median; vector -> 1 x 1, matrix -> per column; NaN sorts after every number.
Matrix median(const Matrix& x);
// Correlation coefficients of the columns (rows observations).
Matrix corrcoef(const Matrix& x);
// Least-squares line y = p(1) x + p(2): returns the 1 x 2 row [slope intercept].
Matrix polyfit1(const Matrix& x, const Matrix& y);

struct Sorted {
    Matrix values;
    Matrix index;  // 1-based positions in the input
};
// Stable sort; a vector as a whole, a matrix column by column. Ascending puts
// NaN last, descending first (the mirror order); equal values keep their order.
Sorted sort(const Matrix& x, bool descending = false);

struct Extremum {
    Matrix values;
    Matrix index;  // 1-based, first occurrence; NaN ignored unless all NaN
};
Extremum max(const Matrix& x);
Extremum min(const Matrix& x);

// Halves away from zero, element by element.
Matrix round(const Matrix& x);
double round(double v);

// Vertical concatenation with the runtime's size check.
Matrix vcat(const Matrix& a, const Matrix& b);

}  // namespace rt
