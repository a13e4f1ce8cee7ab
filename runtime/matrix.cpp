/*
 * Column statistics, sorting, extremes, 1-based indexing and vertical stacking for the runtime's
 * Matrix. Most reductions go through per_slice, which reduces one row or one column as a single
 * run of values and any other shape column by column into a 1 x cols row. Empty input gives a NaN
 * scalar (0 for sum, 0 x 0 pieces for max and min) before per_slice is reached. column_mean and
 * cov split their work with parallel_for into pieces fixed by the sizes alone, so results do not
 * depend on the number of cores.
 */
#include "runtime/matrix.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "runtime/error.hpp"
#include "runtime/parallel.hpp"

namespace rt {

namespace {

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

// Applies f to each "slice" the runtime's column rule picks: the whole vector
// when x is a vector, else every column. f gets the values in index order.
template <class F>
Matrix per_slice(const Matrix& x, F f) {
    // Every caller returns early on an empty matrix, so a 0 x n input never reaches the column
    // branch.
    if (is_vector(x)) {
        std::vector<double> v(x.data(), x.data() + x.size());
        return scalar(f(v));
    }
    Matrix out(1, x.cols());
    for (Index c = 0; c < x.cols(); ++c) {
        std::vector<double> v(x.rows());
        for (Index r = 0; r < x.rows(); ++r) v[r] = x(r, c);
        out(0, c) = f(v);
    }
    return out;
}

double mean_of(const std::vector<double>& v) {
    if (v.empty()) return nan_value;
    double s = 0;
    for (double d : v) s += d;
    return s / static_cast<double>(v.size());
}

// divisor_offset 1: the sample variance (n - 1); 0: the second moment (n).
double var_of(const std::vector<double>& v, std::size_t divisor_offset = 1) {
    if (v.empty()) return nan_value;
    // A single value would otherwise divide by 0 with the default offset; here {5} gives 0, while
    // Inf or NaN gives NaN.
    if (v.size() == 1) return std::isfinite(v[0]) ? 0.0 : nan_value;
    const double m = mean_of(v);
    double s = 0;
    for (double d : v) s += (d - m) * (d - m);
    // Example: {1, 3} has mean 2 and squared deviations summing to 2, so offset 1 gives 2 / 1 = 2
    // and offset 0 gives 2 / 2 = 1.
    return s / static_cast<double>(v.size() - divisor_offset);
}

// Ascending order with NaN after every number.
bool less_nan_last(double a, double b) {
    // NaNs compare equal to one another, which keeps a strict weak ordering, so stable_sort leaves
    // them in their input order.
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
}

// Descending order with NaN before every number (the mirror of the above).
bool greater_nan_first(double a, double b) {
    if (std::isnan(b)) return false;
    if (std::isnan(a)) return true;
    return a > b;
}

}  // namespace

Matrix scalar(double v) { return Matrix::Constant(1, 1, v); }

bool is_vector(const Matrix& x) { return x.size() > 0 && (x.rows() == 1 || x.cols() == 1); }

// One-based linear index into the storage order; 0 or a negative index is a bad index, and past
// size() is out of range.
double& at(Matrix& x, Index i) {
    if (i < 1) errors::bad_index();
    if (i > x.size()) errors::index_out_of_range();
    return x.data()[i - 1];
}

double at(const Matrix& x, Index i) {
    if (i < 1) errors::bad_index();
    if (i > x.size()) errors::index_out_of_range();
    return x.data()[i - 1];
}

double& at(Matrix& x, Index row, Index col) {
    if (row < 1 || col < 1) errors::bad_index();
    if (row > x.rows() || col > x.cols()) errors::index_out_of_range();
    return x(row - 1, col - 1);
}

double at(const Matrix& x, Index row, Index col) {
    if (row < 1 || col < 1) errors::bad_index();
    if (row > x.rows() || col > x.cols()) errors::index_out_of_range();
    return x(row - 1, col - 1);
}

Index checked_index(double i, Index extent) {
    // Example with extent 4: 4.0 gives 4, 2.5 and 0 are bad indices, and 5 is out of range.
    if (!(i >= 1) || i != std::floor(i)) errors::bad_index();  // NaN fails the first test
    if (i > static_cast<double>(extent)) errors::index_out_of_range();
    return static_cast<Index>(i);
}

Matrix mean(const Matrix& x) {
    if (x.size() == 0) return scalar(nan_value);
    return per_slice(x, mean_of);
}

Matrix column_mean(const Eigen::Ref<const Matrix>& x) {
    // A single row is its own column mean.
    if (x.rows() == 1) return x;
    if (x.rows() == 0) return Matrix::Constant(1, x.cols(), nan_value);
    Matrix out(1, x.cols());
    // Each column summed in row order; the columns of a large matrix spread
    // over the cores.
    constexpr Index parallel_values = Index{1} << 20;
    // With at least 2^20 values the columns go in blocks of 8 (1000 x 2000 gives 250 blocks);
    // otherwise one block holds every column. Each column is written by one block only.
    parallel_for(x.cols(), x.size() >= parallel_values ? 8 : x.cols(), [&](Index begin, Index end) {
        for (Index c = begin; c < end; ++c) {
            const double* p = x.col(c).data();
            double s = 0;
            for (Index r = 0; r < x.rows(); ++r) s += p[r];
            out(0, c) = s / static_cast<double>(x.rows());
        }
    });
    return out;
}

Matrix sum(const Matrix& x) {
    if (x.size() == 0) return scalar(0.0);
    return per_slice(x, [](const std::vector<double>& v) {
        double s = 0;
        for (double d : v) s += d;
        return s;
    });
}

Matrix cov(const Eigen::Ref<const Matrix>& x) {
    if (x.size() == 0) return scalar(nan_value);
    // A row or a column is one variable, so the result is its sample variance; a matrix reaching
    // the code below therefore has n >= 2.
    if (x.rows() == 1 || x.cols() == 1) {
        std::vector<double> v;
        v.reserve(static_cast<std::size_t>(x.size()));
        for (Index c = 0; c < x.cols(); ++c)
            for (Index r = 0; r < x.rows(); ++r) v.push_back(x(r, c));
        return scalar(var_of(v));
    }
    const Index n = x.rows();
    const Index p = x.cols();
    const Matrix m = column_mean(x);
    // The sum of the products of the centred rows, a block of rows at a
    // time (a large sample is not copied whole). Consecutive blocks form up
    // to 16 runs, each summed on a core of its own and the runs' sums added
    // in order; the runs depend on n and p alone, so the result is the same
    // on any machine. Their sums take at most 64 MB.
    constexpr Index rows_per_block = 1024;
    const Index blocks = (n + rows_per_block - 1) / rows_per_block;
    const double room = static_cast<double>(64 << 20) / (8.0 * static_cast<double>(p) * static_cast<double>(p));
    const Index runs = std::max<Index>(1, std::min<Index>({blocks, 16, static_cast<Index>(room)}));
    // Example: n = 40000 gives 40 blocks, 16 runs and 3 blocks per run, so run 13 takes the last,
    // partial block and runs 14 and 15 start at n.
    const Index blocks_per_run = (blocks + runs - 1) / runs;
    std::vector<Matrix> sums(static_cast<std::size_t>(runs));
    parallel_for(runs, 1, [&](Index run, Index) {
        Matrix& c = sums[static_cast<std::size_t>(run)];
        c = Matrix::Zero(p, p);
        // Clamping to n makes trailing runs empty; their sums stay zero and add nothing.
        const Index begin = std::min(n, run * blocks_per_run * rows_per_block);
        const Index end = std::min(n, (run + 1) * blocks_per_run * rows_per_block);
        Matrix centred(std::min(end - begin, rows_per_block), p);
        for (Index first = begin; first < end; first += rows_per_block) {
            const Index rows = std::min(rows_per_block, end - first);
            centred.topRows(rows) = x.middleRows(first, rows).rowwise() - m.row(0);
            c.selfadjointView<Eigen::Lower>().rankUpdate(centred.topRows(rows).transpose());
        }
    });
    Matrix& c = sums[0];
    // The runs are added in index order, so the rounding is the same on every machine.
    for (std::size_t r = 1; r < sums.size(); ++r) c.triangularView<Eigen::Lower>() += sums[r];
    Matrix full = c.selfadjointView<Eigen::Lower>();
    return full / static_cast<double>(n - 1);
}

Matrix std_dev(const Matrix& x) {
    if (x.size() == 0) return scalar(nan_value);
    return per_slice(x, [](const std::vector<double>& v) { return std::sqrt(var_of(v)); });
}

Matrix var(const Matrix& x, double w) {
    // w = 0 divides by n - 1, w = 1 by n.
    if (w != 0 && w != 1) throw Error("The weight of var must be 0 or 1.");
    if (x.size() == 0) return scalar(nan_value);
    const std::size_t offset = w == 0 ? 1 : 0;
    return per_slice(x, [offset](const std::vector<double>& v) { return var_of(v, offset); });
}

Matrix median(const Matrix& x) {
    if (x.size() == 0) return scalar(nan_value);
    return per_slice(x, [](std::vector<double> v) {
        std::stable_sort(v.begin(), v.end(), less_nan_last);
        const std::size_t n = v.size();
        if (n % 2 == 1) return v[n / 2];
        // Even count: {4, 1, 3, 2} sorts to {1, 2, 3, 4}, giving (2 + 3) / 2 = 2.5.
        return (v[n / 2 - 1] + v[n / 2]) / 2;
    });
}

Matrix corrcoef(const Matrix& x) {
    Matrix c = x.rows() == 1 ? Matrix(x.transpose()) : x;
    c = cov(c);
    const Index p = c.rows();
    Matrix r(p, p);
    for (Index i = 0; i < p; ++i)
        for (Index j = 0; j < p; ++j) r(i, j) = c(i, j) / std::sqrt(c(i, i) * c(j, j));
    for (Index i = 0; i < p; ++i)
        if (!std::isnan(r(i, i))) r(i, i) = 1.0;
    return r;
}

// Least-squares line through the pairs in storage order, returned as [slope, intercept]. Example:
// x = {1, 2, 3}, y = {2, 4, 6} gives mx 2, my 4, sxy 4, sxx 2, so [2, 0].
Matrix polyfit1(const Matrix& x, const Matrix& y) {
    if (x.size() != y.size()) errors::size_mismatch();
    const Index n = x.size();
    double mx = 0, my = 0;
    for (Index i = 0; i < n; ++i) {
        mx += x.data()[i];
        my += y.data()[i];
    }
    mx /= static_cast<double>(n);
    my /= static_cast<double>(n);
    double sxy = 0, sxx = 0;
    for (Index i = 0; i < n; ++i) {
        const double dx = x.data()[i] - mx;
        sxy += dx * (y.data()[i] - my);
        sxx += dx * dx;
    }
    Matrix p(1, 2);
    p(0, 0) = sxy / sxx;
    p(0, 1) = my - p(0, 0) * mx;
    return p;
}

// Stable, so equal values keep their order; index holds each value's 1-based position in its
// slice. Example: {3, NaN, 1} ascending gives values {1, 3, NaN} and index {3, 1, 2}.
Sorted sort(const Matrix& x, bool descending) {
    // Both outputs keep x's shape; a vector is written in storage order, so a row stays a row.
    Sorted out{Matrix(x.rows(), x.cols()), Matrix(x.rows(), x.cols())};
    auto sort_slice = [&](Index n, auto get, auto put) {
        std::vector<Index> order(n);
        std::iota(order.begin(), order.end(), Index{0});
        std::stable_sort(order.begin(), order.end(), [&](Index a, Index b) {
            return descending ? greater_nan_first(get(a), get(b)) : less_nan_last(get(a), get(b));
        });
        for (Index k = 0; k < n; ++k) put(k, get(order[k]), static_cast<double>(order[k] + 1));
    };
    if (is_vector(x)) {
        sort_slice(
            x.size(), [&](Index i) { return x.data()[i]; },
            [&](Index k, double v, double i) {
                out.values.data()[k] = v;
                out.index.data()[k] = i;
            });
        return out;
    }
    for (Index c = 0; c < x.cols(); ++c) {
        sort_slice(
            x.rows(), [&](Index i) { return x(i, c); },
            [&](Index k, double v, double i) {
                out.values(k, c) = v;
                out.index(k, c) = i;
            });
    }
    return out;
}

namespace {

Extremum extremum(const Matrix& x, bool largest) {
    if (x.size() == 0) return {Matrix(0, 0), Matrix(0, 0)};
    auto pick = [&](Index n, auto get) {
        Index best = -1;
        for (Index i = 0; i < n; ++i) {
            const double v = get(i);
            if (std::isnan(v)) continue;
            // NaNs are skipped and the strict comparison keeps the first of equal values: max of
            // {2, NaN, 5, 5} is 5 at index 3; an all-NaN slice gives NaN at index 1.
            if (best < 0 || (largest ? v > get(best) : v < get(best))) best = i;
        }
        if (best < 0) return std::pair<double, double>(nan_value, 1.0);
        return std::pair<double, double>(get(best), static_cast<double>(best + 1));
    };
    if (is_vector(x)) {
        auto [v, i] = pick(x.size(), [&](Index k) { return x.data()[k]; });
        return {scalar(v), scalar(i)};
    }
    Extremum out{Matrix(1, x.cols()), Matrix(1, x.cols())};
    for (Index c = 0; c < x.cols(); ++c) {
        auto [v, i] = pick(x.rows(), [&](Index k) { return x(k, c); });
        out.values(0, c) = v;
        out.index(0, c) = i;
    }
    return out;
}

}  // namespace

Extremum max(const Matrix& x) { return extremum(x, true); }
Extremum min(const Matrix& x) { return extremum(x, false); }

double round(double v) { return std::round(v); }

Matrix round(const Matrix& x) {
    Matrix out(x.rows(), x.cols());
    // std::round takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    for (Index i = 0; i < x.size(); ++i) out.data()[i] = std::round(x.data()[i]);
    return out;
}

Matrix vcat(const Matrix& a, const Matrix& b) {
    // An empty piece adds nothing, whatever its shape.
    if (a.size() == 0) return b;
    if (b.size() == 0) return a;
    // Non-empty pieces must have the same number of columns.
    if (a.cols() != b.cols()) errors::unequal_rows();
    Matrix out(a.rows() + b.rows(), a.cols());
    // The comma initializer fills out with a's rows above b's.
    out << a, b;
    return out;
}

}  // namespace rt
