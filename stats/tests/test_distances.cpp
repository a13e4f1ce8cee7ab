// Distances between forms and the Helmert matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <new>

#include "core/geometry.hpp"
#include "core/tests/test_support.hpp"
#include "runtime/error.hpp"
#include "runtime/random.hpp"
#include "stats/distances.hpp"
#include "stats/helmert.hpp"

namespace {

using core_test::row;
using rt::Matrix;

// Row 0 of helmert(n) is 1/sqrt(n) throughout, and row i has -1/sqrt(i(i+1)) in its first i places
// and i/sqrt(i(i+1)) in place i, as the literals for n = 2 and 3 spell out.
TEST(Helmert, KnownMatricesAndOrthonormalRows) {
    const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0), r6 = std::sqrt(6.0);
    EXPECT_TRUE(stats::helmert(1).isApprox(row({1})));
    Matrix h2(2, 2);
    h2 << 1 / r2, 1 / r2, -1 / r2, 1 / r2;
    EXPECT_TRUE(stats::helmert(2).isApprox(h2, 1e-15));
    Matrix h3(3, 3);
    h3 << 1 / r3, 1 / r3, 1 / r3, -1 / r2, 1 / r2, 0, -1 / r6, -1 / r6, 2 / r6;
    EXPECT_TRUE(stats::helmert(3).isApprox(h3, 1e-15));
    // A fractional size gives the same matrix as its integer part.
    EXPECT_EQ(stats::helmert(3.9), stats::helmert(3));

    const Matrix h4 = stats::helmert(4);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(h4(0, j), 0.5);
    // For n = 4, -1/sqrt(12) = -0.2887 and 3/sqrt(12) = 0.8660, compared exactly rather than
    // approximately.
    for (int j = 0; j < 3; ++j) EXPECT_EQ(h4(3, j), -0.28867513459481287);
    EXPECT_EQ(h4(3, 3), 0.8660254037844386);

    const Matrix h7 = stats::helmert(7);
    EXPECT_TRUE((h7 * h7.transpose()).isApprox(Matrix::Identity(7, 7), 1e-14));

    // Size 0 gives an empty matrix, NaN throws rt::Error, and an impossible size throws
    // std::bad_alloc.
    EXPECT_EQ(stats::helmert(0).size(), 0);
    EXPECT_THROW(stats::helmert(std::nan("")), rt::Error);
    EXPECT_THROW(stats::helmert(1e300), std::bad_alloc);
}

TEST(Fpdist, TrianglesInEitherOrderWhateverTheirCs) {
    const Matrix a = row({0, 0, 1, 0, 0, 1, 5});
    const Matrix b = row({0, 0, 1, 0, 1, 1, 9});
    const Matrix b_other_cs = row({0, 0, 1, 0, 1, 1, -3});
    // The landmarks are (0,0),(1,0),(0,1) against (0,0),(1,0),(1,1). Neither the argument order
    // nor the cs column changes the result, sqrt(3)/4 = 0.4330 with square 3/16.
    for (const auto& [p, q] : {std::pair{a, b}, {b, a}, {a, b_other_cs}}) {
        const stats::FpDist d = stats::fpdist(p, q);
        EXPECT_NEAR(d.distance, 0.4330127018922193, 1e-15);
        EXPECT_NEAR(d.square, 3.0 / 16, 1e-15);
        EXPECT_FALSE(d.imaginary());
    }
    // Rows without cs give the same landmarks.
    EXPECT_NEAR(stats::fpdist(row({0, 0, 1, 0, 0, 1}), row({0, 0, 1, 0, 1, 1})).distance, 0.4330127018922193, 1e-15);
}

TEST(Fpdist, SameShapeIsZeroUpToRoundingWithItsSignKept) {
    const Matrix a = row({0, 0, 1, 0, 0, 1, 5});
    // The partners are a copy scaled by 2, a copy with x negated, and a itself, so fpdist treats a
    // reflection as the same shape.
    for (const Matrix& b : {row({0, 0, 2, 0, 0, 2, 7}), row({0, 0, -1, 0, 0, 1, 7}), a}) {
        const stats::FpDist d = stats::fpdist(a, b);
        EXPECT_LT(std::abs(d.square), 1e-14);
        EXPECT_LT(d.distance, 1e-7);
        // Rounding may leave the square just below zero, and distance is then the root of its
        // magnitude while imaginary() reports the sign.
        EXPECT_EQ(d.distance, std::sqrt(std::abs(d.square)));
        EXPECT_EQ(d.imaginary(), d.square < 0);
    }
}

TEST(Fpdist, FormWhoseLandmarksCoincideHasNoDistance) {
    // At 0.1 the Helmert contrasts are rounding residue, not zeros.
    const Matrix a = row({0, 0, 1, 0, 0, 1, 5});
    for (double at : {2.0, 0.1}) {
        // All landmarks at (at, -at) give zero centroid size, hence NaN in either order.
        const Matrix point = row({at, -at, at, -at, at, -at, 5});
        for (const auto& [p, q] : {std::pair{a, point}, {point, a}}) {
            const stats::FpDist d = stats::fpdist(p, q);
            EXPECT_TRUE(std::isnan(d.square)) << at;
            EXPECT_TRUE(std::isnan(d.distance)) << at;
        }
    }
}

// Beyond 256 landmarks the Helmert contrasts are summed from running sums
// (linear in the landmarks, not quadratic): the distance is still the full
// Procrustes distance, here against its closed form from the centred forms
// (beta = the sum of the singular values of their 2 x 2 cross products), on
// both sides of the change and for a moved, scaled and mirrored copy.
TEST(Fpdist, ManyLandmarksGiveTheClosedFormDistance) {
    for (const int k : {256, 257, 2000}) {
        SCOPED_TRACE(k);
        rt::RandomStream rs;
        const Matrix a = rs.randn(1, 2 * k + 1), b = rs.randn(1, 2 * k + 1);
        // Lays a row out as k x 2, centres it and scales it to unit norm; the cs column is not
        // read.
        const auto centred = [k](const Matrix& r) {
            Matrix z(k, 2);
            for (int l = 0; l < k; ++l) z.row(l) << r(0, 2 * l), r(0, 2 * l + 1);
            z.rowwise() -= z.colwise().mean();
            return Matrix(z / z.norm());
        };
        const Matrix c = centred(a).transpose() * centred(b);
        // With singular values s1, s2 of c, squaredNorm is s1^2 + s2^2 and |det| is s1 s2, so the
        // root is s1 + s2.
        const double beta = std::sqrt(c.squaredNorm() + 2 * std::abs(c.determinant()));
        EXPECT_NEAR(stats::fpdist(a, b).square, 1 - beta * beta, 1e-12);
        Matrix mirrored = core_test::similar(a, 0.7, 3, 5, -2);
        // Negating every x mirrors the copy, and expecting 0 shows the mirror is fitted away.
        for (int l = 0; l < k; ++l) mirrored(0, 2 * l) = -mirrored(0, 2 * l);
        EXPECT_NEAR(stats::fpdist(mirrored, a).square, 0, 1e-12);
    }
}

TEST(Fpdist, RefusesAnotherLandmarkCount) {
    // Three landmarks plus cs against four plus cs throws rt::Error.
    EXPECT_THROW(stats::fpdist(row({0, 0, 1, 0, 0, 1, 5}), row({0, 0, 1, 0, 0, 1, 1, 1, 5})), rt::Error);
}

TEST(DistanceResults, PlainDistanceOverAllButTheLastColumn) {
    Matrix x(2, 5);
    x << 1, 2, 3, 4, 5,  //
        1, 2, 3, 7, 6;
    Matrix expected(2, 2);
    expected << 0, 5, 3, 6;
    // Only the first four columns count: row 1 matches, giving 0, and row 2 differs by 7 - 4 = 3.
    // The second column copies each specimen's last value.
    EXPECT_EQ(stats::pdistbc(row({1, 2, 3, 4, 9}), x), expected);
}

TEST(DistanceResults, FullAndPartialFitsDoNotReflect) {
    Matrix reference = core::centerref(row({0, 0, 1, 0, 0, 1, 1}));
    // A cs of 999 in the reference must not affect any distance.
    reference(0, 6) = 999;
    struct Case {
        Matrix sample;
        double full, partial, fp;
    };
    // The mirrored second case has full 0.866 and partial 1.0 but fpdist 0, so only fpdist fits
    // reflections.
    const Case cases[] = {
        {row({0, 0, 1, 0, 1, 1, 7}), 0.4330127018922193, 0.4440994959105509, 0.4330127018922193},
        {row({0, 0, -1, 0, 0, 1, 7}), 0.8660254037844386, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        const Matrix full = stats::fullpdist(reference, c.sample);
        const Matrix partial = stats::pdisthds(reference, c.sample);
        ASSERT_EQ(full.rows(), 1);
        ASSERT_EQ(full.cols(), 2);
        EXPECT_NEAR(full(0, 0), c.full, 1e-14);
        EXPECT_NEAR(partial(0, 0), c.partial, 1e-14);
        EXPECT_EQ(full(0, 1), 7);
        EXPECT_EQ(partial(0, 1), 7);
        EXPECT_EQ(stats::pdisthds2(reference, c.sample), partial);
        EXPECT_NEAR(stats::fpdist(reference, c.sample).distance, c.fp, 1e-7);
    }
}

TEST(DistanceResults, OneRowPerSpecimenAndNoRowsForAnEmptySample) {
    Matrix reference = core::centerref(row({0, 0, 1, 0, 0, 1, 1}));
    Matrix x(3, 7);
    x << 0, 0, 1, 0, 1, 1, 4,  //
        0, 0, 2, 0, 0, 2, 5,   //
        0, 0, 1, 0, 1, 1, 6;
    const Matrix full = stats::fullpdist(reference, x);
    ASSERT_EQ(full.rows(), 3);
    // Row 1 is the reference scaled by 2, and rows 0 and 2 differ only in cs.
    EXPECT_NEAR(full(1, 0), 0, 1e-15);
    EXPECT_EQ(full(0, 0), full(2, 0));
    EXPECT_EQ(full.col(1), x.col(6));
    // An empty sample of the right width gives zero rows from every routine.
    for (const auto& f : {stats::fullpdist, stats::pdisthds, stats::pdisthds2, stats::pdistbc})
        EXPECT_EQ(f(reference, Matrix(0, 7)).rows(), 0);
    EXPECT_THROW(stats::pdistbc(row({1, 2, 3}), x), rt::Error);
}

}  // namespace
