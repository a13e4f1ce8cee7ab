// Hotelling's T-square test and the generalised inverse.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/baseline.hpp"
#include "runtime/error.hpp"
#include "stats/hotelling.hpp"

namespace {

using rt::Matrix;

Matrix diagonal(std::initializer_list<double> values) {
    Matrix d = Matrix::Zero(static_cast<rt::Index>(values.size()), static_cast<rt::Index>(values.size()));
    rt::Index i = 0;
    for (double v : values) d(i, i) = v, ++i;
    return d;
}

TEST(Mpgi, InvertsOnlyTheEigenvaluesThatAreNotExactlyZero) {
    struct Case {
        const char* name;
        Matrix x, expected;
    };
    const Case cases[] = {
        {"one zero eigenvalue", diagonal({2, 0}), diagonal({0.5, 0})},
        {"zero matrix", Matrix::Zero(3, 3), Matrix::Zero(3, 3)},
        {"empty", Matrix(0, 0), Matrix(0, 0)},
        {"tiny eigenvalue kept", diagonal({4, 1e-20}), diagonal({0.25, 1e20})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Matrix y = stats::mpgi(c.x);
        ASSERT_EQ(y.rows(), c.expected.rows());
        ASSERT_EQ(y.cols(), c.expected.cols());
        for (rt::Index i = 0; i < y.size(); ++i)
            EXPECT_NEAR(y(i), c.expected(i), 1e-12 * std::max(1.0, std::abs(c.expected(i))));
    }
}

TEST(Mpgi, InverseOfAnInvertibleMatrixAndPseudoInverseOfASingularOne) {
    Matrix a(3, 3);
    a << 4, 1, 0.5, 1, 3, 0.2, 0.5, 0.2, 2;
    EXPECT_TRUE((stats::mpgi(a) * a).isApprox(Matrix::Identity(3, 3), 1e-12));
    // A zero row and column: the inverse of the rest, zeros there.
    Matrix s = Matrix::Zero(4, 4);
    s.block(0, 0, 2, 2) << 2, 1, 1, 2;
    s.block(3, 3, 1, 1) << 5;
    const Matrix y = stats::mpgi(s);
    EXPECT_TRUE((y * s * y).isApprox(y, 1e-12));
    EXPECT_EQ(y.row(2), Matrix::Zero(1, 4));
    EXPECT_EQ(y.col(2), Matrix::Zero(4, 1));
}

TEST(Mpgi, RefusesANonSquareMatrixAndCarriesNaN) {
    EXPECT_THROW(stats::mpgi(Matrix::Ones(2, 3)), rt::Error);
    const Matrix y = stats::mpgi(diagonal({1, std::nan("")}));
    ASSERT_EQ(y.rows(), 2);
    EXPECT_TRUE(y.array().isNaN().all());
}

// The sums of outer products are laid out in blocks of columns for speed;
// every entry must still be the sum of its terms in the order listed, to the
// bit, and the matrix exactly symmetric, on either side of a block's edge.
TEST(OuterProducts, EveryEntryIsSummedTermByTermInListOrder) {
    Matrix a(70, 5);
    for (rt::Index i = 0; i < a.size(); ++i) a(i) = std::sin(1.7 * static_cast<double>(i) + 0.3) * (1 + i % 7);
    const std::vector<rt::Index> columns = {4, 0, 2};
    const std::vector<double> divisors = {3, 1, 0.7, 1, -2.5};
    for (const bool divided : {false, true}) {
        const Matrix y = stats::sum_of_outer_products(a, columns, divided ? divisors : std::vector<double>{});
        ASSERT_EQ(y.rows(), 70);
        for (rt::Index r = 0; r < 70; ++r)
            for (rt::Index c = 0; c < 70; ++c) {
                double sum = 0;
                for (const rt::Index i : columns) {
                    const double term = a(r, i) * a(c, i);
                    sum = sum + (divided ? term / divisors[static_cast<std::size_t>(i)] : term);
                }
                ASSERT_EQ(y(r, c), sum) << r << " " << c << (divided ? " divided" : "");
            }
    }
}

// What the checks before the test count: bytes and operations for n
// specimens of v columns (v - 1 variables).
TEST(HotellingT2, NeedsAreCountedFromTheSizes) {
    EXPECT_EQ(stats::hoT2b_bytes(40, 10001), 8 * (8 * 1e8 + 1e4 * 40));
    EXPECT_EQ(stats::hoT2b_operations(40, 10001), 1e12 + 40 * 1e8 / 2);
}

TEST(HotellingT2, PoolsWithOneLessThanEachSampleSize) {
    Matrix x1(4, 7), x2(4, 7);
    x1 << 0, 0, 0, 0, 0, 0, 0,  //
        0, 2, 0, 0, 0, 0, 0,    //
        2, 0, 0, 0, 0, 0, 0,    //
        2, 2, 0, 0, 0, 0, 0;
    x2 << 4, 0, 0, 0, 0, 0, 0,  //
        4, 2, 0, 0, 0, 0, 0,    //
        6, 0, 0, 0, 0, 0, 0,    //
        6, 2, 0, 0, 0, 0, 0;
    for (const auto& [a, b] : {std::pair{x1, x2}, std::pair{x2, x1}}) {
        const Matrix y = stats::hoT2b(a, b);
        ASSERT_EQ(y.cols(), 3);
        EXPECT_NEAR(y(0, 0), 10, 1e-12);
        EXPECT_EQ(y(0, 1), 2);
        EXPECT_EQ(y(0, 2), 5);
    }
}

// Raw specimens of six landmarks: two groups differing in landmark 4, every
// specimen with its own small departures, place, size and orientation.
Matrix raw_group(int group, int n) {
    static const double base[12] = {0, 0, 1, 0, 1.2, 0.8, 0.6, 1.3, -0.1, 0.9, 0.3, 0.4};
    Matrix x(n, 13);
    unsigned state = 12345u + 977u * static_cast<unsigned>(group);
    auto noise = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<double>((state >> 8) % 20001) / 10000.0 - 1.0;  // -1 .. 1
    };
    for (int i = 0; i < n; ++i) {
        double shape[12];
        for (int c = 0; c < 12; ++c) shape[c] = base[c] + (c >= 4 ? 0.05 * noise() : 0.0);
        shape[6] += 0.1 * group;
        const double theta = 0.4 * i - 1, s = 2 + 0.3 * i, dx = 3 * i - 5, dy = 1.5 - i;
        for (int j = 0; j < 6; ++j) {
            const double px = shape[2 * j], py = shape[2 * j + 1];
            x(i, 2 * j) = s * (px * std::cos(theta) - py * std::sin(theta)) + dx;
            x(i, 2 * j + 1) = s * (px * std::sin(theta) + py * std::cos(theta)) + dy;
        }
        x(i, 12) = 10 * s;  // cs: not a shape variable
    }
    return x;
}

// The statistic from the eight coordinates that vary, inverted directly.
double reference_f(const Matrix& a, const Matrix& b) {
    auto reduced = [](const Matrix& x) { return Matrix(x.middleCols(4, 8)); };
    const Matrix r1 = reduced(a), r2 = reduced(b);
    const double n1 = r1.rows(), n2 = r2.rows();
    const Matrix m1 = r1.colwise().mean(), m2 = r2.colwise().mean();
    const Matrix c1 = r1.rowwise() - m1.row(0), c2 = r2.rowwise() - m2.row(0);
    const Matrix pooled = (c1.transpose() * c1 + c2.transpose() * c2) / (n1 + n2 - 2);
    const Matrix d = m1 - m2;
    const double d2 = (d * pooled.inverse() * d.transpose())(0, 0);
    const double p = 8, t2 = n1 * n2 / (n1 + n2) * d2;
    return (n1 + n2 - p - 1) * t2 / ((n1 + n2 - 2) * p);
}

TEST(HotellingT2, SameFWhateverTheOrderAndRoundingOfTheRegisteredSamples) {
    const Matrix raw1 = raw_group(0, 9), raw2 = raw_group(1, 8);
    const Matrix bc1 = core::basereg(raw1, 1, 2), bc2 = core::basereg(raw2, 1, 2);
    const Matrix y = stats::hoT2b(bc1, bc2);
    EXPECT_EQ(y(0, 1), 8);
    EXPECT_EQ(y(0, 2), 9 + 8 - 8 - 1);
    const double f = reference_f(bc1, bc2);
    EXPECT_NEAR(y(0, 0), f, 1e-8 * f);

    // Another rounding of the same shapes: every specimen turned, scaled and
    // moved again before the registration; rows reversed; groups swapped.
    auto disturb = [](const Matrix& x) {
        Matrix d(x.rows(), x.cols());
        for (rt::Index i = 0; i < x.rows(); ++i) {
            const double t = 0.77 + 0.1 * i, s = 1.0 / 3.0;
            for (int j = 0; j < 6; ++j) {
                const double px = x(i, 2 * j), py = x(i, 2 * j + 1);
                d(x.rows() - 1 - i, 2 * j) = s * (px * std::cos(t) - py * std::sin(t)) + 0.1;
                d(x.rows() - 1 - i, 2 * j + 1) = s * (px * std::sin(t) + py * std::cos(t)) - 7.3;
            }
            d(x.rows() - 1 - i, 12) = x(i, 12);
        }
        return d;
    };
    const Matrix other = stats::hoT2b(core::basereg(disturb(raw2), 1, 2), core::basereg(disturb(raw1), 1, 2));
    EXPECT_NEAR(other(0, 0), y(0, 0), 1e-8 * y(0, 0));
    EXPECT_EQ(other.rightCols(2), y.rightCols(2));
}

TEST(HotellingT2, CentroidSizeIsNotAShapeVariable) {
    const Matrix bc1 = core::basereg(raw_group(0, 9), 1, 2), bc2 = core::basereg(raw_group(1, 8), 1, 2);
    Matrix other_sizes = bc2;
    other_sizes.col(12).setConstant(1000);
    EXPECT_EQ(stats::hoT2b(bc1, other_sizes), stats::hoT2b(bc1, bc2));
}

TEST(HotellingT2, DegenerateSizesGiveNaNNotAnError) {
    // One specimen per sample: no covariance (0 / 0). Two landmarks: both are
    // the baseline, nothing varies and there is no shape variable (p = 0).
    const Matrix one{{0, 0, 1, 0, 0.5, 0.7, 3}}, other{{0, 0, 1, 0, 0.4, 0.9, 2}};
    Matrix two1(3, 5), two2(2, 5);
    two1 << 0, 0, 1, 0, 1, 0, 0, 1, 0, 2, 0, 0, 1, 0, 3;
    two2 << 0, 0, 1, 0, 4, 0, 0, 1, 0, 5;
    for (const auto& [a, b] : {std::pair{one, other}, std::pair{two1, two2}}) {
        const Matrix y = stats::hoT2b(a, b);
        EXPECT_TRUE(std::isnan(y(0, 0)));
        EXPECT_EQ(y(0, 1), a.cols() - 5.0);
    }
}

TEST(HotellingT2, SamplesOfDifferentWidthsAreRefused) {
    EXPECT_THROW(stats::hoT2b(Matrix::Ones(3, 7), Matrix::Ones(3, 9)), rt::Error);
}

}  // namespace
