/*
 * Checks the runtime's matrix routines against hand-worked values: one-based checked indexing and
 * its error text, column-wise reductions, median, correlation, sorting, extrema, rounding and
 * concatenation, plus the uniform and normal draws of RandomStream. Small matrices are written as
 * brace rows, so {{1, 2, 3}, {4, 5, 6}} is two rows. Results are compared through expect_near,
 * which walks both matrices' data in storage order. The normal-draw tests feed chosen uniforms
 * through inject_uniform, so each draw can be checked against its closed form.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "runtime/error.hpp"
#include "runtime/matrix.hpp"
#include "runtime/random.hpp"

namespace {

// Used in inputs where NaN must be ignored, sorted last or rejected.
const double nan = std::numeric_limits<double>::quiet_NaN();

// Shapes must match before any entry is compared; callers pass a tolerance of 0 where results must
// be exact, such as indices and rounded values.
void expect_near(const rt::Matrix& got, const rt::Matrix& want, double tol = 1e-12) {
    ASSERT_EQ(got.rows(), want.rows());
    ASSERT_EQ(got.cols(), want.cols());
    for (rt::Index i = 0; i < got.size(); ++i) EXPECT_NEAR(got.data()[i], want.data()[i], tol) << "entry " << i;
}

// Stored by column, m reads 1, 4, 2, 5, 3, 6, so linear index 2 gives 4, and 7 lies past the six
// entries.
TEST(CheckedIndexing, OneBasedAndThrowsTheRuntimesErrors) {
    rt::Matrix m{{1, 2, 3}, {4, 5, 6}};
    EXPECT_EQ(rt::at(m, 2, 3), 6);
    EXPECT_EQ(rt::at(m, 2), 4);  // linear, column order
    rt::at(m, 1, 1) = 9;
    EXPECT_EQ(m(0, 0), 9);
    try {
        rt::at(m, 3, 1);
        FAIL();
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.text(), "Index exceeds matrix dimensions.");
    }
    EXPECT_THROW(rt::at(m, 7), rt::Error);
    EXPECT_THROW(rt::at(m, 0), rt::Error);
    EXPECT_THROW(rt::at(m, 1, 0), rt::Error);
    EXPECT_EQ(rt::checked_index(3.0, 3), 3);
    // Only a whole number from 1 to the count passes: against a count of 3, zero, negatives, 1.5,
    // NaN and 4 all throw.
    for (double bad : {0.0, -1.0, 1.5, nan, 4.0}) EXPECT_THROW(rt::checked_index(bad, 3), rt::Error) << bad;
}

// Row {1, 2, 6} has mean 3 and squared deviations 4 + 1 + 9 = 14; divided by n - 1 = 2 that gives
// variance 7, so std_dev is sqrt 7 and cov is 7. The second column of m is ten times the first, so
// its means and deviations scale by 10 and its covariances by 10 and 100.
TEST(Reductions, VectorsAsAWholeMatricesByColumn) {
    const rt::Matrix row{{1, 2, 6}};
    const rt::Matrix col = row.transpose();
    const rt::Matrix m{{1, 10}, {2, 20}, {6, 60}};
    expect_near(rt::mean(row), rt::scalar(3));
    expect_near(rt::mean(col), rt::scalar(3));
    expect_near(rt::mean(m), rt::Matrix{{3, 30}});
    expect_near(rt::sum(m), rt::Matrix{{9, 90}});
    expect_near(rt::std_dev(row), rt::scalar(std::sqrt(7.0)));  // divisor n - 1
    expect_near(rt::std_dev(m), rt::Matrix{{std::sqrt(7.0), 10 * std::sqrt(7.0)}});
    expect_near(rt::cov(row), rt::scalar(7));
    expect_near(rt::cov(m), rt::Matrix{{7, 70}, {70, 700}});
    // An empty matrix still yields a 1-by-1 result, holding NaN.
    EXPECT_TRUE(std::isnan(rt::mean(rt::Matrix(0, 0))(0, 0)));
    // The column mean keeps a one-row matrix a row: the consensus of one form is that form.
    expect_near(rt::column_mean(row), row);
    expect_near(rt::column_mean(m), rt::Matrix{{3, 30}});
}

TEST(Reductions, CovOfALargeSampleSummedInRunsOfBlocks) {
    // 40 blocks of 1,024 rows in runs of three (the last run short, two
    // runs empty), far from the origin: the centring comes before the sums.
    const rt::Index n = 40 * 1024 - 100, p = 5;
    // Columns sit near 1e6 times the column number with small wobbles, so a one-pass sum of
    // products would lose the covariances to cancellation.
    rt::Matrix x(n, p);
    for (rt::Index i = 0; i < n; ++i)
        for (rt::Index j = 0; j < p; ++j)
            x(i, j) = 1e6 * (j + 1) + std::sin(0.37 * static_cast<double>(i) * static_cast<double>(j + 1)) +
                      0.5 * std::cos(0.011 * static_cast<double>(i));
    // Reference covariance in long double: column means first, then centred products summed and
    // divided by n - 1.
    std::vector<long double> mean(p, 0.0L);
    for (rt::Index j = 0; j < p; ++j) {
        for (rt::Index i = 0; i < n; ++i) mean[j] += x(i, j);
        mean[j] /= n;
    }
    const rt::Matrix c = rt::cov(x);
    for (rt::Index a = 0; a < p; ++a)
        for (rt::Index b = 0; b < p; ++b) {
            long double s = 0;
            for (rt::Index i = 0; i < n; ++i) s += (x(i, a) - mean[a]) * (x(i, b) - mean[b]);
            const double expected = static_cast<double>(s / (n - 1));
            EXPECT_NEAR(c(a, b), expected, 1e-9 * std::max(1.0, std::abs(expected))) << a << ", " << b;
            // Symmetry is checked with no tolerance, so mirrored entries must be bit-identical.
            EXPECT_EQ(c(a, b), c(b, a));
        }
}

TEST(Reductions, MeanOfThreeTenthsIsExactInIndexOrder) {
    // (0.1 + 0.2) + 0.3 differs from 0.1 + (0.2 + 0.3): the sum runs in index order.
    const rt::Matrix m{{0.1}, {0.2}, {0.3}};
    EXPECT_EQ(rt::sum(m)(0, 0), (0.1 + 0.2) + 0.3);
}

TEST(Median, NaNSortsLast) {
    // {1, NaN, 2} sorts to 1, 2, NaN and the middle of the three is 2, so NaN is counted and
    // placed last rather than dropped; an even count averages the middle pair, 2 and 3 giving 2.5.
    const std::vector<std::pair<rt::Matrix, double>> cases = {
        {rt::Matrix{{3, 1, 2}}, 2},
        {rt::Matrix{{4, 1, 3, 2}}, 2.5},
        {rt::Matrix{{1, nan, 2}}, 2},
        {rt::Matrix{{5}}, 5},
    };
    for (const auto& [x, want] : cases) EXPECT_DOUBLE_EQ(rt::median(x)(0, 0), want);
    // A matrix gives the median of each column: 2 of {1, 3, 2} and 8 of {9, 7, 8}.
    expect_near(rt::median(rt::Matrix{{1, 9}, {3, 7}, {2, 8}}), rt::Matrix{{2, 8}});
}

TEST(Correlation, CoefficientsAndLine) {
    // Centred columns are -1, 0, 1 and about -2.17, -0.17, 2.33; their cross sum is 4.5 and their
    // squared sums are 2 and 61/6, which gives the coefficient checked below.
    const rt::Matrix x{{1, 2}, {2, 4}, {3, 6.5}};
    const rt::Matrix r = rt::corrcoef(x);
    EXPECT_DOUBLE_EQ(r(0, 0), 1.0);
    EXPECT_NEAR(r(0, 1), 4.5 / std::sqrt(2 * 61.0 / 6), 1e-15);
    EXPECT_EQ(r(0, 1), r(1, 0));
    // Points on y = 2x + 1 fit to {2, 1}, slope first.
    expect_near(rt::polyfit1(rt::Matrix{{0, 1, 2, 3}}, rt::Matrix{{1, 3, 5, 7}}), rt::Matrix{{2, 1}});
    EXPECT_THROW(rt::polyfit1(rt::Matrix{{0, 1}}, rt::Matrix{{1, 2, 3}}), rt::Error);
}

TEST(Sort, StableWithPermutationAndNaNLast) {
    // Values sort to 1, 1, 2, 3, NaN; the two 1s keep their order (indices 2 then 4), and the NaN
    // from index 3 goes last.
    const rt::Sorted s = rt::sort(rt::Matrix{{3, 1, nan, 1, 2}});
    expect_near(s.index, rt::Matrix{{2, 4, 5, 1, 3}}, 0);
    EXPECT_EQ(s.values(0, 0), 1);
    EXPECT_TRUE(std::isnan(s.values(0, 4)));
    // Descending order also keeps equal values in input order: the 3s at 2 and 3 stay in that
    // order.
    const rt::Sorted d = rt::sort(rt::Matrix{{1, 3, 3, 2}}, true);
    expect_near(d.values, rt::Matrix{{3, 3, 2, 1}}, 0);
    expect_near(d.index, rt::Matrix{{2, 3, 4, 1}}, 0);
    // A matrix sorts each column on its own, with indices counted within the column.
    const rt::Sorted c = rt::sort(rt::Matrix{{2, 1}, {1, 2}});
    expect_near(c.values, rt::Matrix{{1, 1}, {2, 2}}, 0);
    expect_near(c.index, rt::Matrix{{2, 1}, {1, 2}}, 0);
}

TEST(Extrema, FirstOccurrenceAndNaNIgnored) {
    // NaN is skipped and the first of the two 4s wins, at index 2.
    const rt::Extremum mx = rt::max(rt::Matrix{{nan, 4, 1, 4}});
    EXPECT_EQ(mx.values(0, 0), 4);
    EXPECT_EQ(mx.index(0, 0), 2);
    // By column: 1 first appears at row 2, and in the second column NaN is passed over, so 5 at
    // row 1 is the least.
    const rt::Extremum mn = rt::min(rt::Matrix{{3, 5}, {1, nan}, {1, 6}});
    expect_near(mn.values, rt::Matrix{{1, 5}}, 0);
    expect_near(mn.index, rt::Matrix{{2, 1}}, 0);
    EXPECT_TRUE(std::isnan(rt::max(rt::Matrix{{nan, nan}}).values(0, 0)));
}

TEST(Round, HalvesAwayFromZero) {
    // Ties at .5 go away from zero, so 2.5 becomes 3 and -2.5 becomes -3 rather than the even
    // neighbour; 2.4999 is below the tie and stays 2.
    expect_near(rt::round(rt::Matrix{{0.5, 1.5, 2.5, -0.5, -2.5, 2.4999}}), rt::Matrix{{1, 2, 3, -1, -3, 2}}, 0);
}

TEST(Concatenation, ChecksSizesAndSkipsEmptyPieces) {
    // The empty piece adds no rows and is not checked against the other piece's width.
    expect_near(rt::vcat(rt::Matrix(0, 0), rt::Matrix{{1, 2}}), rt::Matrix{{1, 2}}, 0);
    try {
        rt::vcat(rt::Matrix{{1, 2}}, rt::Matrix{{1, 2, 3}});
        FAIL();
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.text(), "All rows in the bracketed expression must have the same number of columns.");
    }
}

TEST(RandomStream, UniformDrawsStayStrictlyInsideTheUnitInterval) {
    // The extreme engine outputs, where a 53-bit scaling rounds up to 1.
    for (std::uint64_t bits : {std::uint64_t{0}, ~std::uint64_t{0}, ~std::uint64_t{0} << 11, std::uint64_t{1} << 63}) {
        const double u = rt::RandomStream::uniform_from_bits(bits);
        EXPECT_GT(u, 0.0) << bits;
        EXPECT_LT(u, 1.0) << bits;
    }
    EXPECT_EQ(rt::RandomStream::uniform_from_bits(std::uint64_t{1} << 63), 0.5 + 0x1.0p-53);
    rt::RandomStream r;
    // Negative dimensions give an empty matrix rather than an error.
    EXPECT_EQ(r.rand(-1, 3).size(), 0);
    EXPECT_EQ(r.randn(2, -4).size(), 0);
}

TEST(RandomStream, NormalDrawsAreBoxMullerOfTwoUniformDraws) {
    // Our own arithmetic for log and cos agrees with the maths library to
    // rounding, over the whole open interval.
    rt::RandomStream r;
    // The bound is tighter when long double is wider than double, since the reference is then more
    // precise.
    const double tolerance = sizeof(long double) > sizeof(double) ? 5e-16 : 4e-15;
    for (int i = 1; i < 400; ++i) {
        // u1 covers a grid, powers of two from 2^-1 down to 2^-53, and values just below 1,
        // reaching both ends of the open interval where log is steepest or nearly zero.
        for (double u1 : {i / 400.0, std::ldexp(1.0, -i % 53 - 1), 1 - std::ldexp(1.0, -(i % 52) - 1)}) {
            const double u2 = (i * 0.618033988749895) - std::floor(i * 0.618033988749895);
            r.inject_uniform({u1, u2});
            // The reference in extended precision: a double 2 pi u2 alone is
            // off by more than our result.
            const long double pi = 3.141592653589793238462643383279502884L;
            const double want = static_cast<double>(std::sqrt(-2 * std::log(static_cast<long double>(u1))) *
                                                    std::cos(2 * pi * static_cast<long double>(u2)));
            // Each randn consumes the two injected values: u1 sets the radius and u2 the angle.
            EXPECT_NEAR(r.randn(), want, tolerance * std::max(1.0, std::abs(want))) << u1 << " " << u2;
        }
    }
    // Quarter and half turns are exact.
    r.inject_uniform({0.3, 0.5, 0.3, 0.25, 0.3, 0.75, 0.3, 1e-300});
    const double half_turn = r.randn();
    EXPECT_EQ(r.randn(), 0.0);
    EXPECT_EQ(r.randn(), 0.0);
    const double no_turn = r.randn();
    // The cosine of a half turn is exactly -1, so that draw is the exact negative of the
    // near-zero-angle draw.
    EXPECT_EQ(half_turn, -no_turn);
    EXPECT_NEAR(no_turn, std::sqrt(-2 * std::log(0.3)), 1e-15);
}

}  // namespace
